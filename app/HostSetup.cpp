#include "app/HostSetup.h"

#include <cmath>
#include <iostream>

#include "app/JvmHost.h"
#include "app/hosts/DesktopHost.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Application.h"
#include "engine/platform/Host.h"

namespace app {

namespace {

// Any other word, including a misspelt one, reads as a reward.
hosts::RewardAnswer rewardAnswer(const std::string& name) {
    if (name == "fail") return hosts::RewardAnswer::Fail;
    if (name == "never") return hosts::RewardAnswer::Never;
    return hosts::RewardAnswer::Reward;
}

// Options left unset keep the defaults of `StandInSettings`. One ad interval serves both the
// full-screen and the native ads.
void installDesktop(engine::Runtime& rt, const Options& o, bool window) {
    hosts::StandInSettings s;
    if (o.platformName) s.platformName = *o.platformName;
    if (o.enableAD) s.enableAD = *o.enableAD;
    if (o.rewardAnswer) s.rewardAnswer = rewardAnswer(*o.rewardAnswer);
    if (o.rewardDelay) s.rewardSeconds = *o.rewardDelay;
    if (o.adInterval) s.fullScreenInterval = s.nativeInterval = *o.adInterval;
    if (o.adHold) s.fullScreenHold = *o.adHold;
    s.interactive = window;
    // The host gets a plain pointer to this service as its overlay, so the service must live as
    // long as the host draws it.
    auto& desktop = rt.addService<hosts::DesktopHost>(rt, s);
    engine::Host& host = *rt.service<engine::Host>();
    host.setBridge(desktop.rules().makeBridge());
    host.setOverlay(&desktop);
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
    // With "desktop" the game sees Android; with "none", or with "desktop" in an editor run, it
    // sees LinuxPlayer.
    application.setPlatform(host != "none" && !application.isEditor()
                                ? engine::RuntimePlatform::Android
                                : engine::RuntimePlatform::LinuxPlayer);
    return true;
}

}  // namespace app
