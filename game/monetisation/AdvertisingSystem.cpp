/*
 * Turns each advertising operation into one named request to the host and absorbs failures on the
 * way. The operations fetch their request by name and hand it to `send`, whose two overloads share
 * `attempt`; the result says only whether the host call returned without throwing. Of these
 * operations, only the rewarded video passes that result on to its caller. The two readers at the
 * end go to the host directly, so their exceptions do reach the caller.
 */
#include "game/monetisation/AdvertisingSystem.h"

#include "engine/core/Runtime.h"
#include "engine/platform/Host.h"
#include "game/monetisation/detail/HostCall.h"

namespace hostcall {

namespace {
// A null `arg` means a call without an argument; an empty string is still passed as one.
bool attempt(const HostRequest& r, const std::string* arg) {
    if (r.logLine) engine::log().info(arg ? r.logLine + *arg : std::string(r.logLine));
    // Declared outside the try so that the handler can tell whether a host was obtained: if
    // `engine::host()` itself threw, no message was expected yet and there is nothing to cancel.
    engine::Host* host = nullptr;
    try {
        host = &engine::host();
        // A host that answers may answer before the call returns.
        if (r.reply) host->expectMessage(r.reply);
        if (arg)
            host->call(r.method, *arg);
        else
            host->call(r.method);
        return true;
    } catch (...) {
        // No Java runtime, no activity, no such method or a host that threw: the game goes on.
        if (host && r.reply) host->cancelExpected(r.reply);
        return false;
    }
}
}  // namespace

bool send(const HostRequest& request) {
    return attempt(request, nullptr);
}

bool send(const HostRequest& request, const std::string& arg) {
    return attempt(request, &arg);
}

}  // namespace hostcall

void AdvertisingSystem::ADShowKaiPing() {
    hostcall::send(hostRequest("ADShowKaiPing"));
}
void AdvertisingSystem::ADShowBanner() {
    hostcall::send(hostRequest("ADShowBanner"));
}
bool AdvertisingSystem::ADShowReward(const std::string& award) {
    return hostcall::send(hostRequest("ADShowReward"), award);
}
void AdvertisingSystem::ADShowNative() {
    hostcall::send(hostRequest("ADShowNative"));
}
void AdvertisingSystem::ADShowNative_IntervalTime() {
    hostcall::send(hostRequest("ADShowNative_IntervalTime"));
}
void AdvertisingSystem::ADShowNative_IntervalNumber() {
    hostcall::send(hostRequest("ADShowNative_IntervalNumber"));
}
void AdvertisingSystem::ADShowChaPing() {
    hostcall::send(hostRequest("ADShowChaPing"));
}
void AdvertisingSystem::ADShowQuit() {
    hostcall::send(hostRequest("ADShowQuit"));
}
void AdvertisingSystem::ADShowMoreExciting() {
    hostcall::send(hostRequest("ADShowMoreExciting"));
}
void AdvertisingSystem::ADShowMobileType() {
    hostcall::send(hostRequest("ADShowMobileType"));
}
void AdvertisingSystem::YinSiZhengCe() {
    hostcall::send(hostRequest("YinSiZhengCe"));
}
void AdvertisingSystem::CloseAD() {
    hostcall::send(hostRequest("CloseAD"));
}
void AdvertisingSystem::OpenAD() {
    hostcall::send(hostRequest("OpenAD"));
}

std::string AdvertisingSystem::PlatformName() {
    return engine::host().staticStringField(kPlatformNameField);
}

bool AdvertisingSystem::EnableAD() {
    return engine::host().activityBoolField(kEnableADField);
}
