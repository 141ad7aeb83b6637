#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "app/ForkedRuns.h"
#include "app/Setup.h"
#include "app/aim/AimBot.h"
#include "engine/content/Content.h"
#include "engine/input/ScriptedInput.h"
#include "game/Game.h"
#include "game/campaign/Progression.h"
#include "game/flow/LevelResult.h"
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
    /// Stars the win earned (0 unless won).
    int stars = 0;
};

// A path that finds no object counts as not shown, so the panels may be asked for before they
// exist.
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
    const int stars = LevelResult::lastStars;
    resetGameState();
    if (lost) return {"lost", shots, chestOpened, -1, closest};
    return {wonAt >= 0 ? "won" : "not finished",
            shots,
            chestOpened,
            wonAt,
            closest,
            wonAt >= 0 ? stars : 0};
}

nlohmann::json toJson(const Outcome& r) {
    return {{"verdict", r.verdict},
            {"shots", r.shots},
            {"chestOpened", r.chestOpened},
            {"secondsToWin", r.secondsToWin},
            {"closestInnocent", r.closestInnocent},
            {"stars", r.stars}};
}

// One level's report for tools.
nlohmann::json reportEntry(int index, const std::string& name, unsigned long long seed,
                           const Outcome& r, bool aim) {
    nlohmann::json entry{{"level", index},        {"name", name},
                         {"seed", seed},          {"verdict", r.verdict},
                         {"shotsFired", r.shots}, {"chestOpened", r.chestOpened}};
    if (r.secondsToWin >= 0) entry["secondsToWin"] = r.secondsToWin;
    if (r.verdict == "won") entry["stars"] = r.stars;
    if (aim)
        entry["closestInnocent"] =
            r.closestInnocent >= 0 ? nlohmann::json(r.closestInnocent) : nullptr;
    return entry;
}

// What a run in a process of its own gave back; a run that gave nothing is a verdict of its own.
Outcome fromRun(const RunResult& run) {
    if (!run.ok) return {"not played to the end: " + run.text};
    const auto j = nlohmann::json::parse(run.text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return {"not played to the end: no report"};
    return {j.value("verdict", std::string("no verdict")),
            j.value("shots", 0),
            j.value("chestOpened", false),
            j.value("secondsToWin", -1.0),
            j.value("closestInnocent", -1.f),
            j.value("stars", 0)};
}

struct Run {
    unsigned long long seed;
    int index;
    std::filesystem::path script;
};

/// The build list of the content, or nothing after its problems are printed.
std::optional<std::vector<engine::SceneEntry>> buildList(const Options& o) {
    engine::Runtime probe;
    installAll(probe, o.content);
    auto& content = *probe.service<engine::Content>();
    if (!content.attach()) {
        for (const auto& e : content.errors()) std::cerr << e.format() << '\n';
        return std::nullopt;
    }
    return probe.scenes().buildList();
}

/// Every level of a build list of `levels` scenes, for each seed in order.
std::vector<Run> plannedRuns(const Options& o, int levels, unsigned long long firstSeed,
                             unsigned long long lastSeed) {
    std::vector<Run> runs;
    for (unsigned long long seed = firstSeed; seed <= lastSeed; ++seed)
        for (int index = kFirstLevel; index < levels; ++index) {
            char name[32];
            std::snprintf(name, sizeof name, "level%02d.input", index);
            runs.push_back({seed, index, o.aim ? "" : o.scripts / name});
        }
    return runs;
}

/// The report line of one run.
void printOutcome(const Options& o, const Run& run, const std::string& name, bool manySeeds,
                  const Outcome& r) {
    std::cout << "level " << run.index << " " << name;
    if (manySeeds) std::cout << " seed " << run.seed;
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
        std::snprintf(c, sizeof c, ", nearest bystander %.2f from a line", r.closestInnocent);
        std::cout << c;
    }
    std::cout << '\n';
}

}  // namespace

int bot(const Options& o) {
    const auto levels = buildList(o);
    if (!levels) return 1;
    const auto [firstSeed, lastSeed] = o.seeds.value_or(std::pair{o.seed, o.seed});
    const bool manySeeds = lastSeed > firstSeed;
    const std::vector<Run> runs = plannedRuns(o, int(levels->size()), firstSeed, lastSeed);
    const int jobs = o.jobs.value_or(usableCpus());
    int won = 0;
    int wonThisSeed = 0;
    nlohmann::json reports = nlohmann::json::array();
    const auto play = [&](int i) {
        const Run& run = runs[std::size_t(i)];
        const Outcome r = o.aim || std::filesystem::exists(run.script)
                              ? playLevel(o, run.index, run.script, run.seed)
                              : Outcome{"no script " + run.script.string()};
        return toJson(r).dump();
    };
    const auto report = [&](int i, const RunResult& result) {
        const Run& run = runs[std::size_t(i)];
        const Outcome r = fromRun(result);
        const std::string& name = (*levels)[std::size_t(run.index)].name;
        if (r.verdict == "won") ++won, ++wonThisSeed;
        // Kept only for the file: a long run of seeds would hold every report for nothing.
        if (o.json) reports.push_back(reportEntry(run.index, name, run.seed, r, o.aim));
        // Over many seeds only what went wrong is worth a line; the summary counts the rest.
        if (!manySeeds || r.verdict != "won") printOutcome(o, run, name, manySeeds, r);
        if (manySeeds && run.index + 1 == int(levels->size())) {
            std::cout << "seed " << run.seed << ": " << wonThisSeed << " of "
                      << int(levels->size()) - kFirstLevel << " levels won\n";
            wonThisSeed = 0;
        }
    };
    runForked(int(runs.size()), jobs, play, report);
    const int played = int(runs.size());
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
