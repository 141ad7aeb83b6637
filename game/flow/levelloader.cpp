#include "game/flow/detail/levelloader.h"

#include "engine/core/Runtime.h"
#include "engine/platform/Application.h"
#include "game/campaign/Progression.h"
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
    engine::log().error("强制设置帧率为120");
}

void levelloader::TapToStart() {
    if (AdEmpty* facade = AdEmpty::Instance.get()) facade->ADShowNative(true);
    if (Loading) Loading->setActive(true);
    engine::scenes().load(
        playableLevel(levelToStart(engine::store().getInt(kLevelKey, kFirstLevel))));
}

void levelloader::PrivacyPolicy() {}

void levelloader::MoreGame() {}
