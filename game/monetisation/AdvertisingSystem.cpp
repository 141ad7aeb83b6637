#include "game/monetisation/AdvertisingSystem.h"

#include "engine/core/Runtime.h"
#include "engine/platform/Host.h"
#include "game/monetisation/detail/HostCall.h"

namespace hostcall {

namespace {
template <class F>
bool attempt(const char* logLine, F&& f) {
    if (logLine) engine::log().info(logLine);
    try {
        f(engine::host());
        return true;
    } catch (...) {
        // No Java runtime, no activity, no such method or a host that threw: the game goes on.
        return false;
    }
}
}  // namespace

bool call(const char* logLine, const char* method) {
    return attempt(logLine, [&](engine::Host& h) { h.call(method); });
}

bool call(const char* logLine, const char* method, const std::string& arg) {
    return attempt(logLine, [&](engine::Host& h) { h.call(method, arg); });
}

}  // namespace hostcall

void AdvertisingSystem::ADShowKaiPing() {
    hostcall::call("ADShowKaiPing", "ADShowKaiPing");
}
void AdvertisingSystem::ADShowBanner() {
    hostcall::call("ADShowBanner", "ADShowBanner");
}

bool AdvertisingSystem::ADShowReward(const std::string& award) {
    engine::log().info("ADShowReward:" + award);
    return hostcall::call(nullptr, "ADShowReward", award);
}

void AdvertisingSystem::ADShowNative() {
    hostcall::call("ADShowNative", "ADShowNative");
}

void AdvertisingSystem::ADShowNative_IntervalTime() {
    hostcall::call("ADShowNative_IntervalTime", "ADShowNative_IntervalTime");
}

void AdvertisingSystem::ADShowNative_IntervalNumber() {
    hostcall::call("ADShowNative_IntervalNumber", "ADShowNative_IntervalNumber");
}

void AdvertisingSystem::ADShowChaPing() {
    hostcall::call("ADShowChaPing", "ADShowChaPing");
}
void AdvertisingSystem::ADShowQuit() {
    hostcall::call(nullptr, "ADShowQuit");
}

void AdvertisingSystem::ADShowMoreExciting() {
    hostcall::call("ADShowMoreExciting", "MoreExciting");
}

void AdvertisingSystem::ADShowMobileType() {
    hostcall::call("ADShowMobileType", "ADShowMobileType");
}

void AdvertisingSystem::YinSiZhengCe() {
    hostcall::call("YinSiZhengCe", "YinSiZhengCe");
}
void AdvertisingSystem::CloseAD() {
    hostcall::call(nullptr, "CloseAD");
}
void AdvertisingSystem::OpenAD() {
    hostcall::call(nullptr, "OpenAD");
}

std::string AdvertisingSystem::PlatformName() {
    return engine::host().staticStringField("platformName");
}

bool AdvertisingSystem::EnableAD() {
    return engine::host().activityBoolField("EnableAD");
}
