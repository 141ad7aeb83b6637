#include "engine/core/Trace.h"

#include "engine/core/Time.h"

#include <charconv>
#include <cstdlib>

namespace engine {

double traceNumber(float f) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf - 1, f);
    *r.ptr = '\0';
    return std::strtod(buf, nullptr);
}

void Trace::write(const nlohmann::json& event) {
    if (!out_) return;
    // Keep "ev" right after the clock fields, whatever order the event's keys sort into.
    nlohmann::ordered_json ordered;
    ordered["frame"] = time_.frameCount();
    ordered["t"] = time_.time();
    ordered["rt"] = time_.realtimeSinceStartup();
    if (event.contains("ev")) ordered["ev"] = event["ev"];
    for (auto it = event.begin(); it != event.end(); ++it)
        if (it.key() != "ev") ordered[it.key()] = *it;
    *out_ << ordered.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

}  // namespace engine
