#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Service.h"
#include "engine/input/InputScript.h"
#include "engine/math/Math.h"

namespace engine {

class Input;
class Runtime;

/// Drives `Input` for tests and bots: immediate presses, moves, releases and clicks, and timed
/// scripts. Everything it does reaches the game through the same queue as real input, so it
/// takes effect at the start of the next frame.
class ScriptedInput : public Service {
  public:
    /// Screen point of the object at a slash path, or nothing when it is missing or inactive.
    using PointResolver = std::function<std::optional<Vec2>(std::string_view path)>;

    ScriptedInput(Runtime& runtime, Input& input);

    /// Puts finger `fingerId` down at `position` (screen pixels, origin bottom left).
    void press(Vec2 position, int fingerId = 0);
    /// Moves finger `fingerId` by `delta` pixels.
    void moveBy(Vec2 delta, int fingerId = 0);
    /// Lifts finger `fingerId`.
    void release(int fingerId = 0);
    /// Presses finger 0 at the centre of the object at `path` and releases it one frame later.
    /// A missing or inactive object is logged as an error and nothing is pressed.
    bool click(std::string_view path);

    /// Loads a script file and plays it (see InputScript.h); on a line that cannot be parsed
    /// nothing is played, `error` gets one line naming the file and the line number, and the
    /// result is false.
    bool load(const std::filesystem::path& file, std::string& error);
    /// Plays `actions` (sorted by time): each frame queues those whose time has come.
    void play(std::vector<ScriptAction> actions);
    /// Actions of played scripts still waiting for their time.
    std::size_t pendingActions() const { return pending_.size(); }

    /// Tells clicks where objects are on the screen (the UI installs it).
    void setClickResolver(PointResolver resolver) { resolver_ = std::move(resolver); }

  private:
    struct Release {
        std::uint64_t afterApplied;  // queued once Input has applied this many frame starts
        int fingerId;
    };

    void feed();
    bool click(std::string_view path, const std::string& origin);

    Runtime& runtime_;
    Input& input_;
    PointResolver resolver_;
    std::deque<ScriptAction> pending_;
    std::vector<Release> releases_;
};

/// The current runtime's scripted input; throws when there is none.
ScriptedInput& scriptedInput();

}  // namespace engine
