/*
 * Turns arbitrary bytes into host messages and runs them against a world that holds one object for
 * each component type that accepts messages. Each input line is one message, with target,
 * operation and argument parted by tabs. The runtime is built anew for each input and the game's
 * global state is reset before and after, so inputs do not affect each other.
 */
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "engine/Engine.h"
#include "engine/content/Schema.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Host.h"
#include "game/Game.h"
#include "tests/fuzz/Targets.h"

namespace fuzz {

namespace {

/// Takes one host message and writes its argument to the log; "throw" makes it fail.
class Echo : public engine::Component {
  public:
    static void describe(engine::Schema<Echo>& s) { s.message("Say", &Echo::say); }
    void say(const std::string& arg) {
        engine::log().info("Echo " + arg);
        // Lets an input reach the path where a message handler throws.
        if (arg == "throw") throw std::runtime_error("Echo failed");
    }
};

}  // namespace

int hostMessages(const std::uint8_t* data, std::size_t size) {
    resetGameState();
    engine::Runtime rt;
    engine::installEngine(rt, std::filesystem::path(LONGSHOT_SOURCE_DIR) / "content");
    installGame(rt);
    engine::registerComponent<Echo>(rt.registry(), "Echo");
    std::ostringstream trace;
    rt.trace().open(&trace);
    rt.log().setEnabled(true);
    // One object of every type that takes host messages, named after the type.
    for (const auto& [name, type] : rt.registry().types()) {
        if (type->messages.empty()) continue;
        engine::GameObject& o = rt.createObject(name);
        rt.addComponent(o, *type);
        // The child gives the input a nested object to aim at, with the same component as its
        // parent.
        if (name == "Echo") rt.addComponent(rt.createObject("Child", &o.transform()), *type);
    }
    // The new components get a first frame before any message is posted.
    rt.frame(1.0 / 120.0);
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const std::size_t eol = rest.find('\n');
        std::string_view line = rest.substr(0, eol);
        rest = eol == rest.npos ? std::string_view() : rest.substr(eol + 1);
        engine::HostMessage m;
        // Only the first two tabs split a line, so later ones stay in the argument. A line without
        // tabs leaves the operation and the argument empty.
        const std::size_t tab = line.find('\t');
        m.target = std::string(line.substr(0, tab));
        if (tab != line.npos) {
            line.remove_prefix(tab + 1);
            const std::size_t tab2 = line.find('\t');
            m.op = std::string(line.substr(0, tab2));
            if (tab2 != line.npos) m.arg = std::string(line.substr(tab2 + 1));
        }
        rt.service<engine::Host>()->post(std::move(m));
    }
    // All lines are posted before this frame, so they arrive as one batch.
    rt.frame(1.0 / 120.0);
    rt.frame(1.0 / 120.0);
    resetGameState();
    return 0;
}

}  // namespace fuzz
