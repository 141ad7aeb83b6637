/*
 * Connects the level flow to the engine: it registers the component types by name, passes the
 * audio setup on to the settings code and puts static state back for a fresh run. The three
 * functions do not call each other.
 */
#include "game/flow/Module.h"

#include "engine/content/Schema.h"
#include "game/flow/JieZou.h"
#include "game/flow/Leveinfo.h"
#include "game/flow/LevelMap.h"
#include "game/flow/LevelNumber.h"
#include "game/flow/LevelRecords.h"
#include "game/flow/LevelResult.h"
#include "game/flow/NotDestroyGo.h"
#include "game/flow/Settings.h"
#include "game/flow/SettingsPanel.h"
#include "game/flow/bulletcounter.h"
#include "game/flow/detail/info.h"
#include "game/flow/detail/levelloader.h"
#include "game/flow/enemeymoniter.h"
#include "game/flow/escapeline.h"
#include "game/flow/rescue.h"
#include "game/flow/sfx.h"

void registerFlowComponents(engine::Registry& r) {
    engine::registerComponent<levelloader>(r, "levelloader");
    engine::registerComponent<bulletcounter>(r, "bulletcounter");
    engine::registerComponent<enemeymoniter>(r, "enemeymoniter");
    engine::registerComponent<rescue>(r, "rescue");
    engine::registerComponent<escapeline>(r, "escapeline");
    engine::registerComponent<Leveinfo>(r, "Leveinfo");
    engine::registerComponent<info>(r, "info");
    engine::registerComponent<JieZou>(r, "JieZou");
    engine::registerComponent<sfx>(r, "sfx");
    engine::registerComponent<NotDestroyGo>(r, "NotDestroyGo");
    engine::registerComponent<LevelNumber>(r, "LevelNumber");
    engine::registerComponent<LevelResult>(r, "LevelResult");
    engine::registerComponent<LevelMap>(r, "LevelMap");
    engine::registerComponent<SettingsPanel>(r, "SettingsPanel");
}

// The runtime must already have its `AudioMixer` service, because `configureAudioSettings` returns
// without doing anything when there is none.
void configureFlowAudio(engine::Runtime& runtime) {
    configureAudioSettings(runtime);
}

// Static members outlive scene loads and runs in the same process, so values of the last run would
// otherwise carry over. A new static that must start afresh needs a line here.
void resetFlowState() {
    bulletcounter::ammoAmount = 0;
    bulletcounter::shoot = false;
    bulletcounter::ad = 1;
    // `LevelResult::update` records a win as soon as it reads `Won`, so an old value must not
    // remain.
    bulletcounter::outcome = LevelOutcome::Playing;
    bulletcounter::ammoGiven = 0;
    enemeymoniter::enemiesLeft = 0;
    enemeymoniter::iskilled = false;
    enemeymoniter::ad = 1;
    sfx::instance.reset();
    // With the reference empty, the next `Instance()` call searches for a music object again.
    NotDestroyGo::instance.reset();
    LevelResult::lastStars = 0;
    LevelEntry::fromMenu = false;
}
