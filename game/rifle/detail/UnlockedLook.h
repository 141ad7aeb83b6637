#pragma once
#include <string>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

/// A part of the rifle that takes another colour once its skin is unlocked: while the stored
/// integer under `key` is 1 (the key of the menu's unlock button), the mesh renderer on the
/// same object shows `color`, otherwise the colour it was authored with.
class UnlockedLook : public engine::Component {
  public:
    /// The store key of the unlock.
    std::string key;
    /// The part's colour while unlocked.
    engine::Color color{0.9f, 0.7f, 0.25f, 1.f};

    /// Keeps the authored colour, then looks at the store.
    void awake() override;
    /// Follows the store, so that an unlock made during play shows at once.
    void update() override;

    static void describe(engine::Schema<UnlockedLook>& s);

  private:
    engine::Color authored_{1.f};
    bool seen_ = false;
};
