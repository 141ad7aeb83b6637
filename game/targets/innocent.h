#pragma once
#include "engine/core/Component.h"

/// A bystander who must not be shot. The level state reads `isinnokill` to start the loss.
class innocent : public engine::Component {
public:
    static inline bool isinnokill = false;
};
