/*
 * Swings an element sideways around its resting place and makes it swell, with the animator's
 * speed setting both pace and strength. Each frame's pose is computed from the phase and the
 * stored rest position, so no drift builds up.
 */
#include "game/monetisation/detail/ChestShake.h"

#include <cmath>

#include "engine/core/Runtime.h"

void ChestShake::describe(engine::Schema<ChestShake>& s) {
    s.field("animator", &ChestShake::animator).required();
    s.field("frequency", &ChestShake::frequency);
    s.field("amplitude", &ChestShake::amplitude);
}

void ChestShake::onEnable() {
    phase_ = 0.f;
    auto* rect = getComponent<engine::RectTransform>();
    if (!rect) return;
    // Recorded once only: disabling mid-swing leaves the element displaced, and reading again
    // would make that offset the new rest.
    if (!placed_) rest_ = rect->anchoredPosition;
    placed_ = true;
    rect->anchoredPosition = rest_;
    transform().setLocalScale({1.f, 1.f, 1.f});
}

void ChestShake::update() {
    auto* rect = getComponent<engine::RectTransform>();
    const engine::Animator* anim = animator.get();
    if (!rect || !anim) return;
    const float speed = anim->speed;
    constexpr float kTau = 6.2831853f;
    phase_ = std::fmod(phase_ + kTau * frequency * speed * float(engine::time().deltaTime()), kTau);
    const float swing = std::sin(phase_);
    rect->anchoredPosition = rest_ + engine::Vec2(amplitude * speed * speed * swing, 0.f);
    // At speed 1 the scale peaks at 1.03, four times per swing cycle.
    const float swell = 1.f + 0.03f * speed * std::abs(std::sin(2.f * phase_));
    transform().setLocalScale({swell, swell, 1.f});
}
