/*
 * Drives a runtime by hand for tests: it installs the engine, keeps a copy of each log line and
 * runs frames of a fixed length.
 */
#include "tests/support/World.h"

#include <cmath>

#include "engine/Engine.h"

namespace test {

World::World(std::filesystem::path contentRoot) {
    engine::installEngine(rt_, contentRoot);
    // The sink holds `this`, so the world must stay at its address. Lines logged during the
    // installation above are not kept.
    rt_.log().addSink([this](engine::LogLevel level, std::string_view text, bool emitted) {
        logs_.push_back({level, std::string(text), emitted});
    });
}

World::~World() = default;

void World::step(int frames) {
    for (int i = 0; i < frames; ++i) rt_.frame(dt);
}

void World::advance(double seconds) {
    // Rounded, not cut: a quotient such as 707.9999 must give 708 frames.
    const long frames = std::lround(seconds / dt);
    step(int(frames));
}

engine::GameObject& World::create(std::string name, engine::GameObject* parent) {
    return rt_.createObject(std::move(name), parent ? &parent->transform() : nullptr);
}

bool World::logged(const std::string& text) const {
    for (auto& l : logs_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

int World::errorCount() const {
    int n = 0;
    // The comparison adds 1 or 0.
    for (auto& l : logs_) n += l.level == engine::LogLevel::Error;
    return n;
}

std::filesystem::path World::fixturesDir() {
    return std::filesystem::path(LONGSHOT_SOURCE_DIR) / "tests/fixtures";
}
std::filesystem::path World::contentDir() {
    return std::filesystem::path(LONGSHOT_SOURCE_DIR) / "content";
}

}  // namespace test
