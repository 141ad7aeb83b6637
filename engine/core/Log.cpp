/*
 * Passes a line to the trace, then the sinks, then standard error; switching the log off silences
 * only the last.
 */
#include "engine/core/Log.h"

#include <iostream>

#include "engine/core/Printable.h"
#include "engine/core/Trace.h"

namespace engine {

const char* toString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::write(LogLevel level, std::string_view text, LogLevel echoedAs) {
    // Taken once, so a sink that flips the switch does not change what later sinks or the echo see
    // for this line.
    const bool emitted = enabled_;
    if (trace_ && trace_->enabled())
        trace_->write(
            {{"ev", "log"}, {"level", toString(level)}, {"text", text}, {"emitted", emitted}});
    for (auto& sink : sinks_) sink(level, text, emitted);
    if (emitted && echo_ && echoedAs >= echoLevel_)
        std::cerr << '[' << toString(echoedAs) << "] " << printable(text, 4000) << '\n';
}

}  // namespace engine
