/*
 * Makes the monetisation components known to the registry by name and puts their class-wide state
 * back to its starting values.
 */
#include "game/monetisation/Module.h"

#include "engine/content/Schema.h"
#include "game/monetisation/ADButton.h"
#include "game/monetisation/AdEmpty.h"
#include "game/monetisation/ExtraInfoModule.h"
#include "game/monetisation/MenuAdPage.h"
#include "game/monetisation/ZJKPanel.h"
#include "game/monetisation/detail/AdRequestButton.h"
#include "game/monetisation/detail/ChestShake.h"
#include "game/monetisation/detail/GameOver.h"
#include "game/monetisation/detail/HideLoadingImage.h"
#include "game/monetisation/detail/ShowInGameIcon.h"
#include "game/monetisation/detail/plat.h"

// The strings are lookup keys, not just labels: `AdRequestButton` searches the registry for
// "AdEmpty", and under another name its check would find no facade and report no problem.
void registerMonetisationComponents(engine::Registry& r) {
    engine::registerComponent<AdEmpty>(r, "AdEmpty");
    engine::registerComponent<ADButton>(r, "ADButton");
    engine::registerComponent<AdRequestButton>(r, "AdRequestButton");
    engine::registerComponent<ChestShake>(r, "ChestShake");
    engine::registerComponent<ZJKPanel>(r, "ZJKPanel");
    engine::registerComponent<ExtraInfoModule>(r, "ExtraInfoModule");
    engine::registerComponent<ExtraInfoOpener>(r, "ExtraInfoOpener");
    engine::registerComponent<plat>(r, "plat");
    engine::registerComponent<MenuAdPage>(r, "MenuAdPage");
    engine::registerComponent<ShowInGameIcon>(r, "ShowInGameIcon");
    engine::registerComponent<GameOver>(r, "GameOver");
    engine::registerComponent<HideLoadingImage>(r, "HideLoadingImage");
}

// A friend of `AdEmpty`, because `platform` and `platformDetected` are private there. The two are
// reset together, so the flag does not claim a detection for the default value.
void resetMonetisationState() {
    AdEmpty::Instance.reset();
    AdEmpty::platform = AdEmpty::platformName::VIVO;
    AdEmpty::platformDetected = false;
    ExtraInfoModule::instance.reset();
    MenuAdPage::instance.reset();
}
