#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/media/AudioClipAsset.h"
#include "tests/fuzz/Targets.h"

namespace fuzz {

namespace {

// SDL's dummy driver: the samples are decoded as for a device, and nothing is heard.
bool openMixer() {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
           Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
}

}  // namespace

int audioFile(const std::uint8_t* data, std::size_t size) {
    static const bool mixer = openMixer();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    engine::AudioClip clip;
    std::string error;
    if (!engine::readAudioInfo(bytes, clip, error)) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    if (!(clip.length >= 0.0) || clip.channels <= 0 || clip.sampleRate <= 0) __builtin_trap();
    // What the clip's facts let through is what a window plays: SDL2_mixer decodes it whole.
    if (mixer) {
        if (Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(data, int(size)), 1))
            Mix_FreeChunk(chunk);
    }
    return 0;
}

}  // namespace fuzz
