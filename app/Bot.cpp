#include <cstdio>
#include <iostream>
#include <optional>

#include "app/Commands.h"
#include "app/Setup.h"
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
};

bool shown(engine::Runtime& rt, const char* path) {
    const engine::GameObject* o = rt.findPath(path);
    return o && o->activeSelf();
}

Outcome playLevel(const Options& o, int index, const std::filesystem::path& script) {
    resetGameState();
    engine::Runtime rt;
    installAll(rt, o.content);
    rt.random().setSeed(o.seed);
    if (!rt.service<engine::Content>()->attach()) return {"content does not load"};
    if (std::string error; !engine::scriptedInput().load(script, error)) return {error};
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
        lost = lost || shown(rt, "Canvas/GameOver");
        if (wonAt < 0 && shown(rt, "Canvas/Win")) wonAt = rt.time().realtimeSinceStartup();
        if (lost || (wonAt >= 0 && rt.time().realtimeSinceStartup() >= wonAt + kAfterWin)) break;
    }
    resetGameState();
    if (lost) return {"lost", shots, chestOpened};
    return {wonAt >= 0 ? "won" : "not finished", shots, chestOpened};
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
    int won = 0;
    int played = 0;
    for (int index = kFirstLevel; index < int(levels.size()); ++index) {
        char name[32];
        std::snprintf(name, sizeof name, "level%02d.input", index);
        const std::filesystem::path script = o.scripts / name;
        ++played;
        const Outcome r = std::filesystem::exists(script) ? playLevel(o, index, script)
                                                          : Outcome{"no script " + script.string()};
        if (r.verdict == "won") ++won;
        std::cout << "level " << index << " " << levels[std::size_t(index)].name << ": "
                  << r.verdict;
        if (r.verdict == "won" || r.verdict == "lost") {
            std::cout << " with " << r.shots << (r.shots == 1 ? " shot" : " shots") << " fired";
            if (r.chestOpened) std::cout << ", the chest opened (+2 bullets)";
        }
        std::cout << '\n';
    }
    std::cout << "longshot bot: " << won << " of " << played << " levels won\n";
    return won == played ? 0 : 1;
}

}  // namespace app
