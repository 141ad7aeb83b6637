#pragma once
#include <type_traits>

#include "engine/core/GameObject.h"

/// What a component does with a bullet that enters it. Each target type declares its own as
/// `static constexpr BulletReaction bulletReaction`; the hit rules and the aiming bot read it.
enum class BulletReaction {
    Ignores,  ///< the bullet flies on and nothing happens
    Breaks,   ///< the bullet breaks it and flies on, and that is all (a box)
    SetsOff,  ///< the bullet flies on and sets off what it holds (a rope is cut, its load falls)
    Stops,    ///< the bullet stops in it (a person is hit, a barrel goes off)
};

/// The reaction of the components on `o` to a bullet: the strongest any of them declares, or
/// `Ignores` when none declares one.
BulletReaction bulletReactionOf(const engine::GameObject& o);

/// Makes the reaction declared by `T` known to `bulletReactionOf`; once per type.
template <class T>
void declareBulletReaction();

namespace detail {
void noteBulletReaction(bool (*carries)(const engine::GameObject&), BulletReaction reaction);
}  // namespace detail

template <class T>
void declareBulletReaction() {
    static_assert(std::is_same_v<decltype(T::bulletReaction), const BulletReaction>,
                  "a target type declares static constexpr BulletReaction bulletReaction");
    detail::noteBulletReaction(
        [](const engine::GameObject& o) { return o.getComponent<T>() != nullptr; },
        T::bulletReaction);
}
