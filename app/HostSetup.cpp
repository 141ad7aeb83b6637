#include "app/HostSetup.h"

#include <cmath>
#include <iostream>

#include "app/hosts/DesktopHost.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Application.h"
#include "engine/platform/Host.h"
#include "engine/platform/jni/EmbeddedJvm.h"
#include "engine/platform/jni/JniBridge.h"

namespace app {

namespace {

hosts::RewardAnswer rewardAnswer(const std::string& name) {
    if (name == "fail") return hosts::RewardAnswer::Fail;
    if (name == "never") return hosts::RewardAnswer::Never;
    return hosts::RewardAnswer::Reward;
}

void installDesktop(engine::Runtime& rt, const Options& o, bool window) {
    hosts::StandInSettings s;
    if (o.platformName) s.platformName = *o.platformName;
    if (o.enableAD) s.enableAD = *o.enableAD;
    if (o.rewardAnswer) s.rewardAnswer = rewardAnswer(*o.rewardAnswer);
    if (o.rewardDelay) s.rewardSeconds = *o.rewardDelay;
    if (o.adInterval) s.fullScreenInterval = s.nativeInterval = *o.adInterval;
    if (o.adHold) s.fullScreenHold = *o.adHold;
    s.interactive = window;
    auto& desktop = rt.addService<hosts::DesktopHost>(rt, s);
    engine::Host& host = *rt.service<engine::Host>();
    host.setBridge(desktop.rules().makeBridge());
    host.setOverlay(&desktop);
}

bool installJvm(engine::Runtime& rt, const Options& o, std::string& error) {
    engine::JvmSettings s;
    s.classPath = {LONGSHOT_HOST_JAR};
    s.properties = {
        "longshot.platformName=" + o.platformName.value_or("VIVO"),
        std::string("longshot.enableAD=") + (o.enableAD.value_or(true) ? "true" : "false"),
        "longshot.rewardAnswer=" + o.rewardAnswer.value_or("reward"),
        "longshot.rewardDelayMillis=" +
            std::to_string(std::llround(o.rewardDelay.value_or(0) * 1000)),
        "longshot.verbose=true"};
    JavaVM* vm = engine::EmbeddedJvm::start(s, error);
    if (!vm || !engine::launchDesktopActivity(vm, error)) return false;
    auto bridge = std::make_unique<engine::JniBridge>(vm);
    engine::Host& host = *rt.service<engine::Host>();
    try {
        bridge->receiveMessages(host);
    } catch (const engine::JavaError& e) {
        error = e.what();
        return false;
    }
    host.setBridge(std::move(bridge));
    return true;
}

}  // namespace

bool installHost(engine::Runtime& rt, const std::string& host, const Options& o, bool window,
                 std::string& error) {
    if (o.platformName && *o.platformName != "VIVO" && *o.platformName != "MI" &&
        *o.platformName != "OPPO")
        std::cerr << "longshot play: the host reports platformName \"" << *o.platformName
                  << "\", which the game reads as VIVO (it knows VIVO, MI and OPPO)\n";
    // The log may be switched off by the game; what goes wrong with a host is told anyway.
    rt.service<engine::Host>()->setReporter(
        [](const std::string& line) { std::cerr << "longshot play: " << line << '\n'; });
    if (host == "desktop") installDesktop(rt, o, window);
    if (host == "jvm" && !installJvm(rt, o, error)) {
        error = "--host jvm: " + error;
        return false;
    }
    // The desktop and jvm hosts stand for the device; an editor run stays one with any host.
    auto& application = *rt.service<engine::Application>();
    application.setPlatform(host != "none" && !application.isEditor()
                                ? engine::RuntimePlatform::Android
                                : engine::RuntimePlatform::LinuxPlayer);
    return true;
}

}  // namespace app
