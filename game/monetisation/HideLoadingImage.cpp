#include "game/monetisation/detail/HideLoadingImage.h"

#include "engine/ui/Image.h"
#include "game/monetisation/AdEmpty.h"

void HideLoadingImage::describe(engine::Schema<HideLoadingImage>& s) {
    s.field("hideColor", &HideLoadingImage::hideColor);
    s.field("showColor", &HideLoadingImage::showColor);
}

// The menu's loading picture is shown only in the frame before the level loads, too late for a
// start step: it is tinted as soon as it first becomes active as well.
void HideLoadingImage::awake() {
    tint();
}

void HideLoadingImage::start() {
    tint();
}

void HideLoadingImage::tint() {
    const bool mi = AdEmpty::CurrentPlatform() == AdEmpty::platformName::MI;
    if (auto* image = getComponent<engine::Image>()) image->color = mi ? hideColor : showColor;
}
