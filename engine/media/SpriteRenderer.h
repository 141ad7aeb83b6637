#pragma once
#include <memory>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/Sprite.h"

namespace engine {

/// Draws a sprite in the world, on the object's XY plane, tinted by `color`.
class SpriteRenderer : public Component {
  public:
    /// Null draws nothing.
    std::shared_ptr<const Sprite> sprite;
    Color color{1.f, 1.f, 1.f, 1.f};
    /// Mirror the picture left to right / top to bottom.
    bool flipX = false;
    bool flipY = false;
    /// Among overlapping sprites, higher orders draw on top.
    int sortingOrder = 0;

    /// Joins and leaves the runtime's list of the drawn ones.
    void onEnable() override;
    void onDisable() override;

    static void describe(Schema<SpriteRenderer>& s) {
        s.field("sprite", &SpriteRenderer::sprite);
        s.field("color", &SpriteRenderer::color);
        s.field("flipX", &SpriteRenderer::flipX);
        s.field("flipY", &SpriteRenderer::flipY);
        s.field("sortingOrder", &SpriteRenderer::sortingOrder);
        s.disallowMultiple();
    }
};

}  // namespace engine
