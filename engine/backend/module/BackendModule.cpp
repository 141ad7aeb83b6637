#include "engine/backend/module/BackendModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

namespace engine {

namespace {

using OpenBackend = Backend* (*)(const WindowSettings&, std::string&);

// Beside the program first, so that a copied build finds its own module; else where the build
// put it.
std::filesystem::path modulePath() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto beside = self.parent_path() / "longshot_backend.so";
        if (std::filesystem::exists(beside, ec)) return beside;
    }
    return LONGSHOT_BACKEND_MODULE;
}

OpenBackend loadModule(std::string& error) {
    static std::mutex mutex;
    static OpenBackend open = nullptr;
    static std::string failure;
    std::lock_guard lock(mutex);
    if (open || !failure.empty()) {
        error = failure;
        return open;
    }
    const std::string path = modulePath().string();
    // Never closed: the runtime keeps objects of the module (its audio output) to its end.
    if (void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        open = reinterpret_cast<OpenBackend>(dlsym(module, "longshot_open_backend"));
        if (!open) failure = "the backend module " + path + " has no longshot_open_backend";
    } else {
        const char* why = dlerror();
        failure = "the backend module " + path + " cannot be loaded (" + (why ? why : "") + ")";
    }
    error = failure;
    return open;
}

}  // namespace

std::unique_ptr<Backend> openBackendModule(const WindowSettings& settings, std::string& error) {
    const OpenBackend open = loadModule(error);
    if (!open) return nullptr;
    return std::unique_ptr<Backend>(open(settings, error));
}

}  // namespace engine
