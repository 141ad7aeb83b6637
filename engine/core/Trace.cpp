/*
 * Writes each event as one JSON line stamped with the frame and clocks, and turns floats into
 * doubles that print briefly.
 */
#include "engine/core/Trace.h"

#include "engine/core/Time.h"

#include <charconv>
#include <cstdlib>

namespace engine {

double traceNumber(float f) {
    char buf[32];
    // One byte is held back for the terminator that strtod needs.
    auto r = std::to_chars(buf, buf + sizeof buf - 1, f);
    *r.ptr = '\0';
    return std::strtod(buf, nullptr);
}

void Trace::write(const nlohmann::ordered_json& event) {
    if (!out_) return;
    nlohmann::ordered_json line;
    line["frame"] = time_.frameCount();
    line["t"] = time_.time();
    line["rt"] = time_.realtimeSinceStartup();
    // An event key named frame, t or rt would overwrite the stamp.
    for (auto it = event.begin(); it != event.end(); ++it) line[it.key()] = *it;
    *out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

}  // namespace engine
