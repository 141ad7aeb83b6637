#pragma once
// The real content with the game installed, its trace kept in memory so that a test can read
// what reached the host, and a host that names its store platform.
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/Host.h"
#include "tests/flow/FlowWorld.h"

namespace test {

/// A host activity that answers only its "platformName"; every call fails as with no host.
class PlatformHost final : public engine::JavaBridge {
  public:
    explicit PlatformHost(std::string platform) : platform_(std::move(platform)) {}
    void callActivity(const std::string& m) override { throw engine::JavaError("no " + m); }
    void callActivity(const std::string& m, const std::string&) override {
        throw engine::JavaError("no " + m);
    }
    std::string staticStringField(const std::string& field) override {
        if (field == "platformName") return platform_;
        throw engine::JavaError("no " + field);
    }
    bool activityBoolField(const std::string& field) override {
        throw engine::JavaError("no " + field);
    }

  private:
    std::string platform_;
};

struct AdWorld : FlowWorld {
    std::stringstream trace;
    explicit AdWorld(const std::string& platform = "") {
        rt().trace().open(&trace);
        if (!platform.empty()) engine::host().setBridge(std::make_unique<PlatformHost>(platform));
    }
    ~AdWorld() { rt().trace().open(nullptr); }

    /// Host calls asked for so far, "ADShowReward:宝箱激励" for one with an argument.
    std::vector<std::string> hostCalls() {
        std::vector<std::string> calls;
        std::istringstream lines(trace.str());
        for (std::string line; std::getline(lines, line);) {
            const auto e = nlohmann::json::parse(line);
            if (e.value("ev", "") != "host") continue;
            std::string call = e["call"].get<std::string>();
            if (e.contains("arg") && e["arg"].is_string())
                call += ":" + e["arg"].get<std::string>();
            calls.push_back(call);
        }
        return calls;
    }
    /// How many of the host calls so far were `name`.
    int count(const std::string& name) {
        int n = 0;
        for (const auto& c : hostCalls()) n += c == name;
        return n;
    }
    bool shown(const std::string& path) { return at(path).activeSelf(); }
    float timeScale() { return engine::time().timeScale(); }
};

}  // namespace test
