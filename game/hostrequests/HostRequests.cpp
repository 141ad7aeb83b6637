#include "game/hostrequests/HostRequests.h"

// Matches the method column, not the operation: "MoreExciting" finds a row, while
// "ADShowMoreExciting" returns null. The result points into the constant table, so callers need
// not free it.
const HostRequest* findHostMethod(std::string_view method) {
    for (const HostRequest& r : kHostRequests)
        if (method == r.method) return &r;
    return nullptr;
}

const char* standInName(StandIn standIn) {
    switch (standIn) {
        case StandIn::FullScreen:
            return "fullScreen";
        case StandIn::Banner:
            return "banner";
        case StandIn::Native:
            return "native";
        case StandIn::NativeByTime:
            return "nativeByTime";
        case StandIn::NativeByCount:
            return "nativeByCount";
        case StandIn::Page:
            return "page";
        case StandIn::Notice:
            return "notice";
        case StandIn::RewardedVideo:
            return "rewardedVideo";
        case StandIn::AdsOff:
            return "adsOff";
        case StandIn::AdsOn:
            return "adsOn";
        case StandIn::BannerOff:
            return "bannerOff";
        case StandIn::BannerOn:
            return "bannerOn";
        case StandIn::CloseNative:
            return "closeNative";
    }
    // Reached only by a value outside the enumerators, since the switch covers them all.
    return "notice";
}
