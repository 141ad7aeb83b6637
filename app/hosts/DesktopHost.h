#pragma once
#include <optional>
#include <vector>

#include "app/hosts/StandInHost.h"
#include "engine/core/Service.h"
#include "engine/ui/HostOverlay.h"

namespace hosts {

/// The stand-in host of a desktop window: the rules of `StandInHost`, drawn as placeholders over
/// the game, each naming itself ("广告位" and its host method). Full-screen ones and pages take
/// every press until closed; the native card lies along the bottom edge clear of the game's
/// buttons and takes only presses on its own close control. Headless, the same rules run
/// undrawn and the videos answer by themselves.
class DesktopHost : public engine::Service, public engine::HostOverlay {
  public:
    DesktopHost(engine::Runtime& runtime, StandInSettings settings);

    StandInHost& rules() { return rules_; }
    const StandInHost& rules() const { return rules_; }

    /// True while a panel covers the game and takes every press.
    bool modal() const;
    /// The close control of panel `id` on a screen of `screen` pixels, if it has one.
    std::optional<engine::Rect> closeControl(int id, engine::Vec2 screen) const;
    /// Where the native card lies on a screen of `screen` pixels: along the bottom edge, over
    /// none of the game's buttons shown now (shorter or narrower to keep clear of them);
    /// nothing when no place is at least 15% of the screen wide.
    std::optional<engine::Rect> nativeCard(engine::Vec2 screen) const;

    std::vector<engine::OverlayShape> overlay(engine::Vec2 screen) const override;
    bool press(engine::Vec2 p, engine::Vec2 screen) override;

    /// Phase 8: the rules' timed steps.
    void afterLateUpdate() override { rules_.update(); }

  private:
    std::vector<engine::Rect> gameButtons() const;

    engine::Runtime& runtime_;
    StandInHost rules_;
};

}  // namespace hosts
