#pragma once
#include <memory>
#include <ostream>

#include <nlohmann/json.hpp>

namespace engine {

class Time;

/// `f` as the double with the same shortest decimal form ("0.4", not 0.4000000059604645).
double traceNumber(float f);

/// One JSON object per line for every event a player or the host could observe.
class Trace {
  public:
    explicit Trace(const Time& time) : time_(time) {}
    /// Starts writing to `out` (not owned); null stops.
    void open(std::ostream* out) { out_ = out; }
    /// True while events are written; check before building an event.
    bool enabled() const { return out_ != nullptr; }
    /// Writes `event` (its keys in the order given) after the frame, game time and real time.
    void write(const nlohmann::ordered_json& event);

  private:
    const Time& time_;
    std::ostream* out_ = nullptr;
};

}  // namespace engine
