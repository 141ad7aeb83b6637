#include "game/monetisation/Module.h"

#include "engine/content/Schema.h"
#include "game/monetisation/ADButton.h"
#include "game/monetisation/AdEmpty.h"
#include "game/monetisation/AdRequestButton.h"

void registerMonetisationComponents(engine::Registry& r) {
    engine::registerComponent<AdEmpty>(r, "AdEmpty");
    engine::registerComponent<ADButton>(r, "ADButton");
    engine::registerComponent<AdRequestButton>(r, "AdRequestButton");
}

void resetMonetisationState() {
    AdEmpty::Instance.reset();
    AdEmpty::platform = AdEmpty::platformName::VIVO;
    AdEmpty::platformDetected = false;
}
