#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Service.h"
#include "engine/platform/JavaBridge.h"
#include "engine/ui/OverlayShape.h"
#include "engine/ui/Rect.h"

namespace engine {

class Runtime;

/// What the desktop host sends when a rewarded video reaches its end.
enum class RewardAnswer { Reward, Fail, Never };

/// How the desktop host behaves; every value can be set from the command line.
struct DesktopHostSettings {
    /// The host's "platformName" field.
    std::string platformName = "VIVO";
    /// The host's "EnableAD" field at launch; false also keeps every advertisement but the
    /// rewarded video from showing.
    bool enableAD = true;
    RewardAnswer rewardAnswer = RewardAnswer::Reward;
    /// Real seconds a rewarded video plays before the host answers.
    double rewardSeconds = 5.0;
    /// Full-screen advertisements wait this many real seconds after launch and after the last
    /// one shown.
    double fullScreenInterval = 30.0;
    /// "ADShowNative_IntervalTime" shows a native advertisement only this long after the last.
    double nativeInterval = 30.0;
    /// "ADShowNative_IntervalNumber" shows one native advertisement in this many requests.
    int nativeEvery = 3;
    /// True when a player can close panels (a window); otherwise every panel but the video
    /// closes itself after `unattendedSeconds`.
    bool interactive = false;
    double unattendedSeconds = 3.0;
};

/// The kinds of panel the desktop host puts over the game, bottom to top.
enum class HostPanelKind { Banner, Native, FullScreen, Page, RewardedVideo, Notice };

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

/// One call that reached the desktop host.
struct HostCall {
    std::string method;
    std::optional<std::string> arg;
    double at = 0.0;
};

/// A stand-in for the host activity on a desktop: shows each request as a labelled panel
/// over the game, paces full-screen advertisements, and answers rewarded videos after a set
/// time (or when the player closes them early). The window draws `overlay()` and hands it
/// presses; headless, the videos answer by themselves.
class DesktopHost : public Service {
  public:
    DesktopHost(Runtime& runtime, DesktopHostSettings settings);
    ~DesktopHost() override;

    /// A bridge that calls this host; hand it to `Host::setBridge`.
    std::unique_ptr<JavaBridge> makeBridge();

    /// Runs host method `method` (throws `JavaError` for a method the host does not have or
    /// the wrong argument list).
    void call(const std::string& method, const std::optional<std::string>& arg);
    /// Reads the static string field "platformName"; throws `JavaError` for any other.
    std::string staticStringField(const std::string& field) const;
    /// Reads the boolean field "EnableAD"; throws `JavaError` for any other.
    bool boolField(const std::string& field) const;

    /// Every call so far, in order.
    const std::vector<HostCall>& calls() const { return calls_; }
    /// The panels shown now, bottom to top.
    const std::vector<HostPanel>& panels() const { return panels_; }
    /// The panel of `kind` shown now, or null.
    const HostPanel* panel(HostPanelKind kind) const;
    /// True while a panel covers the game and takes every press.
    bool modal() const;

    /// Closes panel `id`; a video closed before its end answers with a failure.
    void close(int id);
    /// A press at screen point `p` on a screen of `screen` pixels: closes the panel whose
    /// close control is there. True when the press belongs to the host, not to the game.
    bool press(Vec2 p, Vec2 screen);
    /// The overlay to draw on a screen of `screen` pixels, bottom to top.
    std::vector<OverlayShape> overlay(Vec2 screen) const;
    /// The close control of panel `id` on a screen of `screen` pixels, if it has one.
    std::optional<Rect> closeControl(int id, Vec2 screen) const;

    /// Phase 8: ends videos and notices whose time has come.
    void afterLateUpdate() override;

  private:
    double now() const;
    void show(HostPanelKind kind, const std::string& method, std::string title, std::string detail);
    void hold(const std::string& method, const char* why);
    void showFullScreen(const std::string& method, std::string title);
    void startVideo(const std::string& award);
    void answer(const std::string& text);
    void notice(const std::string& method, std::string text);
    void remove(HostPanelKind kind);
    void trace(const char* action, const HostPanel& p, const char* why = nullptr) const;

    Runtime& runtime_;
    DesktopHostSettings settings_;
    bool adsOn_;
    bool bannerAllowed_ = true;
    std::optional<double> lastFullScreen_;
    std::optional<double> lastNative_;
    int nativeRequests_ = 0;
    int nextId_ = 1;
    std::vector<HostCall> calls_;
    std::vector<HostPanel> panels_;
};

}  // namespace engine
