#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "app/Setup.h"
#include "app/aim/AimBot.h"
#include "engine/content/Content.h"
#include "engine/input/ScriptedInput.h"
#include "game/Game.h"
#include "game/flow/Progression.h"
#include "game/flow/bulletcounter.h"

namespace app {

namespace {

constexpr double kFrame = 1.0 / 120.0;
// After the win panel shows, the run goes on this long so that a late loss is seen too.
constexpr double kAfterWin = 3.0;

struct Outcome {
    std::string verdict;  // "won", "lost", "not finished" or why it could not be played
    /// Shots the rifle fired; bullets the chest paid are not shots.
    int shots = 0;
    bool chestOpened = false;
    double secondsToWin = -1;
    float closestInnocent = -1.f;  // aiming bot only
};

bool shown(engine::Runtime& rt, const char* path) {
    const engine::GameObject* o = rt.findPath(path);
    return o && o->activeSelf();
}

/// Plays level `index` with its script, or with the aiming bot when `script` is empty.
Outcome playLevel(const Options& o, int index, const std::filesystem::path& script,
                  unsigned long long seed) {
    resetGameState();
    engine::Runtime rt;
    installAll(rt, o.content);
    rt.random().setSeed(seed);
    if (!rt.service<engine::Content>()->attach()) return {"content does not load"};
    if (std::string error; !script.empty() && !engine::scriptedInput().load(script, error))
        return {error};
    std::optional<aim::AimBot> aimer;
    if (script.empty()) aimer.emplace(rt);
    rt.scenes().load(index);
    const double limit = o.seconds.value_or(30.0);
    double wonAt = -1;
    bool lost = false;
    int shots = 0;
    bool chestOpened = false;
    std::optional<int> ammo;
    while (rt.time().realtimeSinceStartup() < limit) {
        rt.frame(kFrame);
        // Each shot takes one bullet and the chest pays two at once, so a rise of one in a
        // frame is a shot fired as the chest opened.
        const int now = bulletcounter::ammoAmount;
        if (ammo) {
            const int change = now - *ammo;
            if (change < 0) shots -= change;
            if (change == 1) ++shots;
            if (change > 0) chestOpened = true;
        }
        ammo = now;
        if (aimer) aimer->afterFrame();
        lost = lost || shown(rt, "Canvas/GameOver");
        if (wonAt < 0 && shown(rt, "Canvas/Win")) wonAt = rt.time().realtimeSinceStartup();
        if (lost || (wonAt >= 0 && rt.time().realtimeSinceStartup() >= wonAt + kAfterWin)) break;
    }
    const float closest = aimer ? aimer->report().closestInnocent : -1.f;
    resetGameState();
    if (lost) return {"lost", shots, chestOpened, -1, closest};
    return {wonAt >= 0 ? "won" : "not finished", shots, chestOpened, wonAt, closest};
}

}  // namespace

int bot(const Options& o) {
    std::vector<engine::SceneEntry> levels;
    {
        engine::Runtime probe;
        installAll(probe, o.content);
        auto& content = *probe.service<engine::Content>();
        if (!content.attach()) {
            for (const auto& e : content.errors()) std::cerr << e.format() << '\n';
            return 1;
        }
        levels = probe.scenes().buildList();
    }
    const auto [firstSeed, lastSeed] = o.seeds.value_or(std::pair{o.seed, o.seed});
    const bool manySeeds = lastSeed > firstSeed;
    int won = 0;
    int played = 0;
    nlohmann::json reports = nlohmann::json::array();
    for (unsigned long long seed = firstSeed; seed <= lastSeed; ++seed) {
        int wonThisSeed = 0;
        for (int index = kFirstLevel; index < int(levels.size()); ++index) {
            char name[32];
            std::snprintf(name, sizeof name, "level%02d.input", index);
            const std::filesystem::path script = o.aim ? "" : o.scripts / name;
            ++played;
            const Outcome r = o.aim || std::filesystem::exists(script)
                                  ? playLevel(o, index, script, seed)
                                  : Outcome{"no script " + script.string()};
            if (r.verdict == "won") ++won, ++wonThisSeed;
            nlohmann::json report{
                {"level", index},        {"name", levels[std::size_t(index)].name},
                {"seed", seed},          {"verdict", r.verdict},
                {"shotsFired", r.shots}, {"chestOpened", r.chestOpened}};
            if (r.secondsToWin >= 0) report["secondsToWin"] = r.secondsToWin;
            if (o.aim)
                report["closestInnocent"] =
                    r.closestInnocent >= 0 ? nlohmann::json(r.closestInnocent) : nullptr;
            reports.push_back(report);
            // Over many seeds only what went wrong is worth a line; the summary counts the rest.
            if (manySeeds && r.verdict == "won") continue;
            std::cout << "level " << index << " " << levels[std::size_t(index)].name;
            if (manySeeds) std::cout << " seed " << seed;
            std::cout << ": " << r.verdict;
            if (r.verdict == "won" || r.verdict == "lost") {
                std::cout << " with " << r.shots << (r.shots == 1 ? " shot" : " shots") << " fired";
                if (r.chestOpened) std::cout << ", the chest opened (+2 bullets)";
            }
            if (o.aim && r.secondsToWin >= 0) {
                char t[32];
                std::snprintf(t, sizeof t, " in %.1f s", r.secondsToWin);
                std::cout << t;
            }
            if (r.closestInnocent >= 0) {
                char c[48];
                std::snprintf(c, sizeof c, ", nearest bystander %.2f from a line",
                              r.closestInnocent);
                std::cout << c;
            }
            std::cout << '\n';
        }
        if (manySeeds)
            std::cout << "seed " << seed << ": " << wonThisSeed << " of "
                      << int(levels.size()) - kFirstLevel << " levels won\n";
    }
    if (o.json) {
        std::ofstream out(*o.json);
        out << reports.dump(1) << '\n';
        if (!out) {
            std::cerr << "longshot bot: cannot write " << o.json->string() << '\n';
            return 2;
        }
    }
    std::cout << "longshot bot: " << won << " of " << played << " levels won\n";
    return won == played ? 0 : 1;
}

}  // namespace app
