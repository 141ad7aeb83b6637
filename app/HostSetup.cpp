#include "app/HostSetup.h"

#include "app/JvmHost.h"

#include <cmath>
#include <iostream>

#include "engine/core/Runtime.h"
#include "engine/platform/Application.h"
#include "engine/platform/Host.h"
#include "engine/platform/desktop/DesktopHost.h"

namespace app {

namespace {

engine::RewardAnswer rewardAnswer(const std::string& name) {
    if (name == "fail") return engine::RewardAnswer::Fail;
    if (name == "never") return engine::RewardAnswer::Never;
    return engine::RewardAnswer::Reward;
}

void installDesktop(engine::Runtime& rt, const Options& o, bool window) {
    engine::DesktopHostSettings s;
    if (o.platformName) s.platformName = *o.platformName;
    if (o.enableAD) s.enableAD = *o.enableAD;
    if (o.rewardAnswer) s.rewardAnswer = rewardAnswer(*o.rewardAnswer);
    if (o.rewardDelay) s.rewardSeconds = *o.rewardDelay;
    if (o.adInterval) s.fullScreenInterval = s.nativeInterval = *o.adInterval;
    s.interactive = window;
    auto& desktop = rt.addService<engine::DesktopHost>(rt, s);
    rt.service<engine::Host>()->setBridge(desktop.makeBridge());
}

}  // namespace

bool installHost(engine::Runtime& rt, const std::string& host, const Options& o, bool window,
                 std::string& error) {
    if (o.platformName && *o.platformName != "VIVO" && *o.platformName != "MI" &&
        *o.platformName != "OPPO")
        std::cerr << "longshot play: the host reports platformName \"" << *o.platformName
                  << "\", which the game reads as VIVO (it knows VIVO, MI and OPPO)\n";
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
