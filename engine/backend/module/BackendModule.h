#pragma once
#include <memory>
#include <string>

#include "engine/backend/Backend.h"

namespace engine {

/// Opens the window and its renderer through the backend module (`longshot_backend.so`, the
/// backend with SDL, OpenGL, SDL2_mixer, FreeType, fontconfig, HarfBuzz and ICU), loading the
/// module on the first call, so that only a windowed run maps those libraries. Null with
/// `error` set (one line) when the module cannot be loaded or the window cannot open.
std::unique_ptr<Backend> openBackendModule(const WindowSettings& settings, std::string& error);

}  // namespace engine
