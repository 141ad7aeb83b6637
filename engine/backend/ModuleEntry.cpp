#include "engine/backend/Backend.h"

// What the backend module offers the program that loads it (engine/backend/module): the one
// function it looks up, with C linkage so that its name is plain.
extern "C" __attribute__((visibility("default"))) engine::Backend* longshot_open_backend(
    const engine::WindowSettings& settings, std::string& error) {
    return engine::Backend::open(settings, error).release();
}
