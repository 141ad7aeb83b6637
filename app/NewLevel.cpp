/*
 * Creates a playable starter level and puts it into one slot of the build list. The name, the slot
 * and the file are checked before anything is written; then the scene file is written, then
 * build.json, and the result is checked as content. Exit code 2 means a name or slot that cannot
 * be used, 1 a failure to load or write, or problems found in the new scene.
 */
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "app/SceneWatch.h"
#include "app/Setup.h"
#include "engine/content/Content.h"
#include "engine/core/Printable.h"

namespace app {

namespace {

using Json = nlohmann::ordered_json;

/// A name that is a plain file name everywhere and reads as a scene name.
bool goodName(const std::string& name) {
    // The name becomes part of a path, so dots and slashes must not pass: "roof_2" is good, "Roof
    // 2" and "../roof" are not.
    if (name.empty() || name.size() > 40) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

Json box(const char* name, Json position, Json scale, Json color) {
    // In these nested braces a list made up of pairs that start with a string becomes a JSON
    // object, and other lists become arrays: {"size", {1, 1, 1}} is a key with an array of three
    // numbers.
    return {{"name", name},
            {"position", std::move(position)},
            {"scale", std::move(scale)},
            {"components",
             {{{"type", "MeshRenderer"},
               {"mesh", "box"},
               {"color", std::move(color)},
               {"surface", "ground"}},
              {{"type", "BoxCollider"}, {"size", {1, 1, 1}}}}}};
}

/// The new level: the shared frame with its texts, a roof to stand on, a roof across the street
/// and a guard on it, 30 units ahead in the middle of the rest view.
Json levelScene(const std::string& name) {
    // The enemy count "1" must match the number of guards placed below.
    Json frame{
        {"include", "scenes/shared/level_frame"},
        {"override",
         {{"Canvas/Briefing/Text#Text", {{"text", "对面屋顶上有一个敌人。按住瞄准，松手开火。"}}},
          {"Canvas/Hint/Text#Text", {{"text", "按住屏幕瞄准，松开射击"}}},
          {"Canvas/HUD/EnemyText#Text", {{"text", "1"}}}}}};
    // A centre at y -0.1 with height 0.2 puts the top of both roofs at y 0, where the guard
    // stands. The far roof reaches from z 23 to 47 (35 ± 12), so the guard at z 30 is on it; the
    // near one ends at z 4.
    Json scenery{{"name", "Scenery"},
                 {"children",
                  {box("Roof", {0, -0.1, 0}, {12, 0.2, 8}, {0.35, 0.33, 0.3}),
                   box("FarRoof", {0, -0.1, 35}, {40, 0.2, 24}, {0.45, 0.42, 0.38})}}};
    Json guard{{"prefab", "prefabs/enemy_standing"},
               {"name", "Guard"},
               {"position", {0, 0, 30}},
               {"rotation", {0, 180, 0}}};
    return {{"name", name}, {"objects", {std::move(frame), std::move(scenery), std::move(guard)}}};
}

/// Writes `text` to `file` through a file beside it, so that a failed write leaves the old one.
bool writeFile(const std::filesystem::path& file, const std::string& text, std::string& error) {
    // The temporary file lies in the same folder, so the rename stays within one file system and
    // replaces the old file in one step.
    const std::filesystem::path temporary = file.string() + ".new";
    {
        // The inner block closes the stream before the rename. The flush is tested because a full
        // disk may show only when buffered text is written out.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            error = "cannot write " + temporary.string();
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) error = "cannot write " + file.string() + ": " + ec.message();
    return !ec;
}

/// The build list as build.json holds it, and the scene names it gives; false (said) when the
/// content does not load.
bool readBuildList(const Options& o, Json& build, std::vector<engine::SceneEntry>& scenes) {
    // The content loads into a runtime used just for this reading; the names come from there,
    // while the JSON is read separately so that it can be changed and written back.
    engine::Runtime probe;
    installAll(probe, o.content);
    auto& content = *probe.service<engine::Content>();
    if (!content.attach()) {
        for (const auto& e : content.errors()) std::cerr << e.format() << '\n';
        std::cerr << "longshot new-level: the content's build list does not load\n";
        return false;
    }
    scenes = probe.scenes().buildList();
    // Parsing without exceptions gives a discarded value for broken JSON. The ordered type keeps
    // the keys in the file's order when it is written again.
    build = Json::parse(std::ifstream(o.content / "build.json", std::ios::binary), nullptr, false);
    return !build.is_discarded();
}

}  // namespace

int newLevel(const Options& o) {
    const std::string& name = o.levelName;
    if (!goodName(name)) {
        std::cerr << "longshot new-level: \"" << engine::printable(name, 80)
                  << "\" is not a level name (up to 40 of a-z, 0-9, _ and -)\n";
        return 2;
    }
    Json build;
    std::vector<engine::SceneEntry> scenes;
    if (!readBuildList(o, build, scenes)) return 1;
    // Indexing a JSON array past its end would add null entries, so with three scenes slot 3 is
    // refused here.
    if (o.slot >= int(scenes.size())) {
        std::cerr << "longshot new-level: the build list has no index " << o.slot << '\n';
        return 2;
    }
    // The slot being replaced may already bear the name, since its entry goes away.
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].name == name && int(i) != o.slot) {
            std::cerr << "longshot new-level: build index " << i << " is called \"" << name
                      << "\" already\n";
            return 2;
        }
    const std::string rel = "scenes/" + name + ".json";
    const std::filesystem::path file = o.content / rel;
    if (std::error_code ec; std::filesystem::exists(file, ec)) {
        std::cerr << "longshot new-level: " << file.string() << " exists; pick another name\n";
        return 2;
    }
    std::string error;
    // Read before the entry is overwritten, for the closing message.
    const std::string before = build["scenes"][std::size_t(o.slot)].get<std::string>();
    build["scenes"][std::size_t(o.slot)] = rel;
    // The scene goes first: if it cannot be written, build.json is not touched and still names the
    // old scene.
    if (!writeFile(file, levelScene(name).dump(1) + "\n", error) ||
        !writeFile(o.content / "build.json", build.dump(1) + "\n", error)) {
        std::cerr << "longshot new-level: " << error << '\n';
        return 1;
    }
    // Runs on the files as written, so they stay in place even when problems are found.
    const SceneCheck check = checkScene(o.content, file);
    for (const auto& e : check.problems) std::cerr << e.format() << '\n';
    const std::string content = " --content " + o.content.string();
    std::cout << "longshot new-level: wrote " << file.string() << "; build index " << o.slot
              << " plays it instead of " << before << "\n"
              << "  play it:          longshot play --scene " << o.slot << content << "\n"
              << "  edit it live:     longshot play --scene " << o.slot << " --watch" << content
              << "\n"
              << "  check it:         longshot validate" << content << "\n";
    return check.problems.empty() ? 0 : 1;
}

}  // namespace app
