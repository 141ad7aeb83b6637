/*
 * Reads and writes the player's settings in the store and keeps no copy of them. Effects are
 * silenced by a mixer callback that reads the store anew; music is covered by it too, and is also
 * started or stopped through `NotDestroyGo`.
 */
#include "game/flow/Settings.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/AudioSource.h"
#include "game/flow/NotDestroyGo.h"

namespace {
// An absent key counts as on, as does any value other than 0.
bool flag(const char* key) {
    return engine::store().getInt(key, 1) != 0;
}
}  // namespace

int GameSettings::aimSensitivity() {
    return std::clamp(engine::store().getInt(kAimSensitivityKey, kDefaultSensitivity),
                      kMinSensitivity, kMaxSensitivity);
}

float GameSettings::aimFactor() {
    return float(aimSensitivity()) / 100.f;
}

bool GameSettings::musicOn() {
    return flag(kMusicOnKey);
}

bool GameSettings::soundOn() {
    return flag(kSoundOnKey);
}

bool GameSettings::fireButton() {
    // Unlike `flag`, only a stored 1 counts as on.
    return engine::store().getInt(kFireButtonKey, 0) == 1;
}

void GameSettings::setAimSensitivity(int percent) {
    engine::store().setInt(kAimSensitivityKey,
                           std::clamp(percent, kMinSensitivity, kMaxSensitivity));
}

void GameSettings::setMusicOn(bool on) {
    engine::store().setInt(kMusicOnKey, on ? 1 : 0);
    // Must follow the write, because the call reads the setting back from the store.
    NotDestroyGo::applyMusicSetting();
}

void GameSettings::setSoundOn(bool on) {
    engine::store().setInt(kSoundOnKey, on ? 1 : 0);
}

void GameSettings::setFireButton(bool on) {
    engine::store().setInt(kFireButtonKey, on ? 1 : 0);
}

void configureAudioSettings(engine::Runtime& runtime) {
    auto* mixer = runtime.service<engine::AudioMixer>();
    if (!mixer) return;
    engine::Store& store = runtime.store();
    // The callback holds the store by reference, so the store must outlive it.
    mixer->setSilencer([&store](const engine::AudioSource& source) {
        // A `NotDestroyGo` on the source's own object is what marks it as music.
        const bool music = source.gameObject().getComponent<NotDestroyGo>() != nullptr;
        return store.getInt(music ? kMusicOnKey : kSoundOnKey, 1) == 0;
    });
}
