#pragma once
#include <cstdint>

/// Which component moves a character: a character mover pushed by displacements, or a
/// navigation agent that finds its own paths.
enum class AIControllerType : std::int32_t {
    CharacterController = 0,
    NavmeshAgent = 1,
};
