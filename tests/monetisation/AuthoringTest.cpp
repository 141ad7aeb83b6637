/*
 * Checks what an author is told about the chest components, by running the longshot binary and the
 * content check. Headers, labels and tooltips have to be listed, while fields set at run time are
 * left out of the listing and refused in a scene. Both tests look for plain substrings, so the
 * wording around them is free to change.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>

#include "game/Game.h"
#include "tests/support/Command.h"
#include "tests/support/ContentFolder.h"

namespace {

std::string runLongshot(const std::string& args) {
    return test::runCommand(std::string(LONGSHOT_BINARY) + " " + args).out;
}

// Both texts have to stand in the same problem, so that a label reported for one field cannot
// vouch for another.
bool mentions(const std::vector<std::string>& problems, const std::string& a,
              const std::string& b) {
    for (const auto& p : problems)
        if (p.find(a) != std::string::npos && p.find(b) != std::string::npos) return true;
    return false;
}

TEST(ChestAuthoring, TheSchemaListingShowsTheHeadersLabelsAndTooltipsAndLeavesOutRunTimeFields) {
    const std::string out = runLongshot("schema AdModuleManager ChestPanel");
    for (const char* text :
         {"----------宝箱面板设置----------", "----------引用----------",
          "----------调试----------",
          "showChestOnGameStart: boolean  \"开始时显示\"  (在游戏开始时自动弹出宝箱面板)",
          "showChestCD: number  \"冷却时间(秒)\"", "\"由EnableAD控制\"", "chestPanel_H: reference",
          "chestAnim: reference, required"})
        EXPECT_NE(out.find(text), std::string::npos) << text << "\n" << out;
    // The two spaces and the colon are needed: the bare word EnableAD also stands in a label that
    // must be listed.
    for (const char* hidden :
         {"  EnableAD:", "currentChestPanel", "rewardString", "fillAmountTarget"})
        EXPECT_EQ(out.find(hidden), std::string::npos) << hidden;
    // Compares first occurrences, so a header has to come before its field.
    EXPECT_LT(out.find("宝箱面板设置"), out.find("showChestOnGameStart"));
    EXPECT_LT(out.find("引用"), out.find("chestPanel_H"));
    EXPECT_NE(runLongshot("schema NoSuchThing").find("no component type called \"NoSuchThing\""),
              std::string::npos);
}

TEST(ChestAuthoring, ValidationNamesTheSettingsLabelAndRefusesFieldsTheGameSets) {
    test::ContentFolder folder("chest-authoring");
    // One wrong type (text for a number) and two run-time fields, one of them refused even as
    // null.
    folder.scene(R"([{ "name": "M", "components": [
        { "type": "AdModuleManager", "showChestCD": "soon", "EnableAD": false,
          "currentChestPanel": null } ] }])");
    const auto problems = folder.problems([](engine::Runtime& rt) { installGame(rt); });
    EXPECT_TRUE(mentions(problems, "showChestCD", "(setting \"冷却时间(秒)\")")) << problems.size();
    EXPECT_TRUE(mentions(problems, "EnableAD", "cannot be authored"));
    EXPECT_TRUE(mentions(problems, "currentChestPanel", "cannot be authored"));
}

}  // namespace
