#pragma once
#include <cstdint>

/// What a character does when nobody is near: walk its way points or roam at random.
enum class AIBehaviourType : std::int32_t {
    PATROL = 0,
    WANDER = 1,
};
