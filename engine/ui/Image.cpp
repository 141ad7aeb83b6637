/*
 * Keeps an image's drawn fraction in range, both when set by code and when authored in content.
 */
#include "engine/ui/Image.h"

namespace engine {

void Image::setFillAmount(float amount) {
    // The negated comparison is what catches NaN, as `amount > 0` is false for it.
    fillAmount_ = !(amount > 0.f) ? 0.f : amount > 1.f ? 1.f : amount;
}

void Image::describe(Schema<Image>& s) {
    describeGraphic(s);
    s.field("sprite", &Image::sprite);
    s.field("fillMethod", &Image::fillMethod)
        .names({"none", "horizontal", "vertical", "radial360"});
    s.field("fillAmount", &Image::fillAmount_).range(0, 1);
    s.check([](const Image& image, std::vector<std::string>& problems) {
        if (!(image.fillAmount_ >= 0.f && image.fillAmount_ <= 1.f))
            problems.push_back("fillAmount must be within 0..1");
    });
}

}  // namespace engine
