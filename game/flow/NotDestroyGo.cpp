/*
 * Keeps one background music object alive across scene loads. `awake` goes through `Instance` to
 * learn which object is registered and destroys any other; `start` gives the source its clip and
 * plays it if the setting allows. `applyMusicSetting` follows later changes of the setting.
 */
#include "game/flow/NotDestroyGo.h"

#include "engine/core/Runtime.h"
#include "game/flow/Settings.h"

void NotDestroyGo::describe(engine::Schema<NotDestroyGo>& s) {
    s.field("bgm", &NotDestroyGo::bgm);
}

NotDestroyGo* NotDestroyGo::Instance() {
    if (!instance) {
        NotDestroyGo* found = engine::runtime().findObjectOfType<NotDestroyGo>();
        if (!found)
            found = &engine::runtime().createObject("NotDestroyGo").addComponent<NotDestroyGo>();
        instance = engine::Ref<NotDestroyGo>(found);
    }
    return instance.get();
}

void NotDestroyGo::awake() {
    NotDestroyGo* registered = Instance();
    if (registered && registered != this) {
        engine::runtime().destroy(gameObject());
        return;
    }
    engine::runtime().dontDestroyOnLoad(gameObject());
}

void NotDestroyGo::start() {
    audioSource = engine::Ref<engine::AudioSource>(getComponent<engine::AudioSource>());
    if (engine::AudioSource* source = audioSource.get()) {
        source->clip = bgm;
        if (GameSettings::musicOn()) source->play();
    }
}

void NotDestroyGo::applyMusicSetting() {
    // Uses `instance`, not `Instance()`, so that changing the setting where no music exists does
    // not create an object.
    NotDestroyGo* music = instance.get();
    engine::AudioSource* source = music ? music->audioSource.get() : nullptr;
    if (!source) return;
    const bool on = GameSettings::musicOn();
    // The `isPlaying` tests leave the music alone when it already matches the setting.
    if (on && !source->isPlaying()) source->play();
    if (!on && source->isPlaying()) source->stop();
}
