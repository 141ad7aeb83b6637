/*
 * Gives the store arbitrary bytes as its preferences file, changes one integer and reads the file
 * back through a second store.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "tests/fuzz/Targets.h"

namespace fuzz {

namespace {

struct Folder {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("longshot-fuzz-store-" + std::to_string(::getpid()));
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace

int store(const std::uint8_t* data, std::size_t size) {
    // Static, so one folder serves every call in the process and is removed at exit.
    static Folder folder;
    std::filesystem::remove_all(folder.dir);
    std::filesystem::create_directories(folder.dir);
    const auto file = folder.dir / "prefs.json";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    engine::Log log;
    engine::Store s;
    s.open(file, &log);
    long sum = 0;
    for (const auto& [key, value] : s.values()) sum += s.getInt(key) == value;
    s.setInt("level", int(sum));
    // The first store is still open here, so the change must be in the file once setInt() returns.
    engine::Store again;
    again.open(file, &log);
    if (again.getInt("level", -1) != int(sum)) __builtin_trap();  // a change must survive
    return 0;
}

}  // namespace fuzz
