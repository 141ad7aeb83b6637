/*
 * Feeds scripted and immediate input into the `Input` queue. Immediate calls queue straight away,
 * while played actions wait in `pending_`, sorted by time, until `feed` runs at a frame start and
 * finds them due. A click becomes a press now plus an entry in `releases_`, which `feed` turns
 * into a release one frame later.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

namespace engine {

ScriptedInput& scriptedInput() {
    auto* s = runtime().service<ScriptedInput>();
    if (!s) throw std::logic_error("no scripted input service");
    return *s;
}

ScriptedInput::ScriptedInput(Runtime& runtime, Input& input) : runtime_(runtime), input_(input) {
    // The feeder holds a bare `this`, so this object must stay alive and in place for as long as
    // `Input` runs its feeders.
    input_.addFeeder([this] { feed(); });
}

void ScriptedInput::press(Vec2 position, int fingerId) {
    input_.queuePress(fingerId, position);
}

void ScriptedInput::moveBy(Vec2 delta, int fingerId) {
    input_.queueMove(fingerId, delta);
}

void ScriptedInput::release(int fingerId) {
    input_.queueRelease(fingerId);
}

bool ScriptedInput::click(std::string_view path) {
    return click(path, "");
}

bool ScriptedInput::click(std::string_view path, const std::string& origin) {
    // With no resolver installed there is no point either, so both cases end in the same logged
    // error. `feed` ignores the false result, and a script carries on after a missed click.
    std::optional<Vec2> point = resolver_ ? resolver_(path) : std::nullopt;
    if (!point) {
        std::string line = "click: no active object at \"" + std::string(path) + "\"";
        if (!resolver_) line += " (no user interface to click on)";
        if (!origin.empty()) line += " (input script " + origin + ")";
        runtime_.log().error(line);
        return false;
    }
    press(*point, 0);
    // The press takes effect at the next frame start; the release belongs to the one after.
    releases_.push_back({input_.appliedFrames() + 1, 0});
    return true;
}

bool ScriptedInput::load(const std::filesystem::path& file, std::string& error) {
    InputScript script = readInputScript(file);
    if (!script.ok()) {
        error = script.error;
        return false;
    }
    play(std::move(script.actions));
    return true;
}

void ScriptedInput::play(std::vector<ScriptAction> actions) {
    // Stable, so actions with equal times, such as a press and a release both at 1.0, keep their
    // given order.
    std::stable_sort(actions.begin(), actions.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.time < b.time; });
    // Merged behind what is already waiting, keeping the time order.
    std::deque<ScriptAction> merged;
    // On equal times `std::merge` takes from the first range, so actions already waiting go ahead
    // of new ones.
    std::merge(std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()),
               std::make_move_iterator(actions.begin()), std::make_move_iterator(actions.end()),
               std::back_inserter(merged),
               [](const ScriptAction& a, const ScriptAction& b) { return a.time < b.time; });
    pending_.swap(merged);
}

void ScriptedInput::feed() {
    const std::uint64_t applied = input_.appliedFrames();
    // Releases go before new actions, since a press is ignored while its finger is down and a
    // following click would be lost. Example: a click at `appliedFrames()` 5 stores 6; the feeder
    // of frame start 6 still sees 5 and keeps it, and that of frame start 7 sees 6 and queues the
    // release.
    std::erase_if(releases_, [&](const Release& r) {
        if (r.afterApplied > applied) return false;
        release(r.fingerId);
        return true;
    });
    const double now = runtime_.time().realtimeSinceStartup();
    // Everything due is queued in this one frame, so after a long frame several actions take
    // effect together.
    while (!pending_.empty() && pending_.front().time <= now + kTimeEpsilon) {
        const ScriptAction a = std::move(pending_.front());
        pending_.pop_front();
        switch (a.kind) {
            case ScriptAction::Kind::Press:
                press(a.value);
                break;
            case ScriptAction::Kind::Move:
                moveBy(a.value);
                break;
            case ScriptAction::Kind::Release:
                release();
                break;
            case ScriptAction::Kind::Click:
                click(a.path, a.origin);
                break;
        }
    }
}

}  // namespace engine
