/*
 * Clicks through the settings window in a running game world and checks what each control leaves
 * behind: the stored integer, the text on the label and the state of the audio. The fixture's
 * helpers build on one another: openFromMenu enters scene 1 and opens the panel, and press clicks
 * a control below kWindow, so the window has to be open before the first press.
 */
#include <gtest/gtest.h>

#include "engine/media/AudioMixer.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Text.h"
#include "game/flow/NotDestroyGo.h"
#include "game/flow/Settings.h"
#include "tests/flow/FlowWorld.h"

namespace {

struct Settings : ::testing::Test {
    test::FlowWorld w;
    Settings() { w.rt().store().setInt("HasBeenShowChestPanel", 1); }
    // Reads -1 for a key that was not written, so a stored 0 (switched off) cannot be mistaken for
    // an absent value.
    int stored(const char* key) { return w.rt().store().getInt(key, -1); }
    std::string text(const std::string& path) {
        return w.at(path).getComponent<engine::Text>()->text;
    }
    // Looks the source up anew on each call, so no reference is held across a scene change. The
    // tests that use it enter scene 0 and wait for scene 1 first.
    engine::AudioSource& music() {
        return *w.rt().findObjectOfType<NotDestroyGo>()->getComponent<engine::AudioSource>();
    }
    void openFromMenu() {
        w.enter(1);
        w.click("Canvas/SettingsButton");
        ASSERT_TRUE(w.at("Canvas/Settings/Panel").activeSelf());
    }
    static constexpr const char* kWindow = "Canvas/Settings/Panel/Window/";
    void press(const std::string& control) { w.click(kWindow + control); }
};

TEST_F(Settings, StoredSensitivityIsReadWithinItsRange) {
    const std::pair<int, int> cases[] = {{100, 100}, {50, 50}, {200, 200}, {10, 50}, {999, 200}};
    // Has to come before the loop, which writes the key: an absent key reads as 100.
    EXPECT_EQ(GameSettings::aimSensitivity(), 100) << "absent";
    for (auto [value, read] : cases) {
        w.rt().store().setInt("AimSensitivity", value);
        EXPECT_EQ(GameSettings::aimSensitivity(), read) << value;
    }
}

TEST_F(Settings, TheSensitivityButtonsStepWithinHalfToTwice) {
    openFromMenu();
    EXPECT_EQ(text(std::string(kWindow) + "SensitivityValue"), "100%");
    // Only the end of each run is checked, 200 after fifteen presses up and 50 after twenty down,
    // so the size of one step is not pinned here.
    for (int i = 0; i < 15; ++i) press("SensitivityUp");
    EXPECT_EQ(stored("AimSensitivity"), 200);
    EXPECT_EQ(text(std::string(kWindow) + "SensitivityValue"), "200%");
    for (int i = 0; i < 20; ++i) press("SensitivityDown");
    EXPECT_EQ(stored("AimSensitivity"), 50);
    press("FireButton");
    EXPECT_EQ(stored("FireButton"), 1);
    EXPECT_EQ(text(std::string(kWindow) + "FireButton/Label"), "按钮开火");
    press("CloseButton");
    EXPECT_FALSE(w.at("Canvas/Settings/Panel").activeSelf());
}

TEST_F(Settings, MusicOffStopsThePlayingMusicAtOnceAndOnStartsItAgain) {
    w.enter(0);
    ASSERT_TRUE(w.waitForScene(1));
    ASSERT_TRUE(music().isPlaying());
    openFromMenu();
    press("MusicButton");
    EXPECT_EQ(stored("MusicOn"), 0);
    EXPECT_FALSE(music().isPlaying()) << "stopped in the frame of the press";
    // The newest mixer record must be the stop itself, so the press may not record another sound
    // after it.
    EXPECT_EQ(w.rt().service<engine::AudioMixer>()->records().back().kind,
              engine::AudioRecord::Kind::Stop);
    EXPECT_EQ(text(std::string(kWindow) + "MusicButton/Label"), "关");
    w.enter(2);  // a scene change does not bring it back
    EXPECT_FALSE(music().isPlaying());
    openFromMenu();
    press("MusicButton");
    EXPECT_TRUE(music().isPlaying());
}

TEST_F(Settings, SoundOffSilencesEveryEffectSourceButNotTheMusic) {
    w.enter(0);
    ASSERT_TRUE(w.waitForScene(1));
    w.enter(2);
    w.tap();
    w.click("Canvas/PausePanel/PauseButton");
    // The window has the same path in scene 2 as in the menu, so press works unchanged from the
    // pause panel.
    w.click("Canvas/PausePanel/Overlay/Window/SettingsButton");
    press("SoundButton");
    EXPECT_EQ(stored("SoundOn"), 0);
    auto& mixer = *w.rt().service<engine::AudioMixer>();
    auto& effects = *w.at("Sound").getComponent<engine::AudioSource>();
    auto& spawned = w.create("Explosion").addComponent<engine::AudioSource>();
    EXPECT_TRUE(mixer.silenced(effects));
    EXPECT_TRUE(mixer.silenced(spawned)) << "a source made later obeys it too";
    EXPECT_EQ(mixer.volumeOf(spawned), 0.f);
    EXPECT_FALSE(mixer.silenced(music()));
    // The second press has to restore both the source that existed before the switch and the one
    // created while it was off.
    press("SoundButton");
    EXPECT_FALSE(mixer.silenced(effects));
    EXPECT_EQ(mixer.volumeOf(spawned), 1.f);
}

}  // namespace
