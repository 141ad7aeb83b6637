/*
 * Asks for the menu scene as soon as the component starts. The authored fields are described to
 * the schema but take no part in the choice: the target is the constant `kMenuScene`, not
 * `NextSceneToload`.
 */
#include "game/campaign/AdManager.h"

#include "engine/core/Runtime.h"
#include "game/campaign/Progression.h"

void AdManager::describe(engine::Schema<AdManager>& s) {
    s.field("NextSceneToload", &AdManager::NextSceneToload).header("Next Scene To Load");
    s.field("timetoload", &AdManager::timetoload);
    s.field("AllCommonUrl", &AdManager::AllCommonUrl).header("XML Url");
    s.field("IsPortrait", &AdManager::IsPortrait);
    s.field("IsMenuLoaded", &AdManager::IsMenuLoaded);
    s.field("IconLoaded", &AdManager::IconLoaded);
    s.field("channelName", &AdManager::channelName).names({"Default"});
}

void AdManager::start() {
    engine::scenes().load(kMenuScene);
}
