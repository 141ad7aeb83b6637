#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"

/// Writes the level's number ("第 1 关" in the first level) into the text on its object.
class LevelNumber : public engine::Component {
  public:
    static void describe(engine::Schema<LevelNumber>& s);
    void awake() override;
};
