#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"

namespace test {

/// A line written to the debug log during a test.
struct LogLine {
    engine::LogLevel level;
    std::string text;
    bool emitted;
};

/// A runtime with the whole engine installed, driven frame by frame with a fixed step.
class World {
  public:
    /// `contentRoot` defaults to tests/fixtures.
    explicit World(std::filesystem::path contentRoot = fixturesDir());
    ~World();

    engine::Runtime& rt() { return rt_; }
    /// Runs `frames` frames of `dt` seconds of real time each.
    void step(int frames = 1);
    /// Runs frames until `seconds` of real time have passed.
    void advance(double seconds);
    double dt = 1.0 / 120.0;

    /// A new active object in the scene.
    engine::GameObject& create(std::string name, engine::GameObject* parent = nullptr);
    /// Adds a registered component type to `object`.
    template <class T>
    T& add(engine::GameObject& object) {
        return object.addComponent<T>();
    }

    /// Lines logged so far, emitted or not.
    const std::vector<LogLine>& logs() const { return logs_; }
    /// True when some line contains `text`.
    bool logged(const std::string& text) const;
    /// Number of error-level lines.
    int errorCount() const;

    static std::filesystem::path fixturesDir();
    static std::filesystem::path contentDir();

  private:
    engine::Runtime rt_;
    std::vector<LogLine> logs_;
};

}  // namespace test
