#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Trace;

enum class LogLevel { Info, Warning, Error };

/// Name of a level as traces spell it ("info", "warning", "error").
const char* toString(LogLevel level);

/// The debug log. Switched off, lines are still traced but not emitted.
class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view text, bool emitted)>;

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    /// Writes one line: traced always, printed and given to sinks only while enabled.
    void write(LogLevel level, std::string_view text) { write(level, text, level); }
    /// The same for a line the console echo shows at `echoedAs` rather than at `level` (a
    /// success that the game reports at error level, as it always has).
    void write(LogLevel level, std::string_view text, LogLevel echoedAs);

    /// The global switch of the debug log.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    /// Also print emitted lines of at least `level` to standard error.
    void setEcho(bool on, LogLevel level = LogLevel::Info) {
        echo_ = on;
        echoLevel_ = level;
    }
    /// Every line reaches `sink`, with whether it was emitted.
    void addSink(Sink sink) { sinks_.push_back(std::move(sink)); }
    void setTrace(Trace* trace) { trace_ = trace; }

  private:
    bool enabled_ = true;
    bool echo_ = false;
    LogLevel echoLevel_ = LogLevel::Info;
    std::vector<Sink> sinks_;
    Trace* trace_ = nullptr;
};

}  // namespace engine
