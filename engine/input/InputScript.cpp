/*
 * Turns the text of an input script into a time-ordered list of actions, or into one error that
 * names the file and line. The file is read whole under a size limit, cut into lines, and each
 * line is consumed word by word from a shrinking view: time first, then the verb, then what that
 * verb takes. Problems travel as strings in the result: an empty error means success, both for one
 * line and for the whole script.
 */
#include "engine/input/InputScript.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/FileRead.h"
#include "engine/core/Printable.h"

namespace engine {

namespace {

// Newline is absent because lines are already cut at it; '\r' is here so that files with CRLF
// endings parse the same.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

/// Cuts the first whitespace-separated word off `s`.
std::string_view nextWord(std::string_view& s) {
    // At the end of the text the word comes back empty, which callers treat as missing. The word
    // is a view into the caller's text, not a copy.
    s = trim(s);
    std::size_t end = 0;
    while (end < s.size() && !isSpace(s[end])) ++end;
    std::string_view word = s.substr(0, end);
    s.remove_prefix(end);
    return word;
}

std::optional<double> number(std::string_view word) {
    double v = 0.0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    // The whole word has to be used up, so "1.5x" is refused, and the finite check is needed
    // because from_chars also accepts "inf" and "nan".
    if (word.empty() || ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

/// Reads exactly two numbers and nothing after them.
std::optional<Vec2> twoNumbers(std::string_view rest) {
    // Two separate statements, since each call cuts its word off `rest` and x has to be taken
    // before y.
    auto x = number(nextWord(rest));
    auto y = number(nextWord(rest));
    if (!x || !y || !trim(rest).empty()) return std::nullopt;
    return Vec2(float(*x), float(*y));
}

}  // namespace

std::optional<ScriptAction> parseScriptLine(std::string_view line, std::string& error) {
    // Cleared first because an empty result alone is ambiguous: callers tell a skipped line from a
    // bad one by `error`.
    error.clear();
    std::string_view rest = trim(line);
    if (rest.empty() || rest.front() == '#') return std::nullopt;

    ScriptAction a;
    const std::string_view timeWord = nextWord(rest);
    const auto time = number(timeWord);
    if (!time || *time < 0.0) {
        error = "expected a time in seconds (a number, 0 or more) first, got \"" +
                printable(timeWord, 40) + "\"";
        return std::nullopt;
    }
    a.time = *time;
    const std::string_view verb = nextWord(rest);
    if (verb == "press" || verb == "move") {
        const bool press = verb == "press";
        auto v = twoNumbers(rest);
        if (!v) {
            error = press ? "expected \"<seconds> press X Y\" with two numbers"
                          : "expected \"<seconds> move DX DY\" with two numbers";
            return std::nullopt;
        }
        a.kind = press ? ScriptAction::Kind::Press : ScriptAction::Kind::Move;
        a.value = *v;
    } else if (verb == "release") {
        if (!trim(rest).empty()) {
            error = "expected nothing after \"release\"";
            return std::nullopt;
        }
        a.kind = ScriptAction::Kind::Release;
    } else if (verb == "click") {
        // Takes the rest of the line rather than one word, so object names with spaces work: "2.0
        // click Canvas/Next Button" gives "Canvas/Next Button".
        a.path = std::string(trim(rest));
        if (a.path.empty()) {
            error = "expected \"<seconds> click Path/To/Button\"";
            return std::nullopt;
        }
        a.kind = ScriptAction::Kind::Click;
    } else {
        error = verb.empty() ? "expected an action after the time"
                             : "unknown action \"" + printable(verb, 40) +
                                   "\" (expected press, move, release or click)";
        return std::nullopt;
    }
    return a;
}

InputScript parseInputScript(std::string_view text, const std::string& fileName) {
    InputScript script;
    int lineNumber = 0;
    while (!text.empty() || lineNumber == 0) {
        const std::size_t eol = text.find('\n');
        const std::string_view line = text.substr(0, eol);
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        ++lineNumber;
        const std::string where = fileName + ":" + std::to_string(lineNumber) + ": ";
        std::string error;
        auto action = parseScriptLine(line, error);
        if (!error.empty()) {
            script.error = where + error;
            return script;
        }
        if (!action) continue;
        // Compared with the last action kept, so blank and comment lines in between do not matter.
        // Equal times pass and stay in file order.
        if (!script.actions.empty() && action->time < script.actions.back().time) {
            std::ostringstream msg;
            msg << where << "time " << action->time << " is earlier than the line before ("
                << script.actions.back().time << ")";
            script.error = msg.str();
            return script;
        }
        action->origin = where + std::string(trim(line));
        script.actions.push_back(std::move(*action));
    }
    return script;
}

InputScript readInputScript(const std::filesystem::path& file) {
    InputScript script;
    const std::string name = printable(file.string(), 400);
    FileRead read = readRegularFile(file, kMaxInputScriptBytes);
    switch (read.problem) {
        case FileReadProblem::None:
            break;
        case FileReadProblem::Missing:
            script.error = name + ": cannot be read";
            return script;
        case FileReadProblem::TooLarge:
            script.error = name + ": " + read.why + ", more than any input script needs";
            return script;
        // Other read problems are reported in the reader's own words.
        default:
            script.error = name + ": " + read.why;
            return script;
    }
    const std::string& text = read.bytes;
    return parseInputScript(text, name);
}

}  // namespace engine
