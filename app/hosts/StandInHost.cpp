/*
 * Plays the part of the Android activity behind the game's Java bridge, turning method calls into
 * panels, held requests or changed switches. `call` checks a request against the method table,
 * records it and dispatches it; advertisement requests must then pass the on/off switches and, for
 * full-screen and native ones, the pacing. `show` puts a panel in `panels_`, and it leaves through
 * `close`, `remove` or its deadline in `update`, which has to run regularly for held panels to
 * appear and timed ones to end. A rewarded video reports its outcome as a message posted to the
 * game.
 */
#include "app/hosts/StandInHost.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/platform/Host.h"

namespace hosts {

namespace {

/// The stand-in's side of the bridge: every call goes to the host's rules.
class StandInBridge final : public engine::JavaBridge {
  public:
    // Holds a plain reference, so the host must outlive the bridge.
    explicit StandInBridge(StandInHost& host) : host_(host) {}
    // `std::nullopt` marks the call without a parameter, which `call` tells apart from one given
    // an empty string.
    void callActivity(const std::string& method) override { host_.call(method, std::nullopt); }
    void callActivity(const std::string& method, const std::string& arg) override {
        host_.call(method, arg);
    }
    std::string staticStringField(const std::string& field) override {
        return host_.staticStringField(field);
    }
    bool activityBoolField(const std::string& field) override { return host_.boolField(field); }

  private:
    StandInHost& host_;
};

// One interval serves as both the quiet start and the spacing. With 60, a request at 45 is paced,
// and so is one at 150 after a panel at 100; at 160 it passes. An interval of zero paces nothing.
bool paced(const std::optional<double>& last, double now, double interval) {
    // App stores ask for none at launch and none right after another of its kind.
    return now < interval || (last && now - *last < interval);
}

constexpr double kNoticeSeconds = 2.0;
constexpr const char* kClosedEarly = "未看完视频，没有获得奖励";

}  // namespace

const char* kindName(HostPanelKind kind) {
    switch (kind) {
        case HostPanelKind::Banner:
            return "banner";
        case HostPanelKind::Native:
            return "native";
        case HostPanelKind::FullScreen:
            return "full screen";
        case HostPanelKind::Page:
            return "page";
        case HostPanelKind::RewardedVideo:
            return "rewarded video";
        case HostPanelKind::Notice:
            return "notice";
    }
    // Reached only by a value that no case names.
    return "panel";
}

StandInHost::StandInHost(engine::Runtime& runtime, StandInSettings settings)
    : runtime_(runtime), settings_(std::move(settings)), adsOn_(settings_.enableAD) {}

std::unique_ptr<engine::JavaBridge> StandInHost::makeBridge() {
    return std::make_unique<StandInBridge>(*this);
}

// The one clock for pacing, deadlines and call records. It counts from startup, which is why
// `paced` can compare it directly with an interval.
double StandInHost::now() const {
    return runtime_.time().realtimeSinceStartup();
}

void StandInHost::call(const std::string& method, const std::optional<std::string>& arg) {
    const HostRequest* r = findHostMethod(method);
    // The argument has to match as well as the name: a method that takes a String fails without
    // one, and the reverse, just like an unknown name. Such calls throw before they are recorded.
    if (!r || (r->argument != HostArgument::None) != arg.has_value())
        throw engine::JavaError("the host has no method " + method + (arg ? "(String)" : "()"));
    calls_.push_back({method, arg, now()});
    switch (r->standIn) {
        case StandIn::FullScreen:
            return requestFullScreen(*r);
        case StandIn::Banner:
            if (!adsOn_) return hold(method, "advertisements off");
            if (!bannerAllowed_) return hold(method, "banner disabled");
            return show(HostPanelKind::Banner, method, r->title, "");
        case StandIn::NativeByCount:
            // The count goes up even while advertisements are off. With `nativeEvery` at 3,
            // requests 1 and 2 are held and the third goes on to `requestNative`, which may still
            // hold it. The lower bound of 1 keeps the modulo from dividing by zero.
            if (++nativeRequests_ % std::max(1, settings_.nativeEvery) != 0)
                return hold(method, "count");
            return requestNative(*r);
        case StandIn::Native:
        case StandIn::NativeByTime:
            return requestNative(*r);
        case StandIn::Page:
            return show(HostPanelKind::Page, method, r->title, "");
        case StandIn::Notice:
            return notice(method, r->title);
        case StandIn::RewardedVideo:
            return startVideo(*arg);
        case StandIn::AdsOff:
            // Only the banner and the native card come down at once; an open full-screen panel
            // stays until closed, and one still waiting is dropped by `update`.
            adsOn_ = false;
            remove(HostPanelKind::Banner);
            remove(HostPanelKind::Native);
            return notice(method, r->title);
        case StandIn::AdsOn:
            // Brings no banner back by itself; that takes a new request.
            adsOn_ = true;
            return notice(method, r->title);
        case StandIn::BannerOff:
            bannerAllowed_ = false;
            return remove(HostPanelKind::Banner);
        case StandIn::BannerOn:
            // The permission is remembered even while advertisements are off, so a later banner
            // request can succeed once they are on again.
            bannerAllowed_ = true;
            if (adsOn_) show(HostPanelKind::Banner, method, r->title, "");
            return;
        case StandIn::CloseNative:
            return remove(HostPanelKind::Native);
    }
}

std::string StandInHost::staticStringField(const std::string& field) const {
    if (field != kPlatformNameField)
        throw engine::JavaError("the host has no static String field " + field);
    return settings_.platformName;
}

bool StandInHost::boolField(const std::string& field) const {
    if (field != kEnableADField) throw engine::JavaError("the host has no boolean field " + field);
    // The current switch, not the initial setting, so the game reads false after an `AdsOff` call.
    return adsOn_;
}

void StandInHost::requestFullScreen(const HostRequest& r) {
    if (!adsOn_) return hold(r.method, "advertisements off");
    if (paced(lastFullScreen_, now(), settings_.fullScreenInterval))
        return hold(r.method, now() < settings_.fullScreenInterval ? "launch" : "interval");
    // `lastFullScreen_` is not set until the waiting panel appears, so pacing alone would let a
    // second request through during the hold.
    if (due_) return hold(r.method, "one is due");
    if (settings_.fullScreenHold <= 0.0) {
        lastFullScreen_ = now();
        return show(HostPanelKind::FullScreen, r.method, r.title, "");
    }
    // The id of 0 is only a filler, as `show` assigns the real one, and `shownAt` holds the moment
    // the wait ends.
    due_ = HostPanel{0,  HostPanelKind::FullScreen,        r.method, r.title,
                     "", now() + settings_.fullScreenHold, 0.0};
    engine::Trace& t = runtime_.trace();
    if (t.enabled())
        t.write({{"ev", "hostPanel"},
                 {"action", "wait"},
                 {"call", r.method},
                 {"panel", kindName(HostPanelKind::FullScreen)},
                 {"seconds", settings_.fullScreenHold}});
}

void StandInHost::requestNative(const HostRequest& r) {
    if (!adsOn_) return hold(r.method, "advertisements off");
    if (paced(lastNative_, now(), settings_.nativeInterval))
        return hold(r.method, now() < settings_.nativeInterval ? "launch" : "interval");
    lastNative_ = now();
    show(HostPanelKind::Native, r.method, r.title, "");
}

void StandInHost::startVideo(const std::string& award) {
    const char* method = hostRequest("ADShowReward").method;
    if (panel(HostPanelKind::RewardedVideo)) {
        // One video at a time; the second request still gets its one answer.
        hold(method, "a video is playing");
        answer("fail: another video is playing");
        return;
    }
    show(HostPanelKind::RewardedVideo, method, hostRequest("ADShowReward").title, award);
    panels_.back().endsAt = now() + settings_.rewardSeconds;
}

// A newer notice replaces the one on screen, because `show` keeps one panel per kind.
void StandInHost::notice(const std::string& method, std::string text) {
    show(HostPanelKind::Notice, method, std::move(text), "");
    panels_.back().endsAt = now() + kNoticeSeconds;
}

// Keeps `panels_` sorted by kind with at most one of each, and that order decides what is drawn on
// top and which panel gets a press first. An `endsAt` of zero means no deadline; when nobody is
// there to close panels, all but banners and native cards get one.
void StandInHost::show(HostPanelKind kind, const std::string& method, std::string title,
                       std::string detail) {
    remove(kind);
    HostPanel p{nextId_++, kind, method, std::move(title), std::move(detail), now(), 0.0};
    const bool staysUnattended = kind == HostPanelKind::Banner || kind == HostPanelKind::Native;
    if (!settings_.interactive && !staysUnattended) p.endsAt = now() + settings_.unattendedSeconds;
    // Has to come before the insertion, which moves the panel's strings away.
    trace("show", p);
    const auto at = std::find_if(panels_.begin(), panels_.end(),
                                 [&](const HostPanel& q) { return q.kind > kind; });
    panels_.insert(at, std::move(p));
}

// A refusal shows up only in the trace; the game gets neither an exception nor a message from
// here.
void StandInHost::hold(const std::string& method, const char* why) {
    engine::Trace& t = runtime_.trace();
    if (t.enabled())
        t.write({{"ev", "hostPanel"}, {"action", "hold"}, {"call", method}, {"why", why}});
}

// Silent: no trace entry and no reply to the game, unlike `close` and `end`.
void StandInHost::remove(HostPanelKind kind) {
    std::erase_if(panels_, [&](const HostPanel& p) { return p.kind == kind; });
}

void StandInHost::answer(const std::string& text) {
    const char* reply = hostRequest("ADShowReward").reply;
    // Without a host service the reply is dropped.
    if (auto* h = runtime_.service<engine::Host>()) h->post({kReplyObject, reply, text});
}

void StandInHost::trace(const char* action, const HostPanel& p, const char* why) const {
    engine::Trace& t = runtime_.trace();
    if (!t.enabled()) return;
    nlohmann::ordered_json e{
        {"ev", "hostPanel"}, {"action", action}, {"call", p.method}, {"panel", kindName(p.kind)}};
    if (why) e["why"] = why;
    t.write(e);
}

const HostPanel* StandInHost::panel(HostPanelKind kind) const {
    for (const HostPanel& p : panels_)
        if (p.kind == kind) return &p;
    return nullptr;
}

void StandInHost::close(int id) {
    auto it = std::find_if(panels_.begin(), panels_.end(),
                           [&](const HostPanel& p) { return p.id == id; });
    if (it == panels_.end()) return;
    // A copy, because the erased entry is still needed for the trace and its method name is passed
    // by reference to `notice`, which changes the list again.
    const HostPanel p = *it;
    panels_.erase(it);
    trace("close", p);
    if (p.kind != HostPanelKind::RewardedVideo) return;
    notice(p.method, kClosedEarly);
    // Closing early fails the video even when the setting is `Reward`; under `Never` the player
    // sees the notice but the game hears nothing.
    if (settings_.rewardAnswer != RewardAnswer::Never)
        answer("fail: the video was closed before its end");
}

void StandInHost::update() {
    const double t = now();
    // The tiny tolerance lets a deadline count as reached when rounding leaves the clock a hair
    // short of it.
    if (due_ && t + 1e-9 >= due_->shownAt) {
        HostPanel p = std::move(*due_);
        due_.reset();
        // Advertisements switched off during the hold are not shown after it.
        if (!adsOn_) {
            hold(p.method, "advertisements off");
        } else {
            // Spacing runs from the moment the panel appears, not from the request that started
            // the wait.
            lastFullScreen_ = t;
            show(p.kind, p.method, std::move(p.title), std::move(p.detail));
        }
    }
    std::vector<HostPanel> ended;
    std::erase_if(panels_, [&](const HostPanel& p) {
        if (p.endsAt <= 0.0 || t + 1e-9 < p.endsAt) return false;
        ended.push_back(p);
        return true;
    });
    // Handled only after the erasing is finished, so that nothing `end` sets off can touch the
    // list while it is being walked.
    for (const HostPanel& p : ended) end(p);
}

// Only a rewarded video owes the game a reply; other kinds just leave a trace entry. The trace is
// written before the reply is posted, so the log shows the end first.
void StandInHost::end(const HostPanel& p) {
    if (p.kind != HostPanelKind::RewardedVideo) return trace("end", p);
    switch (settings_.rewardAnswer) {
        case RewardAnswer::Reward:
            trace("end", p);
            return answer("Reward");
        case RewardAnswer::Fail:
            trace("end", p);
            return answer("fail");
        case RewardAnswer::Never:
            return trace("end", p, "never answered");
    }
}

}  // namespace hosts
