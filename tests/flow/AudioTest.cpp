/*
 * Plays through real scenes and reads the mixer's list of started clips to check that the music
 * runs on across scene loads and that effects share one source. The static references to the music
 * and effects players matter here: the first music object outlives its scene, while the effects
 * player is gone once its scene is replaced.
 */
#include <gtest/gtest.h>

#include "game/flow/NotDestroyGo.h"
#include "game/flow/bulletcounter.h"
#include "game/flow/sfx.h"
#include "tests/flow/FlowWorld.h"

namespace {

int countOf(const std::vector<std::string>& v, const std::string& s) {
    return int(std::count(v.begin(), v.end(), s));
}

TEST(Audio, MusicStartsOnceAndSurvivesEveryScene) {
    test::FlowWorld w;
    w.enter(0);
    ASSERT_TRUE(w.waitForScene(1));
    // The reference turns false when its object is destroyed, so testing it later shows that this
    // very object survived and not a copy.
    engine::Ref<NotDestroyGo> music(NotDestroyGo::Instance());
    ASSERT_TRUE(music);
    w.click("Canvas/StartButton");
    ASSERT_TRUE(w.waitForScene(2));
    // The retry reloads the level, so the component is looked up again afterwards instead of being
    // kept.
    w.at("Level").getComponent<bulletcounter>()->retry();
    w.step(2);
    w.at("Level").getComponent<bulletcounter>()->BackToMain();
    ASSERT_TRUE(w.waitForScene(0));  // the boot scene brings a second music object
    ASSERT_TRUE(w.waitForScene(1));
    EXPECT_TRUE(music) << "the first music object lives on";
    EXPECT_EQ(w.rt().findObjectsOfType<NotDestroyGo>().size(), 1u) << "the copy removed itself";
    EXPECT_EQ(countOf(w.clips(), "music"), 1) << "the music never restarted";
    EXPECT_TRUE(music->getComponent<engine::AudioSource>()->isPlaying());
}

TEST(Audio, EffectsShareOneSourceSoANewOneCutsTheOldAndTheFirstPlayerRegisters) {
    test::FlowWorld w;
    w.enter(2);
    ASSERT_TRUE(sfx::instance);
    EXPECT_EQ(sfx::instance.get(), w.at("Sound").getComponent<sfx>());
    sfx::instance->snipershoot();
    sfx::instance->enemeydamage();
    auto& source = *w.at("Sound").getComponent<engine::AudioSource>();
    // The source reports the later clip as the playing one, while the mixer's list still holds
    // both starts in order.
    EXPECT_EQ(source.playingClip()->name, "impact");
    EXPECT_EQ(w.clips(), (std::vector<std::string>{"shoot", "impact"}));
    // A second player in the same scene stays silent and unregistered.
    auto& other = w.create("Other");
    w.add<engine::AudioSource>(other);
    auto& second = w.add<sfx>(other);
    second.Source = engine::Ref<engine::AudioSource>(other.getComponent<engine::AudioSource>());
    // The step gives the second player its first frame, the moment at which it could have taken
    // over the static instance.
    w.step();
    EXPECT_EQ(sfx::instance.get(), w.at("Sound").getComponent<sfx>());
    // The player goes with its scene; calls meanwhile play nothing.
    w.rt().scenes().load(1);
    w.step();
    EXPECT_FALSE(sfx::instance);
}

}  // namespace
