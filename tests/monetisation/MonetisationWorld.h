#pragma once
// A world with the game installed on a content folder of the test's own, holding the real
// facade prefab, and a host that records every call.
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "engine/content/Content.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Application.h"
#include "engine/platform/Host.h"
#include "engine/ui/Text.h"
#include "game/Game.h"
#include "game/monetisation/AdEmpty.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/World.h"

namespace test {

/// One call the game made to the host activity.
struct HostCall {
    std::string method;
    std::optional<std::string> arg;
    friend bool operator==(const HostCall&, const HostCall&) = default;
};

/// A host activity that records each call. Methods in `missing` do not exist; those in
/// `throwing` throw inside the host; `platformName` empty means the field cannot be read.
class RecordingBridge : public engine::JavaBridge {
  public:
    std::vector<HostCall> calls;
    std::set<std::string> missing;
    std::set<std::string> throwing;
    std::optional<std::string> platformName;
    int platformReads = 0;

    void callActivity(const std::string& m) override { record({m, std::nullopt}); }
    void callActivity(const std::string& m, const std::string& a) override { record({m, a}); }
    std::string staticStringField(const std::string& field) override {
        if (field == "platformName") ++platformReads;
        if (field != "platformName" || !platformName) throw engine::JavaError("no field " + field);
        return *platformName;
    }
    bool activityBoolField(const std::string& field) override {
        if (field != "EnableAD") throw engine::JavaError("no field " + field);
        return true;
    }
    /// Names of the methods called, in order.
    std::vector<std::string> methods() const {
        std::vector<std::string> out;
        for (auto& c : calls) out.push_back(c.method);
        return out;
    }

  private:
    void record(HostCall c) {
        if (missing.contains(c.method)) throw engine::JavaError("no method " + c.method);
        if (throwing.contains(c.method)) throw engine::JavaError("exception in " + c.method);
        calls.push_back(std::move(c));
    }
};

/// The facade object as scenes write it, with `override` fields of its AdEmpty component.
inline std::string facadeObject(const std::string& override = "",
                                const std::string& name = "AdEmpty") {
    std::string o = R"({ "prefab": "prefabs/ad_facade", "name": ")" + name + "\"";
    if (!override.empty()) o += R"(, "override": { "AdEmpty": { )" + override + " } }";
    return o + " }";
}

struct MonetisationWorld {
    ContentFolder folder{"monetisation"};
    World w{folder.dir()};
    RecordingBridge* bridge = nullptr;
    std::ostringstream trace;

    MonetisationWorld() {
        resetGameState();
        installGame(w.rt());
        for (const char* asset : {"prefabs/ad_facade.json", "sprites/panel.png"}) {
            std::ifstream in(World::contentDir() / asset, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            folder.write(asset, bytes.str());
        }
        folder.write("build.json", R"({ "scenes": ["scenes/boot.json", "scenes/level.json"] })");
        scenes("[" + facadeObject() + "]", "[" + facadeObject() + "]");
        auto b = std::make_unique<RecordingBridge>();
        bridge = b.get();
        engine::host().setBridge(std::move(b));
        w.rt().trace().open(&trace);
    }
    ~MonetisationWorld() { resetGameState(); }

    /// Writes the objects (JSON arrays) of scene 0 and scene 1.
    void scenes(const std::string& boot, const std::string& level) {
        folder.write("scenes/boot.json", R"({ "name": "boot", "objects": )" + boot + " }");
        folder.write("scenes/level.json", R"({ "name": "level", "objects": )" + level + " }");
    }
    /// Loads build index `index` and runs its first frame.
    void enter(int index) {
        if (!attached_ && !engine::content().attach()) throw std::runtime_error("no build list");
        attached_ = true;
        w.rt().scenes().load(index);
        w.step();
        if (w.rt().scenes().activeIndex() != index) throw std::runtime_error("scene did not load");
    }
    AdEmpty& facade() { return *AdEmpty::Instance; }
    engine::GameObject& at(const std::string& path) {
        engine::GameObject* o = w.rt().findPath(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    bool shown(const std::string& path) { return at(path).activeSelf(); }
    /// Clicks the button at `path`: a frame with the press, a frame with the release.
    void click(const std::string& path) {
        if (!engine::scriptedInput().click(path)) throw std::runtime_error("cannot click " + path);
        w.step(2);
    }
    float timeScale() { return w.rt().time().timeScale(); }
    /// The host's result message, delivered at the next frame.
    void answer(const std::string& result) {
        engine::host().post({"AdEmpty", "ReceiveRewardFromAndroid", result});
        w.step();
    }
    int countLogged(const std::string& text) const {
        int n = 0;
        for (auto& l : w.logs()) n += l.text == text;
        return n;
    }

  private:
    bool attached_ = false;
};

inline constexpr const char* kRewardDialog = "AdEmpty/CustomCanvas/Panel/RewardDialog";
inline constexpr const char* kLoopDialog = "AdEmpty/CustomCanvas/Panel/LoopDialog";

}  // namespace test
