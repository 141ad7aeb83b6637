#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

/// Store key: 1 once the player has fired the first shot the lesson teaches.
inline constexpr const char* kFirstShotLessonKey = "FirstShotLessonShown";

/// Teaches the first shot of the first level when it is entered from the menu and the lesson
/// has not been done: an animated hand puts a finger down, drags onto the enemy and lifts,
/// until the player fires. Meanwhile a press shorter than `kMinimumHold` does not fire.
class FirstShotLesson : public engine::Component {
  public:
    static constexpr double kMinimumHold = 0.15;
    /// Seconds of one showing of the hand: down, drag, lift, pause.
    static constexpr double kCycle = 2.6;

    /// The hand's picture; its pivot is the fingertip. Kept inactive outside the lesson.
    engine::Ref<engine::RectTransform> hand;
    /// The lesson's line of text; may be absent.
    engine::Ref<engine::GameObject> text;

    static void describe(engine::Schema<FirstShotLesson>& s);
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    /// True while the lesson runs.
    bool running() const { return running_; }

  private:
    void finish();
    void showHand(bool on);
    void showText(bool on);
    void animate(double t);
    engine::Vec2 toCanvas(engine::Vec2 screen) const;
    engine::Vec2 enemyOnScreen() const;

    bool running_ = false;
    bool wanted_ = false;
    double since_ = -1.0;
    engine::Vec2 handSize_{0.f};
};
