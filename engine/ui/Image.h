#pragma once
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

/// How a partly filled image is cut.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

/// A picture on a canvas: a sprite tinted by `color`, optionally only partly filled.
class Image : public Graphic {
  public:
    /// Null draws a plain rectangle of `color`.
    std::shared_ptr<const Sprite> sprite;
    FillMethod fillMethod = FillMethod::None;

    /// Drawn fraction of the image, always within 0..1.
    float fillAmount() const { return fillAmount_; }
    /// Sets the drawn fraction, clamped to 0..1 (NaN counts as 0).
    void setFillAmount(float amount);

    /// The authored fields (and their content checks) of this type.
    static void describe(Schema<Image>& s);

  private:
    float fillAmount_ = 1.f;
};

}  // namespace engine
