/*
 * Plays short clips through the SDL output and checks which channels sound for a source, how loud
 * and for how long. The fixture loads the clips and opens one output per test; the tests drive it
 * by source number and read its state back. The last test hands the output to a world's mixer, so
 * the same state is reached from an AudioSource.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/backend/detail/SdlAudio.h"
#include "engine/media/AudioClipAsset.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/AudioSource.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

// Turns a failed load into an exception carrying the loader's message, so the fixture never holds
// a null clip.
std::shared_ptr<const AudioClip> load(const std::filesystem::path& file) {
    std::string error;
    auto clip = loadAudioClip(file, error);
    if (!clip) throw std::runtime_error(error);
    return clip;
}

void sleepFor(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

/// The real SDL2_mixer output on SDL's silent driver, which still plays in real time.
struct SdlAudioTest : ::testing::Test {
    std::shared_ptr<const AudioClip> music = load(test::World::contentDir() / "audio/music.ogg");
    std::shared_ptr<const AudioClip> shoot = load(test::World::contentDir() / "audio/shoot.ogg");
    std::shared_ptr<const AudioClip> beep = load(test::World::fixturesDir() / "audio/beep.wav");
    std::unique_ptr<SdlAudio> out;

    SdlAudioTest() {
        // Has to come before open, since SDL reads the variable when audio starts; the 1 replaces
        // a value already set.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        out = SdlAudio::open(error);
        if (!out) throw std::runtime_error(error);
    }
    void play(std::uint64_t source, const std::shared_ptr<const AudioClip>& clip,
              bool oneShot = false, bool loop = false, float volume = 1.f, float pitch = 1.f) {
        out->play({source, clip, volume, pitch, loop, oneShot});
    }
};

TEST(SdlAudio, WithoutASoundDeviceItOpensSDLsSilentDriver) {
    if (std::filesystem::exists("/dev/snd") || std::getenv("PULSE_SERVER"))
        GTEST_SKIP() << "this machine can play sound";
    // A fixture run earlier in this process may have left the variable set, and then SDL would be
    // told its driver instead of falling back to it.
    unsetenv("SDL_AUDIODRIVER");
    std::string error;
    auto out = SdlAudio::open(error);
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(out->driver(), "dummy");
}

TEST_F(SdlAudioTest, UsesTheDriverItWasToldAndOnlyOneOpensAtATime) {
    EXPECT_EQ(out->driver(), "dummy");
    std::string error;
    EXPECT_FALSE(SdlAudio::open(error));
    EXPECT_NE(error.find("already open"), std::string::npos);
}

TEST_F(SdlAudioTest, ANewClipOnASourceCutsTheOneBeforeOnItsOneChannel) {
    play(1, music);
    EXPECT_EQ(out->playingClip(1), music.get());
    play(1, shoot);
    EXPECT_EQ(out->playingClip(1), shoot.get());
    EXPECT_EQ(out->soundingChannels(1), 1);
    play(2, music);
    EXPECT_EQ(out->soundingChannels(1), 1) << "another source plays beside it";
    EXPECT_EQ(out->soundingChannels(2), 1);
    out->stop(1);
    EXPECT_EQ(out->soundingChannels(1), 0);
    EXPECT_EQ(out->playingClip(1), nullptr);
    EXPECT_EQ(out->playingClip(2), music.get());
}

TEST_F(SdlAudioTest, OneShotsPlayBesideTheOwnClipAndAStopSilencesBoth) {
    // Twenty sources take a channel each first, so the two one-shots on source 1 need further
    // ones: its own clip plus two makes 3.
    for (int source = 1; source <= 20; ++source) play(std::uint64_t(source), music);
    play(1, shoot, true);
    play(1, beep, true);
    EXPECT_EQ(out->soundingChannels(1), 3) << "channels grow when all are busy";
    play(1, shoot);
    EXPECT_EQ(out->soundingChannels(1), 3) << "the next play cuts only the own clip";
    EXPECT_EQ(out->playingClip(1), shoot.get());
    out->stop(1);
    EXPECT_EQ(out->soundingChannels(1), 0);
    EXPECT_EQ(out->soundingChannels(20), 1);
}

TEST_F(SdlAudioTest, LoopsPlayOnPastTheirEndPitchShortensAndVolumeFollows) {
    play(1, beep, false, true);               // 0.25 s, looping
    play(2, beep);                            // 0.25 s
    play(3, shoot, false, false, 0.5f, 1.f);  // 0.5 s
    play(4, shoot, false, false, 1.f, 2.f);   // 0.25 s at twice the speed
    // Half of SDL_mixer's full volume of 128.
    EXPECT_EQ(out->channelVolume(3), 64);
    out->setVolume(3, 0.f);
    EXPECT_EQ(out->channelVolume(3), 0);
    // After 0.4 s the 0.25 s clips on sources 2 and 4 are over, while the 0.5 s clip on 3 has 0.1
    // s left.
    sleepFor(0.4);
    EXPECT_EQ(out->soundingChannels(1), 1);
    EXPECT_EQ(out->soundingChannels(2), 0);
    EXPECT_EQ(out->soundingChannels(3), 1) << "a muted clip still plays";
    EXPECT_EQ(out->soundingChannels(4), 0);
}

TEST_F(SdlAudioTest, AudioSourcesReachItThroughTheMixer) {
    test::World w;
    auto* mixer = w.rt().service<AudioMixer>();
    // The move below gives up the fixture's pointer, so the address is taken first to keep
    // querying the same output.
    SdlAudio* sdl = out.get();
    mixer->setOutput(std::move(out));
    GameObject& speaker = w.create("Speaker");
    AudioSource& source = w.add<AudioSource>(speaker);
    source.playOnAwake = false;
    source.clip = music;
    w.step();
    source.play();
    EXPECT_EQ(sdl->playingClip(source.id()), music.get());
    source.volume = 0.25f;
    w.step();
    // A quarter of 128, read after a step has passed the changed field on.
    EXPECT_EQ(sdl->channelVolume(source.id()), 32);
    source.setEnabled(false);
    EXPECT_EQ(sdl->soundingChannels(source.id()), 0);
}

}  // namespace
