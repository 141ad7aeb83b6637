/*
 * Drives an audio source through a small test world and checks what comes out in three places: the
 * mixer's list of play and stop records, the calls reaching an output, and the lines of the
 * runtime trace. The fixture puts one source on a child object. The tests play, stop, enable or
 * copy sources, move time on with `step` or `advance`, then compare. Clips are nothing but a name
 * and a length, so a sound's end is a matter of elapsed time and no audio is decoded.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/media/AudioMixer.h"
#include "engine/media/AudioSource.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

std::shared_ptr<const AudioClip> clip(const std::string& name, double length) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->length = length;
    return c;
}

/// Stands in for the window's mixer and remembers what it was told.
struct FakeOutput : AudioOutput {
    // One line of text per call, in order of arrival, so a test can compare a whole exchange at
    // once, including the calls that must not be there.
    std::vector<std::string> calls;
    void play(const AudioPlay& s) override {
        // Default stream formatting drops trailing zeros, so expected strings read "v0.5" and
        // "p1"; `std::to_string` would give "0.500000".
        std::ostringstream o;
        o << "play " << s.source << " " << s.clip->name << " v" << s.volume << " p" << s.pitch
          << (s.loop ? " loop" : "") << (s.oneShot ? " oneShot" : "");
        calls.push_back(o.str());
    }
    void stop(std::uint64_t source) override { calls.push_back("stop " + std::to_string(source)); }
    void setVolume(std::uint64_t source, float volume) override {
        std::ostringstream o;
        o << "volume " << source << " " << volume;
        calls.push_back(o.str());
    }
};

struct AudioSourceTest : ::testing::Test {
    // Declared first because the references below are initialised from it in order of declaration;
    // moving it down would use the world before it is built.
    test::World w;
    GameObject& level = w.create("Level");
    GameObject& speaker = w.create("Speaker", &level);
    AudioSource& source = w.add<AudioSource>(speaker);
    std::shared_ptr<const AudioClip> shoot = clip("shoot", 0.5);
    std::shared_ptr<const AudioClip> reload = clip("reload", 1.0);

    const std::vector<AudioRecord>& records() { return audio().records(); }
    // Joins the records into one string such as "play:shoot stop:reload", which checks order, kind
    // and clip together.
    std::string kinds() {
        std::string s;
        for (auto& r : records())
            s += (s.empty() ? "" : " ") +
                 std::string(r.kind == AudioRecord::Kind::Play ? "play:" : "stop:") + r.clip;
        return s;
    }
};

TEST_F(AudioSourceTest, APlayCutsTheOneBeforeAndEndsAfterTheClipLength) {
    source.clip = shoot;
    w.step(2);
    source.play();
    EXPECT_TRUE(source.isPlaying());
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records()[0].source, "Level/Speaker");
    EXPECT_EQ(records()[0].clip, "shoot");
    EXPECT_EQ(records()[0].frame, 2u);
    EXPECT_DOUBLE_EQ(records()[0].realTime, w.rt().time().realtimeSinceStartup());
    EXPECT_FALSE(records()[0].oneShot);

    // At 0.3 s the 0.5 s clip is still sounding, so the next play cuts it short. The records then
    // show two plays and no stop between them.
    w.advance(0.3);
    source.clip = nullptr;
    source.clip = reload;
    source.play();
    EXPECT_EQ(source.playingClip(), reload);
    // 0.9 s is past the whole length of the first clip but short of the 1.0 s of the second, so an
    // end time left over from the first play would show here. The next 0.2 s make 1.1 s and pass
    // the end.
    w.advance(0.9);
    EXPECT_TRUE(source.isPlaying()) << "the reload runs its own full length";
    w.advance(0.2);
    EXPECT_FALSE(source.isPlaying());
    source.stop();
    EXPECT_EQ(kinds(), "play:shoot play:reload") << "a stop of a silent source is no event";

    source.play();
    source.stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(kinds(), "play:shoot play:reload play:reload stop:reload");
    EXPECT_EQ(audio().clipsPlayed(), (std::vector<std::string>{"shoot", "reload", "reload"}));

    // The count stays at four: three plays and the one stop that cut a sound.
    source.clip = nullptr;
    source.play();
    EXPECT_EQ(records().size(), 4u) << "no clip, nothing to play";
}

TEST_F(AudioSourceTest, PlayingTimeIsRealTimeAtThePitchAndLoopsHoldOn) {
    source.clip = shoot;
    // With game time frozen, the only thing that can end the sound is real time: 0.45 s is short
    // of the clip's 0.5 s, 0.55 s is beyond it.
    w.rt().time().setTimeScale(0.f);
    source.play();
    w.advance(0.45);
    EXPECT_TRUE(source.isPlaying());
    w.advance(0.1);
    EXPECT_FALSE(source.isPlaying()) << "game time stands still, the sound does not";

    // At double pitch the 0.5 s clip lasts 0.25 s, which lies between the two checks at 0.2 s and
    // 0.3 s.
    source.pitch = 2.f;
    source.play();
    w.advance(0.2);
    EXPECT_TRUE(source.isPlaying());
    w.advance(0.1);
    EXPECT_FALSE(source.isPlaying()) << "twice the pitch, half the time";

    source.loop = true;
    source.play();
    // Ten seconds are forty rounds of 0.25 s, as the pitch is still 2. A looping source ends by
    // `stop`, not by its length.
    w.advance(10.0);
    EXPECT_TRUE(source.isPlaying());
    source.stop();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsAreRecordedAndPlayBesideTheOwnClip) {
    // The mixer takes ownership in the next line; the raw pointer is kept just to read the calls
    // and is good as long as the mixer holds this output.
    auto* out = new FakeOutput;
    audio().setOutput(std::unique_ptr<AudioOutput>(out));
    const std::string id = std::to_string(source.id());
    source.clip = reload;
    source.volume = 0.5f;
    source.play();
    // The one-shot's own scale multiplies the source's volume: 0.5 * 0.5 gives the 0.25 expected
    // below.
    source.playOneShot(shoot, 0.5f);
    source.clip = shoot;
    source.play();
    EXPECT_TRUE(records()[1].oneShot);
    EXPECT_FALSE(records()[2].oneShot);
    // An output gets no "stop" when a source plays again. It has to take a second play without
    // `oneShot` under the same id as the replacement of the first, and leave one-shots alone.
    EXPECT_EQ(out->calls, (std::vector<std::string>{"play " + id + " reload v0.5 p1",
                                                    "play " + id + " shoot v0.25 p1 oneShot",
                                                    "play " + id + " shoot v0.5 p1"}))
        << "the second play replaces the first; nothing stops the one-shot";

    out->calls.clear();
    w.step();
    EXPECT_TRUE(out->calls.empty()) << "nothing changed, nothing to tell";
    // Volume changes reach the output at a step, and as the value to be heard: muting sends 0, and
    // the 2 set after unmuting arrives limited to 1.
    source.mute = true;
    w.step();
    source.mute = false;
    source.volume = 2.f;
    w.step();
    EXPECT_EQ(out->calls, (std::vector<std::string>{"volume " + id + " 0", "volume " + id + " 1"}));

    out->calls.clear();
    // The clip of 0.5 s runs out during this second. The list staying empty also shows that a
    // natural end sends the output no "stop".
    w.advance(1.0);
    source.volume = 0.1f;
    w.step();
    EXPECT_TRUE(out->calls.empty()) << "an ended sound takes no more volume changes";
    source.play();
    source.stop();
    EXPECT_EQ(out->calls.back(), "stop " + id);
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysAtTheFirstEnableInAnActiveObject) {
    GameObject& music = w.create("Music");
    // Deactivated before the source is added, so the clip and flags can be set before the first
    // enable, when play on awake reads them.
    music.setActive(false);
    AudioSource& bgm = w.add<AudioSource>(music);
    bgm.clip = reload;
    bgm.loop = true;
    GameObject& quiet = w.create("Quiet");
    quiet.setActive(false);
    AudioSource& silent = w.add<AudioSource>(quiet);
    silent.clip = shoot;
    silent.playOnAwake = false;
    EXPECT_TRUE(records().empty()) << "an inactive object plays nothing";

    music.setActive(true);
    quiet.setActive(true);
    EXPECT_EQ(kinds(), "play:reload");
    EXPECT_EQ(records()[0].source, "Music");
    EXPECT_TRUE(bgm.isPlaying());

    music.setActive(false);
    EXPECT_FALSE(bgm.isPlaying());
    EXPECT_EQ(kinds(), "play:reload stop:reload") << "deactivating silences the source";
    bgm.play();
    EXPECT_EQ(records().size(), 2u) << "a source on an inactive object cannot play";
    // Neither the object's second activation nor switching the component off and on brings another
    // play; the one automatic play was used up above.
    music.setActive(true);
    bgm.setEnabled(false);
    bgm.setEnabled(true);
    EXPECT_EQ(records().size(), 2u) << "only the first enable plays on awake";

    // The clip loops, so the sound cannot have ended by itself before the destroy, and the last
    // stop must come from the destruction.
    bgm.play();
    w.rt().destroy(music);
    w.step();
    EXPECT_EQ(kinds(), "play:reload stop:reload play:reload stop:reload")
        << "a destroyed source falls silent";
}

TEST_F(AudioSourceTest, EveryPlayWritesOneAudioTraceLine) {
    std::ostringstream trace;
    w.rt().trace().open(&trace);
    source.clip = shoot;
    // Three frames of 1/120 s give the 0.025 s expected in both time fields.
    w.step(3);
    source.play();
    source.playOneShot(reload);
    source.stop();
    // Detaches the trace before the test ends: the stream is local and goes away before the
    // fixture's world does.
    w.rt().trace().open(nullptr);

    std::vector<std::string> lines;
    std::istringstream in(trace.str());
    for (std::string line; std::getline(in, line);)
        if (nlohmann::json::parse(line)["ev"] == "audio") lines.push_back(line);
    // Two plays and one stop ran, so two lines also means that a stop writes no "audio" line.
    ASSERT_EQ(lines.size(), 2u) << trace.str();
    // Compared as raw text and not as parsed JSON, which also fixes the order of the fields and
    // the way numbers are written.
    EXPECT_EQ(lines[0], R"({"frame":3,"t":0.025,"rt":0.025,"ev":"audio","source":"Level/Speaker",)"
                        R"("clip":"shoot"})");
    EXPECT_EQ(nlohmann::json::parse(lines[1])["clip"], "reload") << "one-shots are traced too";
}

}  // namespace

// Play on awake happens once per source, and a copy inherits whether it has happened. Copying an
// effect that has already sounded must not double the sound, while a copy of a hidden template
// still has its first play ahead. No step runs between showing and copying, so the state must be
// right at once.
TEST_F(AudioSourceTest, ACopyOfAShownSourcePlaysNotAgainButACopyOfAHiddenOneDoes) {
    // An effect hidden at creation, then shown and copied in the same step, as an explosion is.
    GameObject& effect = w.create("Effect");
    effect.setActive(false);
    AudioSource& bang = w.add<AudioSource>(effect);
    bang.clip = reload;
    GameObject& template_ = w.create("Template");
    template_.setActive(false);
    w.add<AudioSource>(template_).clip = shoot;

    effect.setActive(true);
    w.rt().instantiate(effect);
    EXPECT_EQ(kinds(), "play:reload") << "one play for the shown effect and its copy";
    // The copy starts out inactive like its template, so it is this activation that makes it
    // sound.
    w.rt().instantiate(template_).setActive(true);
    EXPECT_EQ(kinds(), "play:reload play:shoot") << "a copy of a source never woken plays";
}
