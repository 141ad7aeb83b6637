/*
 * Checks what is learned about a sound file without playing it: length, channels, sample rate and
 * bits per sample. Some tests call readAudioInfo on bytes held in memory, while others go through
 * content().asset in a World, which adds the lookup by name, the sharing of loaded clips and the
 * list of content errors. Small WAV files are put together chunk by chunk with the helpers in
 * Wav.h, and the Ogg tests use the game's own clips, whole or damaged. Tests that write files use
 * a temporary folder carrying the process id.
 */
#include <gtest/gtest.h>

#include <sndfile.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/content/Content.h"
#include "engine/media/AudioClipAsset.h"
#include "tests/media/Wav.h"
#include "tests/support/Files.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

TEST(AudioClipTest, TheFixtureClipLoadsAsAnAsset) {
    test::World w;
    auto clip = content().asset<AudioClip>("audio/beep");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(content().errors().empty());
    EXPECT_EQ(clip->name, "beep");
    EXPECT_EQ(clip->file, test::World::fixturesDir() / "audio/beep.wav");
    EXPECT_DOUBLE_EQ(clip->length, 0.25);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->sampleRate, 8000);
    EXPECT_EQ(clip->bitsPerSample, 8);
    // Compares pointers: a second request must hand back the same object, not an equal copy.
    EXPECT_EQ(content().asset<AudioClip>("audio/beep"), clip) << "loaded once";
}

TEST(AudioClipTest, TheGamesOggVorbisClipsLoadWithTheirFullLength) {
    test::World w(test::World::contentDir());
    const struct {
        const char* asset;
        double length;
    } cases[] = {{"audio/music", 8.0}, {"audio/shoot", 0.5}};
    for (const auto& c : cases) {
        auto clip = content().asset<AudioClip>(c.asset);
        ASSERT_NE(clip, nullptr) << c.asset;
        EXPECT_EQ(clip->file.extension(), ".ogg");
        EXPECT_DOUBLE_EQ(clip->length, c.length) << c.asset;
        EXPECT_EQ(clip->channels, 1);
        EXPECT_EQ(clip->sampleRate, 22050);
        // Vorbis has no fixed sample size, so 0 stands for compressed sound and must not be used
        // as a divisor.
        EXPECT_EQ(clip->bitsPerSample, 0) << "compressed";
    }
    EXPECT_TRUE(content().errors().empty());
}

using test::slurp;

TEST(AudioClipTest, AnOggClipsFactsFromItsHeadersAreTheFullDecodersToTheSample) {
    int seen = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(test::World::contentDir() / "audio")) {
        if (entry.path().extension() != ".ogg") continue;
        SCOPED_TRACE(entry.path().string());
        ++seen;
        SF_INFO info{};
        SNDFILE* sound = sf_open(entry.path().c_str(), SFM_READ, &info);
        ASSERT_NE(sound, nullptr);
        // The sound can be closed at once because sf_open has already filled info, and info is all
        // that is compared.
        sf_close(sound);
        AudioClip clip;
        std::string error;
        ASSERT_TRUE(readAudioInfo(slurp(entry.path()), clip, error)) << error;
        // Exact equality is intended. Both sides should be the same division of frames by rate, so
        // a length off by a single sample fails.
        EXPECT_EQ(clip.length, double(info.frames) / double(info.samplerate));
        EXPECT_EQ(clip.channels, info.channels);
        EXPECT_EQ(clip.sampleRate, info.samplerate);
    }
    // Without this the test would pass if the folder held no Ogg files and the loop checked
    // nothing.
    EXPECT_GE(seen, 8);
}

/// Broken copies of a real clip: every one is refused with why, and (under LeakSanitizer,
/// which checks at the end of the program) a refusal keeps nothing.
TEST(AudioClipTest, BrokenOggFilesAreRefusedWithWhyAndLeaveNothingBehind) {
    const std::string good = slurp(test::World::contentDir() / "audio/shoot.ogg");
    // The cases below touch bytes up to 199, cut at 300 and take 500 off the end, so the clip has
    // to be comfortably longer than that.
    ASSERT_GT(good.size(), 4000u);
    std::string flipped = good;
    // An Ogg page header is 27 bytes plus its segment table, here one entry, so byte 28 is where
    // the first packet starts. The page header stays intact and only what follows is damaged.
    for (std::size_t i = 28; i < 200; i += 7) flipped[i] = char(flipped[i] ^ 0x5a);
    std::string notVorbis = good;
    // Byte 28 is the packet type and the six letters of "vorbis" follow it. The replacement is
    // also six long, so nothing after it moves.
    notVorbis.replace(29, 6, "OpusHe");
    const struct {
        const char* what;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"only the magic", "OggS", "no Ogg page"},
        {"cut inside the headers", good.substr(0, 300), "the Vorbis headers are cut short"},
        {"bytes flipped in the first page", flipped, "expected a WAV or Ogg Vorbis sound"},
        {"another codec's header", notVorbis, "expected a WAV or Ogg Vorbis sound"},
        {"its one audio page cut short", good.substr(0, good.size() - 500), "no Vorbis audio page"},
    };
    // Every case is read fifty times with a fresh clip and error, so a refusal must not change the
    // outcome of a later one, and a leak would add up.
    for (int round = 0; round < 50; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            AudioClip clip;
            std::string error;
            EXPECT_FALSE(readAudioInfo(c.bytes, clip, error));
            EXPECT_NE(error.find(c.why), std::string::npos) << error;
        }
    }
}

TEST(AudioClipTest, FilesGiveLengthAndFormat) {
    using test::fmtChunk, test::dataChunk, test::riffWave, test::le;
    struct Case {
        const char* what;
        std::string bytes;
        // In seconds: frames divided by the sample rate, where a frame holds one sample for each
        // channel.
        double length;
        int channels, rate, bits;
    };
    // The extensible header names its sample format by the IEEE float subtype's GUID.
    const std::string floatExtensible =
        "fmt " + le(40, 4) + le(0xFFFE, 2) + le(2, 2) + le(48000, 4) + le(48000 * 8, 4) + le(8, 2) +
        le(32, 2) + le(22, 2) + le(32, 2) + le(3, 4) + le(3, 4) + le(0, 2) + le(0x10, 2) +
        std::string("\x80\x00\x00\xAA\x00\x38\x9B\x71", 8);
    // The lengths follow from the bytes. 3000 bytes of 16-bit mono are 1500 samples, which at 1000
    // Hz last 1.5 s. The float data has 8 bytes a frame, so 768000 bytes are 96000 frames, or 2 s
    // at 48000 Hz. The cut file keeps its 44 header bytes and 100 bytes of sound, which is 50
    // samples, whatever its header claims.
    const Case cases[] = {
        {"16-bit stereo", test::wavFile(2, 44100, 16, 22050), 0.5, 2, 44100, 16},
        {"8-bit mono, empty", test::wavFile(1, 8000, 8, 0), 0.0, 1, 8000, 8},
        {"odd-sized chunk before fmt is skipped with its pad byte",
         riffWave("LIST" + le(3, 4) + "abc" + std::string(1, '\0') + fmtChunk(1, 1, 1000, 16) +
                  dataChunk(3000, 3000)),
         1.5, 1, 1000, 16},
        {"extensible float", riffWave(floatExtensible + dataChunk(48000 * 8 * 2, 48000 * 8 * 2)),
         2.0, 2, 48000, 32},
        {"cut short: as long as the samples it holds",
         test::wavFile(1, 8000, 16, 800).substr(0, 44 + 100), 50.0 / 8000, 1, 8000, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioClip clip;
        std::string error;
        ASSERT_TRUE(readAudioInfo(c.bytes, clip, error)) << error;
        EXPECT_DOUBLE_EQ(clip.length, c.length);
        EXPECT_EQ(clip.channels, c.channels);
        EXPECT_EQ(clip.sampleRate, c.rate);
        EXPECT_EQ(clip.bitsPerSample, c.bits);
    }
}

TEST(AudioClipTest, AClipWrittenAgainIsReadAgainInTheNextRuntime) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("longshot-media-rewrite-" + std::to_string(::getpid()));
    // Process ids are reused, so a folder left by an earlier run could carry the same name.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "audio");
    auto put = [&](const std::string& bytes) {
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before a World reads them.
        std::ofstream(dir / "audio/clip.wav", std::ios::binary) << bytes;
    };
    // Same size each time: only the bytes tell the files apart.
    const struct {
        // 800 samples last 0.1 s at 8000 Hz and 0.2 s at 4000 Hz. The third row repeats the first,
        // so going back to earlier content must work as well.
        std::string bytes;
        double length;
        int rate;
    } cases[] = {{test::wavFile(1, 8000, 16, 800), 0.1, 8000},
                 {test::wavFile(1, 4000, 16, 800), 0.2, 4000},
                 {test::wavFile(1, 8000, 16, 800), 0.1, 8000}};
    for (const auto& c : cases) {
        put(c.bytes);
        // A new World for each round, since within one runtime a loaded clip is shared and the
        // rewritten file would not be looked at.
        test::World w(dir);
        auto clip = content().asset<AudioClip>("audio/clip");
        ASSERT_NE(clip, nullptr);
        EXPECT_DOUBLE_EQ(clip->length, c.length);
        EXPECT_EQ(clip->sampleRate, c.rate);
    }
    // Broken after it was read well: the error comes back at every reading.
    put(std::string(test::wavFile(1, 8000, 16, 800).size(), 'x'));
    // The second run shows that a failure is reported afresh in a new runtime and not swallowed
    // because it was seen before.
    for (int run = 0; run < 2; ++run) {
        test::World w(dir);
        EXPECT_EQ(content().asset<AudioClip>("audio/clip"), nullptr);
        ASSERT_EQ(content().errors().size(), 1u);
        EXPECT_NE(content().errors()[0].format().find("expected a WAV or Ogg Vorbis sound"),
                  std::string::npos);
    }
    std::filesystem::remove_all(dir);
}

/// Broken files in a content folder of their own: each must give one line naming the file
/// and what was expected.
TEST(AudioClipTest, BrokenFilesAreContentErrorsNamingTheFileAndWhatWasExpected) {
    using test::fmtChunk, test::dataChunk, test::riffWave;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("longshot-media-wav-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "audio");
    const std::string good = test::wavFile(1, 8000, 16, 800);
    struct Case {
        const char* name;
        std::string bytes;
        // Only a part of the message, so that the wording around it may differ.
        const char* error;
    };
    // Each row breaks one thing. "cutfmt" keeps the 12-byte RIFF header, the 8-byte chunk header
    // and 10 of the 16 format bytes. "claimshuge" holds 100 bytes but claims 0xF3000000, which is
    // 4076863488 and far above the limit of 32 MiB, or 33554432 bytes.
    const Case cases[] = {
        {"short", "RIFF", "expected a WAV or Ogg Vorbis sound (Format not recognised)"},
        {"text", "this is not a sound at all", "expected a WAV or Ogg Vorbis sound"},
        {"avi", "RIFF" + test::le(4, 4) + "AVI ", "expected a WAV or Ogg Vorbis sound"},
        {"cutfmt", good.substr(0, 12 + 8 + 10), "expected a WAV or Ogg Vorbis sound"},
        {"nofmt", riffWave(dataChunk(10, 10)), "expected a WAV or Ogg Vorbis sound"},
        {"nodata", riffWave(fmtChunk(1, 1, 8000, 8)), "No 'data' chunk"},
        {"databeforefmt", riffWave(dataChunk(400, 400) + fmtChunk(1, 1, 200, 16)),
         "expected a WAV or Ogg Vorbis sound"},
        {"adpcm", riffWave(fmtChunk(2, 1, 8000, 4) + dataChunk(10, 10)), "Malformed 'fmt ' chunk"},
        {"nochannels", riffWave(fmtChunk(1, 0, 8000, 8) + dataChunk(0, 0)),
         "Channel count is zero"},
        {"norate", riffWave(fmtChunk(1, 1, 0, 8) + dataChunk(0, 0)),
         "expected a WAV or Ogg Vorbis sound"},
        // A player would set aside room for what the data chunk claims before reading it.
        {"claimshuge", riffWave(fmtChunk(1, 1, 8000, 16) + dataChunk(0xF3000000u, 100)),
         "expected a WAV sound whose data chunk claims at most 32 MiB (it claims 4076863488 "
         "bytes)"},
        {"missing", "", "no such audio file"},
    };
    // The "missing" row is never written, so its lookup meets no file at all rather than an empty
    // one.
    for (const Case& c : cases)
        if (std::string(c.name) != "missing")
            std::ofstream(dir / "audio" / (std::string(c.name) + ".wav"), std::ios::binary)
                << c.bytes;

    test::World w(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Errors collect in the content object, so they are cleared for the count of one below to
        // belong to this case.
        content().clearErrors();
        EXPECT_EQ(content().asset<AudioClip>(std::string("audio/") + c.name), nullptr);
        ASSERT_EQ(content().errors().size(), 1u);
        const std::string line = content().errors()[0].format();
        // rfind with position 0 can only match at the start, so the line has to begin with the
        // file's path, extension included, although the asset was asked for without one.
        EXPECT_EQ(line.rfind(std::string("audio/") + c.name + ".wav: ", 0), 0u) << line;
        EXPECT_NE(line.find(c.error), std::string::npos) << line;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
