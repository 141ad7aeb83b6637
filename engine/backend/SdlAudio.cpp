/*
 * Plays clips through SDL_mixer and keeps track of which source each mixer channel is sounding
 * for. A play request goes to chunkFor, which loads or resamples the clip once per pitch step and
 * caches it, and then to a channel whose entry in owners_ records the source. The other calls
 * search owners_ by source and also ask the mixer whether the channel still plays, because an
 * entry stays behind when its sound ends. owners_ has one entry per mixer channel, so the two must
 * grow together.
 */
#include "engine/backend/detail/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace engine {

// A cache entry. It shares ownership of the clip because the cache key is made from the clip's
// address: if the clip were freed, a new one at that address would find the old sound.
struct SdlAudio::Chunk {
    std::shared_ptr<const AudioClip> clip;
    Mix_Chunk* chunk = nullptr;
    // The samples of a resampled chunk, which the mixer only borrows.
    std::vector<Sint16> samples;
    ~Chunk() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

namespace {

bool openInstance = false;

// Whether the machine has anything to play sound on; probing ALSA without a card floods the
// terminal with its own error lines.
bool soundDeviceLikely() {
#ifdef __EMSCRIPTEN__
    return true;  // the browser's Web Audio, started by the first touch
#endif
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec)) return true;
    if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        const std::filesystem::path dir(run);
        return std::filesystem::exists(dir / "pulse/native", ec) ||
               std::filesystem::exists(dir / "pipewire-0", ec);
    }
    return false;
}

bool openDevice(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// `source` (interleaved, `channels` a frame) played `pitch` times as fast.
std::vector<Sint16> resample(const Sint16* source, std::size_t frames, int channels, double pitch) {
    // Rounds down: 1000 frames at pitch 1.5 give 666. Very few frames at a high pitch can give
    // none.
    const std::size_t outFrames = std::size_t(double(frames) / pitch);
    std::vector<Sint16> out(outFrames * std::size_t(channels));
    for (std::size_t i = 0; i < outFrames; ++i) {
        const double at = double(i) * pitch;
        const std::size_t a = std::min(frames - 1, std::size_t(at));
        // Past the last frame both neighbours are that frame, so its value is held: 4 frames at
        // pitch 0.5 make 8, and the eighth, at 3.5, reads frame 3 twice.
        const std::size_t b = std::min(frames - 1, a + 1);
        const double t = at - double(a);
        for (int c = 0; c < channels; ++c) {
            const double v = source[a * std::size_t(channels) + std::size_t(c)] * (1.0 - t) +
                             source[b * std::size_t(channels) + std::size_t(c)] * t;
            out[i * std::size_t(channels) + std::size_t(c)] = Sint16(std::lround(v));
        }
    }
    return out;
}

int mixerVolume(float volume) {
    return int(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::open(std::string& error) {
    if (openInstance) {
        error = "the audio output is already open";
        return nullptr;
    }
    const char* asked = std::getenv("SDL_AUDIODRIVER");
    const bool userChose = asked && *asked;
    // Has to be set before openDevice, since SDL reads the variable when it starts its audio. The
    // dummy driver accepts sound and discards it. A driver named by the user is never replaced;
    // its failure is reported instead.
    if (!userChose && !soundDeviceLikely()) setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string why;
    bool opened = openDevice(why);
    if (!opened && !userChose) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        opened = openDevice(why);
    }
    if (!opened) {
        error = "no audio output (" + why + ")";
        return nullptr;
    }
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    Uint16 format = 0;
    Mix_QuerySpec(&audio->frequency_, &format, &audio->deviceChannels_);
    // resample works on Sint16 only, so on a device with another format chunkFor plays every pitch
    // as 1.
    audio->sixteenBit_ = format == AUDIO_S16SYS;
    audio->owners_.resize(std::size_t(Mix_AllocateChannels(16)));
    openInstance = true;
    return audio;
}

SdlAudio::~SdlAudio() {
    // The order matters: channels stop before the samples they read are freed, and chunks go
    // before the mixer closes.
    Mix_HaltChannel(-1);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    openInstance = false;
}

std::string SdlAudio::driver() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

Mix_Chunk* SdlAudio::chunkFor(const AudioPlay& sound) {
    // Pitch is cached in hundredths: 1.234 and 1.23 share step 123. The floor of 0.01 keeps the
    // step at 1 or more, so resample never divides by zero.
    const int step = int(std::lround(std::max(0.01f, sound.pitch) * 100.f));
    const AudioClip* clip = sound.clip.get();
    const ChunkKey key{clip, sixteenBit_ ? step : 100};
    if (auto it = chunks_.find(key); it != chunks_.end()) return it->second->chunk;

    auto made = std::make_unique<Chunk>();
    made->clip = sound.clip;
    if (key.pitchStep == 100) {
        made->chunk = Mix_LoadWAV(clip->file.c_str());
        if (!made->chunk) SDL_Log("audio: %s: %s", clip->file.c_str(), Mix_GetError());
    } else if (Mix_Chunk* base = chunkFor({sound.source, sound.clip, 1.f, 1.f, false, false})) {
        const std::size_t frames = base->alen / (sizeof(Sint16) * std::size_t(deviceChannels_));
        if (frames > 0) {
            made->samples = resample(reinterpret_cast<const Sint16*>(base->abuf), frames,
                                     deviceChannels_, key.pitchStep / 100.0);
            made->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(made->samples.data()),
                                            Uint32(made->samples.size() * sizeof(Sint16)));
        }
    }
    // A clip that cannot be read is remembered as such and stays silent.
    return chunks_.emplace(key, std::move(made)).first->second->chunk;
}

bool SdlAudio::sounding(int channel) const {
    return Mix_Playing(channel) != 0;
}

int SdlAudio::freeChannel() {
    for (std::size_t i = 0; i < owners_.size(); ++i)
        if (!sounding(int(i))) return int(i);
    // With all 16 channels busy the mixer grows to 32 and channel 16 is returned, so no running
    // sound is cut off.
    const std::size_t first = owners_.size();
    owners_.resize(std::size_t(Mix_AllocateChannels(int(first) + 16)));
    return int(first);
}

void SdlAudio::play(const AudioPlay& sound) {
    if (!sound.clip) return;
    Mix_Chunk* chunk = chunkFor(sound);
    if (!chunk) return;
    int channel = -1;
    // A source has at most one sound that is not a one-shot: a new one takes over its channel,
    // while one-shots overlap.
    if (!sound.oneShot)
        for (std::size_t i = 0; i < owners_.size() && channel < 0; ++i)
            if (owners_[i].source == sound.source && !owners_[i].oneShot && sounding(int(i)))
                channel = int(i);
    if (channel < 0) channel = freeChannel();
    // A channel keeps the volume of its last sound, so the new one is set before playing starts.
    Mix_Volume(channel, mixerVolume(sound.volume));
    if (Mix_PlayChannel(channel, chunk, sound.loop && !sound.oneShot ? -1 : 0) < 0) return;
    owners_[std::size_t(channel)] = {sound.source, sound.oneShot, sound.clip.get()};
}

void SdlAudio::stop(std::uint64_t source) {
    for (std::size_t i = 0; i < owners_.size(); ++i)
        if (owners_[i].source == source && sounding(int(i))) Mix_HaltChannel(int(i));
}

void SdlAudio::setVolume(std::uint64_t source, float volume) {
    for (std::size_t i = 0; i < owners_.size(); ++i)
        if (owners_[i].source == source && sounding(int(i)))
            Mix_Volume(int(i), mixerVolume(volume));
}

int SdlAudio::soundingChannels(std::uint64_t source) const {
    int n = 0;
    for (std::size_t i = 0; i < owners_.size(); ++i)
        n += owners_[i].source == source && sounding(int(i));
    return n;
}

const AudioClip* SdlAudio::playingClip(std::uint64_t source) const {
    for (std::size_t i = 0; i < owners_.size(); ++i)
        if (owners_[i].source == source && !owners_[i].oneShot && sounding(int(i)))
            return owners_[i].clip;
    return nullptr;
}

int SdlAudio::channelVolume(std::uint64_t source) const {
    for (std::size_t i = 0; i < owners_.size(); ++i)
        if (owners_[i].source == source && !owners_[i].oneShot && sounding(int(i)))
            return Mix_Volume(int(i), -1);
    return -1;
}

}  // namespace engine
