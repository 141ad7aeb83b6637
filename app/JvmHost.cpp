/*
 * Turns the options into Java system properties, starts the VM and its activity, and gives the
 * host a bridge once messages can come back through it. Each step needs the one before.
 */
#include "app/JvmHost.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/platform/Host.h"
#include "engine/platform/jni/EmbeddedJvm.h"
#include "engine/platform/jni/JniBridge.h"

namespace app {

bool installJvm(engine::Runtime& rt, const Options& o, std::string& error) {
    engine::JvmSettings s;
    s.classPath = {LONGSHOT_HOST_JAR};
    // Unset options mean VIVO, ads on, a reward and no delay. The delay is rounded to whole
    // milliseconds: 0.25 seconds becomes 250.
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
        // Done before the host takes the bridge, so that a Java error here destroys the bridge and
        // leaves the host as it was.
        bridge->receiveMessages(host);
    } catch (const engine::JavaError& e) {
        error = e.what();
        return false;
    }
    host.setBridge(std::move(bridge));
    return true;
}

}  // namespace app
