#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/JavaBridge.h"
#include "game/hostrequests/HostRequests.h"

namespace engine {
class Runtime;
}

namespace hosts {

/// What a stand-in host sends when a rewarded video reaches its end.
enum class RewardAnswer { Reward, Fail, Never };

/// How a stand-in host behaves; every value can be set from the command line.
struct StandInSettings {
    /// The host's "platformName" field.
    std::string platformName = "VIVO";
    /// The host's "EnableAD" field at launch; false also keeps every advertisement but the
    /// rewarded video from showing.
    bool enableAD = true;
    RewardAnswer rewardAnswer = RewardAnswer::Reward;
    /// Real seconds a rewarded video plays before the host answers.
    double rewardSeconds = 5.0;
    /// Real seconds from the request of a full-screen advertisement to its showing: a natural
    /// break after whatever the game was doing when it asked.
    double fullScreenHold = 3.0;
    /// Full-screen advertisements wait this many real seconds after launch and after the last
    /// one shown.
    double fullScreenInterval = 30.0;
    /// Native advertisements likewise wait this long after launch and after the last one.
    double nativeInterval = 30.0;
    /// "ADShowNative_IntervalNumber" shows one native advertisement in this many requests.
    int nativeEvery = 3;
    /// True when a player can close panels (a window); otherwise every panel but the video and
    /// the native card closes itself after `unattendedSeconds`.
    bool interactive = false;
    double unattendedSeconds = 3.0;
};

/// The kinds of panel a stand-in host puts over the game, bottom to top.
enum class HostPanelKind { Banner, Native, FullScreen, Page, RewardedVideo, Notice };

/// The kind's name as traces spell it ("full screen", "rewarded video").
const char* kindName(HostPanelKind kind);

/// One panel over the game.
struct HostPanel {
    int id = 0;
    HostPanelKind kind = HostPanelKind::Notice;
    std::string method;  // the host method that showed it
    std::string title;
    std::string detail;
    double shownAt = 0.0;
    double endsAt = 0.0;  // a video's end, a notice's or an unattended panel's; 0: never
};

/// One call that reached the host.
struct HostCallRecord {
    std::string method;
    std::optional<std::string> arg;
    double at = 0.0;
};

/// The rules of a host that stands in for the activity, apart from how it is drawn: which
/// request shows which panel and when (the stand-in column of the host request table), the
/// hold before a full-screen advertisement, pacing, and the answers of rewarded videos. A
/// presentation (the desktop window's overlay, a web page) draws `panels()` and calls `close`.
class StandInHost {
  public:
    StandInHost(engine::Runtime& runtime, StandInSettings settings);

    /// A bridge that calls this host; hand it to `engine::Host::setBridge`. It must not
    /// outlive this host.
    std::unique_ptr<engine::JavaBridge> makeBridge();

    /// Runs host method `method` (throws `engine::JavaError` for a method the host does not
    /// have or the wrong argument list).
    void call(const std::string& method, const std::optional<std::string>& arg);
    /// Reads the static string field "platformName"; throws `engine::JavaError` for any other.
    std::string staticStringField(const std::string& field) const;
    /// Reads the boolean field "EnableAD"; throws `engine::JavaError` for any other.
    bool boolField(const std::string& field) const;

    /// Every call so far, in order.
    const std::vector<HostCallRecord>& calls() const { return calls_; }
    /// The panels shown now, bottom to top.
    const std::vector<HostPanel>& panels() const { return panels_; }
    /// The panel of `kind` shown now, or null.
    const HostPanel* panel(HostPanelKind kind) const;
    /// The full-screen advertisement requested and not shown yet, or null.
    const HostPanel* due() const { return due_ ? &*due_ : nullptr; }
    const StandInSettings& settings() const { return settings_; }
    /// Real seconds since the run began, the clock of every rule.
    double now() const;

    /// Closes panel `id`; a video closed before its end answers with a failure and says so.
    void close(int id);
    /// Once a frame: shows a full-screen advertisement whose hold is over and ends videos,
    /// notices and unattended panels whose time has come.
    void update();

  private:
    void requestFullScreen(const HostRequest& r);
    void requestNative(const HostRequest& r);
    void show(HostPanelKind kind, const std::string& method, std::string title, std::string detail);
    void hold(const std::string& method, const char* why);
    void startVideo(const std::string& award);
    void answer(const std::string& text);
    void notice(const std::string& method, std::string text);
    void remove(HostPanelKind kind);
    void end(const HostPanel& p);
    void trace(const char* action, const HostPanel& p, const char* why = nullptr) const;

    engine::Runtime& runtime_;
    StandInSettings settings_;
    bool adsOn_;
    bool bannerAllowed_ = true;
    std::optional<double> lastFullScreen_;
    std::optional<double> lastNative_;
    std::optional<HostPanel> due_;
    int nativeRequests_ = 0;
    int nextId_ = 1;
    std::vector<HostCallRecord> calls_;
    std::vector<HostPanel> panels_;
};

}  // namespace hosts
