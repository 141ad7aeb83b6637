#pragma once

namespace engine {
class Runtime;
}

/// Store keys of the player's settings.
inline constexpr const char* kAimSensitivityKey = "AimSensitivity";
inline constexpr const char* kMusicOnKey = "MusicOn";
inline constexpr const char* kSoundOnKey = "SoundOn";
inline constexpr const char* kFireButtonKey = "FireButton";

/// The player's settings, read from the store each time so that a change applies at once.
struct GameSettings {
    static constexpr int kMinSensitivity = 50;
    static constexpr int kMaxSensitivity = 200;
    static constexpr int kDefaultSensitivity = 100;
    static constexpr int kSensitivityStep = 10;

    /// Aim sensitivity in percent, 50..200 (a stored value outside is brought inside).
    static int aimSensitivity();
    /// The factor a drag is multiplied by before the aiming cone's limits (1 by default).
    static float aimFactor();
    /// Music and sound effects play (default on).
    static bool musicOn();
    static bool soundOn();
    /// The rifle fires from an on-screen button and lifting the finger cancels (default off:
    /// lifting fires).
    static bool fireButton();

    /// Stores the sensitivity, kept within 50..200.
    static void setAimSensitivity(int percent);
    /// Stores the music setting and starts or stops the playing music at once.
    static void setMusicOn(bool on);
    /// Stores the sound setting; every effect's source obeys it from this frame.
    static void setSoundOn(bool on);
    /// Stores the firing choice.
    static void setFireButton(bool on);
};

/// Makes `runtime`'s audio obey the music and sound settings: the music object's source is
/// silenced while music is off, every other source while sound is off.
void configureAudioSettings(engine::Runtime& runtime);
