/*
 * Leads from the menu into a level. TapToStart() turns the stored progress into a level number and
 * hands it to enterLevelFromMenu(), which other menu code can call with a number of its own.
 */
#include "game/flow/detail/levelloader.h"

#include "engine/core/Runtime.h"
#include "engine/platform/Application.h"
#include "game/campaign/Progression.h"
#include "game/flow/LevelRecords.h"
#include "game/monetisation/AdEmpty.h"

void levelloader::describe(engine::Schema<levelloader>& s) {
    s.field("Loading", &levelloader::Loading).required();
    s.method("TapToStart", &levelloader::TapToStart);
    s.method("PrivacyPolicy", &levelloader::PrivacyPolicy);
    s.method("MoreGame", &levelloader::MoreGame);
}

void levelloader::awake() {
    engine::app().setTargetFrameRate(120);
    engine::app().setVSyncCount(-1);
    // The game reports this success at error level; the console shows it as what it is.
    engine::log().write(engine::LogLevel::Error, "强制设置帧率为120", engine::LogLevel::Info);
}

void enterLevelFromMenu(engine::GameObject* loading, int level) {
    if (AdEmpty* facade = AdEmpty::Instance.get()) facade->ADShowNative(true);
    if (loading) loading->setActive(true);
    // Set before the load is requested, so that code running in the new scene already finds it.
    LevelEntry::fromMenu = true;
    engine::scenes().load(playableLevel(level));
}

void levelloader::TapToStart() {
    // With nothing stored yet, as on a first run, the lookup falls back to kFirstLevel.
    enterLevelFromMenu(Loading.get(), levelToStart(engine::store().getInt(kLevelKey, kFirstLevel)));
}

void levelloader::PrivacyPolicy() {}

void levelloader::MoreGame() {}
