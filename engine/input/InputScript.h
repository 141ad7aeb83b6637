#pragma once
// A script of timed input, one action a line:
//   0.5 press 640 360        finger down at screen pixels (origin bottom left, y up)
//   0.6 move 12 -4           move by pixels
//   1.2 release
//   2.0 click Canvas/Win/NextButton
//   # comment
// Times are seconds of real (unscaled) time since the run began and never go backwards.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

/// Input scripts larger than this are refused; a level's winning script is a few hundred bytes.
inline constexpr std::size_t kMaxInputScriptBytes = 16u << 20;

/// One timed action of an input script.
struct ScriptAction {
    enum class Kind { Press, Move, Release, Click };
    double time = 0.0;
    Kind kind = Kind::Press;
    /// Press: the position; move: the movement.
    Vec2 value{0.f};
    /// Click: slash path of the object from the scene root.
    std::string path;
    /// Where the action was written ("play.txt:4: 2.0 click Canvas/Win/NextButton").
    std::string origin;
};

/// Parses one line. A blank or comment line gives nothing and leaves `error` empty; a bad line
/// gives nothing and sets `error` to what was expected.
std::optional<ScriptAction> parseScriptLine(std::string_view line, std::string& error);

/// A parsed script; `error` ("file:line: message") is set when a line could not be parsed, and
/// `actions` then holds the lines before it.
struct InputScript {
    std::vector<ScriptAction> actions;
    std::string error;
    bool ok() const { return error.empty(); }
};

/// Parses the text of a script named `fileName`, stopping at the first bad line.
InputScript parseInputScript(std::string_view text, const std::string& fileName);
/// Reads and parses the script in `file`.
InputScript readInputScript(const std::filesystem::path& file);

}  // namespace engine
