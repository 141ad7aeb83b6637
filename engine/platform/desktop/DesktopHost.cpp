/*
 * Plays the host activity on a desktop: calls from the bridge become panels over the game, and
 * rewarded videos are answered by messages posted to the Host service. A call is first checked,
 * then either held back with a traced reason or turned into a panel in panels_, which stays sorted
 * by kind. From there overlay draws the panel, press may close it, and afterLateUpdate removes it
 * once its end time has come. Times are seconds of real time since startup, so they do not depend
 * on the game's own time.
 */
#include "engine/platform/desktop/DesktopHost.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/platform/Host.h"
#include "engine/platform/HostMethods.h"

namespace engine {

namespace {

/// The desktop host's side of the bridge: every call goes to the host service.
class DesktopHostBridge final : public JavaBridge {
  public:
    explicit DesktopHostBridge(DesktopHost& host) : host_(host) {}
    void callActivity(const std::string& method) override { host_.call(method, std::nullopt); }
    void callActivity(const std::string& method, const std::string& arg) override {
        host_.call(method, arg);
    }
    std::string staticStringField(const std::string& field) override {
        return host_.staticStringField(field);
    }
    bool activityBoolField(const std::string& field) override { return host_.boolField(field); }

  private:
    // Not owned: the DesktopHost must outlive the bridges it makes.
    DesktopHost& host_;
};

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
    // Reached only by a value outside the kinds above; with no default case, a compiler can warn
    // when a new kind is left out.
    return "panel";
}

// Decides three things together: which panels make the host modal, which keep presses from the
// game, and which get a close control.
bool takesPresses(HostPanelKind kind) {
    return kind != HostPanelKind::Banner && kind != HostPanelKind::Notice;
}

constexpr double kNoticeSeconds = 2.0;
const Vec4 kDarkText{0.1f, 0.1f, 0.12f, 1.f};

}  // namespace

// adsOn_ reads the member settings_, as the parameter has been moved from by then; settings_ must
// therefore be declared before adsOn_ in the class.
DesktopHost::DesktopHost(Runtime& runtime, DesktopHostSettings settings)
    : runtime_(runtime), settings_(std::move(settings)), adsOn_(settings_.enableAD) {}

DesktopHost::~DesktopHost() = default;

std::unique_ptr<JavaBridge> DesktopHost::makeBridge() {
    return std::make_unique<DesktopHostBridge>(*this);
}

double DesktopHost::now() const {
    return runtime_.time().realtimeSinceStartup();
}

void DesktopHost::call(const std::string& method, const std::optional<std::string>& arg) {
    // The name and the form of the call must both fit: ADShowReward without a string throws, and
    // so does ADShowBanner with one. A refused call throws before it is recorded in calls_.
    const bool plain = std::find_if(std::begin(kHostMethodsWithoutArgument),
                                    std::end(kHostMethodsWithoutArgument), [&](const char* m) {
                                        return method == m;
                                    }) != std::end(kHostMethodsWithoutArgument);
    const bool reward = method == kRewardedVideoMethod;
    if (!(plain && !arg) && !(reward && arg))
        throw JavaError("the desktop host has no method " + method + (arg ? "(String)" : "()"));
    calls_.push_back({method, arg, now()});

    if (reward) return startVideo(*arg);
    if (method == "ADShowKaiPing") return showFullScreen(method, "Splash advertisement");
    if (method == "ADShowChaPing") return showFullScreen(method, "Interstitial advertisement");
    if (method == "ADShowBanner") {
        if (!adsOn_) return hold(method, "advertisements off");
        if (!bannerAllowed_) return hold(method, "banner disabled");
        return show(HostPanelKind::Banner, method, "Banner advertisement", "");
    }
    if (method == "ADShowNative" || method == "ADShowNative_IntervalTime" ||
        method == "ADShowNative_IntervalNumber") {
        // Only this method advances the count, and it does so even when the request is held
        // further down because advertisements are off. With nativeEvery at 3, requests 1 and 2 are
        // held and the third goes on; max avoids a remainder by zero.
        if (method == "ADShowNative_IntervalNumber" &&
            ++nativeRequests_ % std::max(1, settings_.nativeEvery) != 0)
            return hold(method, "count");
        // Any of the three native calls that shows a panel sets lastNative_, so a plain
        // ADShowNative restarts this wait too. The first request finds it empty and passes.
        if (method == "ADShowNative_IntervalTime" && lastNative_ &&
            now() - *lastNative_ < settings_.nativeInterval)
            return hold(method, "interval");
        if (!adsOn_) return hold(method, "advertisements off");
        // Set only after the checks have passed, so a held request does not lengthen the wait.
        lastNative_ = now();
        return show(HostPanelKind::Native, method, "Native advertisement", "");
    }
    // This page and the two below do not look at adsOn_, so they appear with advertisements off as
    // well.
    if (method == "ADShowQuit") return show(HostPanelKind::Page, method, "Quit advertisement", "");
    if (method == "MoreExciting") return show(HostPanelKind::Page, method, "More games", "");
    if (method == "YinSiZhengCe") return show(HostPanelKind::Page, method, "Privacy policy", "");
    if (method == "ADShowMobileType") return notice(method, "Device type: desktop");
    if (method == "SignOutOnlyAccount") return notice(method, "Signed out of the account");
    if (method == "CloseAD") {
        adsOn_ = false;
        // Only banner and native panels are taken down; a full-screen panel or a video already up
        // stays.
        remove(HostPanelKind::Banner);
        remove(HostPanelKind::Native);
        return notice(method, "Advertisements off");
    }
    if (method == "OpenAD") {
        // Panels that CloseAD took down do not come back by themselves; they need a new request.
        adsOn_ = true;
        return notice(method, "Advertisements on");
    }
    if (method == "DisableShowBanner") {
        bannerAllowed_ = false;
        return remove(HostPanelKind::Banner);
    }
    if (method == "EnableShowBanner") {
        bannerAllowed_ = true;
        // Enabling also shows the banner at once. With advertisements off only the permission is
        // kept, for a later ADShowBanner.
        if (adsOn_) show(HostPanelKind::Banner, method, "Banner advertisement", "");
        return;
    }
    if (method == "DestroyNativeAd") return remove(HostPanelKind::Native);
}

std::string DesktopHost::staticStringField(const std::string& field) const {
    if (field != "platformName")
        throw JavaError("the desktop host has no static String field " + field);
    return settings_.platformName;
}

bool DesktopHost::boolField(const std::string& field) const {
    if (field != "EnableAD") throw JavaError("the desktop host has no boolean field " + field);
    // The live switch that CloseAD and OpenAD turn, not the setting it started from.
    return adsOn_;
}

void DesktopHost::showFullScreen(const std::string& method, std::string title) {
    if (!adsOn_) return hold(method, "advertisements off");
    // App stores ask for no full-screen advertisement at launch and none right after another.
    if (now() < settings_.fullScreenInterval) return hold(method, "launch");
    // Splash and interstitial share this time, and only a panel that is shown moves it. With an
    // interval of 60, one shown at 100 holds back both kinds until 160, however many requests come
    // in between.
    if (lastFullScreen_ && now() - *lastFullScreen_ < settings_.fullScreenInterval)
        return hold(method, "interval");
    lastFullScreen_ = now();
    show(HostPanelKind::FullScreen, method, std::move(title), "");
}

// Does not look at adsOn_: a video may start with advertisements off.
void DesktopHost::startVideo(const std::string& award) {
    if (panel(HostPanelKind::RewardedVideo)) {
        // One video at a time; the second request still gets its one answer.
        hold(kRewardedVideoMethod, "a video is playing");
        // Sent whatever rewardAnswer says, even Never.
        answer("fail: another video is playing");
        return;
    }
    show(HostPanelKind::RewardedVideo, kRewardedVideoMethod, "Rewarded video", award);
    panels_.back().endsAt = now() + settings_.rewardSeconds;
}

void DesktopHost::notice(const std::string& method, std::string text) {
    show(HostPanelKind::Notice, method, std::move(text), "");
    panels_.back().endsAt = now() + kNoticeSeconds;
}

void DesktopHost::show(HostPanelKind kind, const std::string& method, std::string title,
                       std::string detail) {
    // Keeps at most one panel of a kind. The old one goes without a trace or an answer, which is
    // why startVideo turns away a second video before it gets here.
    remove(kind);
    HostPanel p{nextId_++, kind, method, std::move(title), std::move(detail), now(), 0.0};
    // An endsAt of 0.0 means no time limit. In a run that is not interactive, panels other than
    // banners get one, so they go away without a press.
    if (!settings_.interactive && kind != HostPanelKind::Banner)
        p.endsAt = now() + settings_.unattendedSeconds;
    // Traced while p still holds its strings; the insertion below moves them out.
    trace("show", p);
    // Inserting before the first panel of a greater kind keeps the list sorted. Its order is also
    // the drawing order, so a greater kind lies on top.
    const auto at = std::find_if(panels_.begin(), panels_.end(),
                                 [&](const HostPanel& q) { return q.kind > kind; });
    panels_.insert(at, std::move(p));
}

// A held call still counts as delivered: nothing is thrown, and only the trace tells why no panel
// came.
void DesktopHost::hold(const std::string& method, const char* why) {
    Trace& t = runtime_.trace();
    if (t.enabled())
        t.write({{"ev", "hostPanel"}, {"action", "hold"}, {"call", method}, {"why", why}});
}

// Unlike close, this leaves no trace and sends no answer; without a panel of that kind it does
// nothing.
void DesktopHost::remove(HostPanelKind kind) {
    std::erase_if(panels_, [&](const HostPanel& p) { return p.kind == kind; });
}

// The answer is queued, so the game gets it when the Host next delivers its messages, not inside
// the call that asked. Without a Host service it is dropped.
void DesktopHost::answer(const std::string& text) {
    if (Host* h = runtime_.service<Host>()) h->post({"AdEmpty", "ReceiveRewardFromAndroid", text});
}

void DesktopHost::trace(const char* action, const HostPanel& p, const char* why) const {
    Trace& t = runtime_.trace();
    if (!t.enabled()) return;
    nlohmann::ordered_json e{
        {"ev", "hostPanel"}, {"action", action}, {"call", p.method}, {"panel", kindName(p.kind)}};
    if (why) e["why"] = why;
    t.write(e);
}

// The pointer leads into panels_ and holds only until a panel is next added or removed.
const HostPanel* DesktopHost::panel(HostPanelKind kind) const {
    for (const HostPanel& p : panels_)
        if (p.kind == kind) return &p;
    return nullptr;
}

bool DesktopHost::modal() const {
    return std::any_of(panels_.begin(), panels_.end(),
                       [](const HostPanel& p) { return takesPresses(p.kind); });
}

void DesktopHost::close(int id) {
    auto it = std::find_if(panels_.begin(), panels_.end(),
                           [&](const HostPanel& p) { return p.id == id; });
    if (it == panels_.end()) return;
    // Copied because the erase destroys the original, while the trace and the check below still
    // need it.
    const HostPanel p = *it;
    panels_.erase(it);
    trace("close", p);
    // Closing a video early is a failure even when rewardAnswer is Reward; with Never the game
    // hears nothing.
    if (p.kind == HostPanelKind::RewardedVideo && settings_.rewardAnswer != RewardAnswer::Never)
        answer("fail: the video was closed before its end");
}

void DesktopHost::afterLateUpdate() {
    const double t = now();
    // Ended panels are copied out so that tracing and answering happen after panels_ has been
    // updated.
    std::vector<HostPanel> ended;
    std::erase_if(panels_, [&](const HostPanel& p) {
        // The small slack absorbs rounding in the clock: an end at 5.0 is already met at
        // 4.9999999995.
        if (p.endsAt <= 0.0 || t + 1e-9 < p.endsAt) return false;
        ended.push_back(p);
        return true;
    });
    for (const HostPanel& p : ended) {
        if (p.kind != HostPanelKind::RewardedVideo) {
            trace("end", p);
            continue;
        }
        switch (settings_.rewardAnswer) {
            case RewardAnswer::Reward:
                trace("end", p);
                answer("Reward");
                break;
            case RewardAnswer::Fail:
                trace("end", p);
                answer("fail");
                break;
            case RewardAnswer::Never:
                // The panel is gone but no message is posted; the reason shows only in the trace.
                trace("end", p, "never answered");
                break;
        }
    }
}

std::optional<Rect> DesktopHost::closeControl(int id, Vec2 s) const {
    for (const HostPanel& p : panels_) {
        if (p.id != id) continue;
        if (!takesPresses(p.kind)) return std::nullopt;
        // The insets and the corner match the panel boxes that overlay draws: a native panel ends
        // at 0.75 and 0.8 of the screen, the other kinds with a control at 0.9 and 0.9.
        const float inset = p.kind == HostPanelKind::Native ? 0.25f : 0.1f;
        const Vec2 corner{s.x * (1.f - inset),
                          s.y * (p.kind == HostPanelKind::Native ? 0.8f : 0.9f)};
        // The minimums keep the control usable on small screens. On a 1000 by 500 screen a page's
        // corner is (900, 450), the size 96 by 40 and the margin 10, so the control spans (794,
        // 400) to (890, 440).
        const Vec2 size{std::max(96.f, s.x * 0.09f), std::max(40.f, s.y * 0.07f)};
        const Vec2 margin{s.y * 0.02f};
        return Rect{corner - margin - size, corner - margin};
    }
    return std::nullopt;
}

bool DesktopHost::press(Vec2 p, Vec2 screen) {
    // Goes against the drawing order, so the panel on top is asked first.
    for (auto it = panels_.rbegin(); it != panels_.rend(); ++it) {
        if (!takesPresses(it->kind)) continue;
        // Closing erases from panels_ and invalidates the iterator, so the loop must not go on
        // after it.
        if (auto c = closeControl(it->id, screen); c && c->contains(p)) close(it->id);
        return true;  // the topmost panel that takes presses keeps them from the game
    }
    return false;
}

std::vector<OverlayShape> DesktopHost::overlay(Vec2 s) const {
    std::vector<OverlayShape> out;
    // Corners are fractions of the screen and the text size is a fraction of its height: 0.05 on a
    // height of 720 gives 36. Boxes with a fully transparent colour serve only to place their
    // text.
    auto box = [&](Vec2 lo, Vec2 hi, Vec4 color, std::string text = {}, float size = 0.f,
                   Vec4 ink = Vec4(1.f)) {
        out.push_back({Rect{lo * s, hi * s}, color, std::move(text), size * s.y, ink});
    };
    for (const HostPanel& p : panels_) {
        switch (p.kind) {
            case HostPanelKind::Banner:
                box({0.2f, 0.f}, {0.8f, 0.1f}, {0.1f, 0.2f, 0.5f, 0.95f}, p.title, 0.04f);
                break;
            case HostPanelKind::Native:
                box({0.25f, 0.2f}, {0.75f, 0.8f}, {0.93f, 0.93f, 0.9f, 0.97f});
                box({0.25f, 0.55f}, {0.75f, 0.7f}, {0.f, 0.f, 0.f, 0.f}, p.title, 0.05f, kDarkText);
                box({0.3f, 0.3f}, {0.7f, 0.5f}, {0.6f, 0.65f, 0.7f, 1.f}, "(advertiser's picture)",
                    0.035f, kDarkText);
                break;
            case HostPanelKind::FullScreen:
            case HostPanelKind::Page:
                box({0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f, 0.f, 0.7f});
                box({0.1f, 0.1f}, {0.9f, 0.9f}, {0.15f, 0.17f, 0.22f, 0.97f});
                box({0.1f, 0.45f}, {0.9f, 0.6f}, {0.f, 0.f, 0.f, 0.f}, p.title, 0.06f);
                break;
            case HostPanelKind::RewardedVideo: {
                // Stays at zero between the end time and the panel's removal, instead of going
                // negative.
                const double left = std::max(0.0, p.endsAt - now());
                box({0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f, 0.f, 0.55f});
                box({0.1f, 0.1f}, {0.9f, 0.9f}, {0.08f, 0.1f, 0.16f, 0.9f});
                box({0.1f, 0.66f}, {0.9f, 0.78f}, {0.f, 0.f, 0.f, 0.f}, p.title + ": " + p.detail,
                    0.05f);
                // Rounds up, so 4.2 seconds left reads 5. Taking off 1e-9 first keeps 3.0000000001
                // from reading 4.
                box({0.1f, 0.36f}, {0.9f, 0.6f}, {0.f, 0.f, 0.f, 0.f},
                    "Reward in " + std::to_string(int(std::ceil(left - 1e-9))) + " s", 0.1f);
                // The filled share of the bar: with rewardSeconds at 10 and 4 left it is 0.6, and
                // the bar ends at 0.2 + 0.36 = 0.56. A length of zero counts as done, which avoids
                // dividing by it.
                const float done =
                    settings_.rewardSeconds > 0 ? float(1.0 - left / settings_.rewardSeconds) : 1.f;
                box({0.2f, 0.25f}, {0.8f, 0.28f}, {0.3f, 0.3f, 0.35f, 1.f});
                box({0.2f, 0.25f}, {0.2f + 0.6f * done, 0.28f}, {0.95f, 0.75f, 0.2f, 1.f});
                break;
            }
            case HostPanelKind::Notice:
                box({0.3f, 0.86f}, {0.7f, 0.95f}, {0.f, 0.f, 0.f, 0.75f}, p.title, 0.04f);
                break;
        }
        // Added after the panel's own boxes so that it lies over them. press tests the same
        // rectangle, so the control reacts exactly where it is drawn.
        if (auto c = closeControl(p.id, s))
            out.push_back({*c, {0.85f, 0.2f, 0.2f, 1.f}, "close", c->size().y * 0.55f});
    }
    return out;
}

}  // namespace engine
