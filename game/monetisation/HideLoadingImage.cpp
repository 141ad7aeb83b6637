#include "game/monetisation/HideLoadingImage.h"

#include "engine/ui/Image.h"
#include "game/monetisation/AdEmpty.h"

void HideLoadingImage::describe(engine::Schema<HideLoadingImage>& s) {
    s.field("hideColor", &HideLoadingImage::hideColor);
    s.field("showColor", &HideLoadingImage::showColor);
}

void HideLoadingImage::start() {
    const bool mi = AdEmpty::CurrentPlatform() == AdEmpty::platformName::MI;
    if (auto* image = getComponent<engine::Image>()) image->color = mi ? hideColor : showColor;
}
