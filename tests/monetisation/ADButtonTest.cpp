/*
 * Drives unlock buttons from the tap to the stored key and checks when they disappear. A scene is
 * built as JSON text and entered, and a button is clicked; the unlock then comes at once (AdTag
 * false) or goes through the reward dialog and a fake host (AdTag true). An unlock is a 1 in the
 * store under the button's key, which comes from the parent's name, an authored text or a new
 * GUID. A button reads the store in the frame step, so the tests step before they expect it to be
 * hidden.
 */
#include <gtest/gtest.h>

#include <regex>

#include "game/monetisation/ADButton.h"
#include "tests/monetisation/MonetisationWorld.h"

namespace {

/// An unlock button under `parent`, with a canvas for the clicks.
std::string button(const std::string& parent, const std::string& keyType, const std::string& key,
                   float x) {
    std::string fields = R"("adKeyType": ")" + keyType + "\"";
    // An empty key is left out of the JSON altogether, since the ParentName and Guid kinds are
    // authored without one.
    if (!key.empty()) fields += R"(, "key": ")" + key + "\"";
    return R"({ "name": ")" + parent + R"(", "components": [ { "type": "RectTransform",
        "anchoredPosition": [)" +
           std::to_string(x) + R"(, 0], "sizeDelta": [100, 100] } ],
      "children": [ { "name": "Unlock", "components": [ { "type": "RectTransform" },
        { "type": "Image" }, { "type": "Button" }, { "type": "ADButton", )" +
           fields + " } ] } ] }";
}

/// A scene with the facade (ads answered at once, on the device) and the given buttons.
std::string sceneWith(const std::vector<std::string>& buttons, const std::string& adTag = "false") {
    // The object and the array opened here are closed by the return line. adTag is pasted in as
    // bare JSON, so it has to be the text true or false.
    std::string canvas = R"({ "name": "Canvas", "components": [ { "type": "Canvas" },
        { "type": "RectTransform" } ], "children": [)";
    for (std::size_t i = 0; i < buttons.size(); ++i) canvas += (i ? "," : "") + buttons[i];
    return "[" + test::facadeObject(R"("AdTag": )" + adTag) + "," + canvas + "] }]";
}

struct ADButtonTest : ::testing::Test {
    test::MonetisationWorld m;
    bool visible(const std::string& parent) { return m.shown("Canvas/" + parent + "/Unlock"); }
    ADButton& of(const std::string& parent) {
        return *m.at("Canvas/" + parent + "/Unlock").getComponent<ADButton>();
    }
};

TEST(ADButtonKeys, ButtonsWithTheSameKeyShareOneUnlock) {
    struct Case {
        const char* name;
        std::vector<std::string> buttons;
        std::vector<bool> hidden;  // after a tap on the first button, in canvas order
        std::string key;
    };
    const Case cases[] = {
        {"parents of the same name",
         {button("Skin", "ParentName", "", -300), button("Skin", "ParentName", "", 0),
          button("Other", "ParentName", "", 300)},
         {true, true, false},
         "Skin"},
        {"the same authored key",
         {button("A", "Input", "map_2", -300), button("B", "Input", "map_2", 0),
          button("C", "Input", "map_3", 300)},
         {true, true, false},
         "map_2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::MonetisationWorld m;
        m.scenes("[]", sceneWith(c.buttons));
        m.enter(1);
        const auto& slots = m.at("Canvas").transform().children();
        m.click(slots[0]->gameObject().path() + "/Unlock");
        // The tap has stored the key; the second button with that key learns of it from the store
        // in this step.
        m.w.step();
        EXPECT_EQ(engine::store().getInt(c.key), 1);
        EXPECT_TRUE(m.w.logged("解锁"));
        // The third button has another key and has to stay, which shows that the unlock does not
        // spread further.
        for (std::size_t i = 0; i < slots.size(); ++i)
            EXPECT_EQ(!slots[i]->find("Unlock")->gameObject().activeSelf(), c.hidden[i]) << i;
    }
}

TEST_F(ADButtonTest, OnlyAStoredOneHidesTheButton) {
    m.scenes("[]", sceneWith({button("A", "Input", "k", 0)}));
    engine::store().setInt("k", 2);
    m.enter(1);
    // The button hides for exactly 1: with 2 in the store, three steps change nothing.
    m.w.step(3);
    EXPECT_TRUE(visible("A"));
    engine::store().setInt("k", 1);
    EXPECT_TRUE(visible("A")) << "hiding waits for the frame step";
    m.w.step();
    EXPECT_FALSE(visible("A"));
}

TEST_F(ADButtonTest, AFailedVideoStoresNothingAndLeavesTheButtonVisible) {
    m.scenes("[]", sceneWith({button("A", "Input", "k", 0)}, "true"));
    m.enter(1);
    m.bridge->missing = {"ADShowReward"};
    m.click("Canvas/A/Unlock");
    ASSERT_TRUE(m.shown(test::kRewardDialog));
    EXPECT_EQ(
        m.at(std::string(test::kRewardDialog) + "/Text_Dialog").getComponent<engine::Text>()->text,
        "观看视频解锁");
    m.click(std::string(test::kRewardDialog) + "/Button_Yes");
    m.w.step();
    EXPECT_FALSE(engine::store().hasKey("k"));
    EXPECT_TRUE(visible("A"));
    EXPECT_EQ(m.timeScale(), 1.f);
}

TEST_F(ADButtonTest, AHostRewardUnlocksAndTheButtonHidesAtTheNextFrame) {
    m.scenes("[]", sceneWith({button("A", "Input", "k", 0)}, "true"));
    m.enter(1);
    m.click("Canvas/A/Unlock");
    m.click(std::string(test::kRewardDialog) + "/Button_Yes");
    EXPECT_EQ(m.bridge->calls, (std::vector<test::HostCall>{{"ADShowReward", "Reward"}}));
    m.answer("Reward");
    // The host's answer writes the store before a frame runs; the hiding follows in the step.
    EXPECT_EQ(engine::store().getInt("k"), 1);
    m.w.step();
    EXPECT_FALSE(visible("A"));
}

TEST_F(ADButtonTest, AGuidButtonGetsANewKeyAtEveryCreationAndIsVisibleAgainAfterAReload) {
    m.scenes("[]", sceneWith({button("A", "Guid", "", 0)}));
    m.enter(1);
    // Copied, because entering the scene again replaces the button that holds the key.
    const std::string first = of("A").key;
    EXPECT_TRUE(std::regex_match(
        first, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")))
        << first;
    m.click("Canvas/A/Unlock");
    m.w.step();
    EXPECT_FALSE(visible("A"));

    m.enter(1);
    m.w.step();
    const std::string second = of("A").key;
    EXPECT_NE(second, first);
    EXPECT_TRUE(visible("A"));
    m.click("Canvas/A/Unlock");
    // The first unlock is still stored, but the new button looks under its new key and so came
    // back visible.
    EXPECT_EQ(engine::store().getInt(first), 1);
    EXPECT_EQ(engine::store().getInt(second), 1);
    EXPECT_EQ(engine::store().values().size(), 2u) << "each unlock leaves its own entry";
}

TEST_F(ADButtonTest, AnUnlockPendingWhenItsSceneIsGoneStillStoresItsKey) {
    m.scenes("[]", sceneWith({button("A", "Input", "k", 0)}, "true"));
    m.enter(1);
    m.click("Canvas/A/Unlock");
    // Answering No does not drop the waiting unlock. It outlives the button too, so the reward of
    // the later video still stores k.
    m.click(std::string(test::kRewardDialog) + "/Button_No");
    m.enter(0);
    m.facade().ADShowReward("Reward");  // a later video, such as the chest's
    m.answer("Reward");
    EXPECT_EQ(engine::store().getInt("k"), 1);
}

TEST(ADButtonContent, AnInputButtonWithoutItsKeyIsAContentError) {
    test::ContentFolder folder("adbutton");
    folder.scene(
        R"([ { "name": "B", "components": [ { "type": "ADButton", "adKeyType": "Input" } ] } ])");
    const auto problems = folder.problems([](engine::Runtime& rt) { installGame(rt); });
    // Stops here on another count, because the next line reads problems[0].
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("an Input button needs its key"), std::string::npos) << problems[0];
}

}  // namespace
