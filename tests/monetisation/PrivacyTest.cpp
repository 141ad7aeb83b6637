/*
 * Checks the privacy pages behind the menu's button: a list of entries, a reader for the chosen
 * entry's text, and the module that holds both. Each test starts in scene 1 and either clicks
 * through the interface or calls ExtraInfoModule directly. Clicking an entry swaps the list for
 * the reader and fills it from a text resource; going back empties the text and rewinds the
 * scrollbar, whose value runs from 1 at the top to 0 at the end. The module is a single instance
 * that stays alive across scene loads.
 */
#include <gtest/gtest.h>

#include "engine/platform/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "game/monetisation/ExtraInfoModule.h"
#include "tests/flow/FlowWorld.h"

namespace {

constexpr const char* kList = "ExtraInfoModule/ExtraInfoPanel";
constexpr const char* kReader = "ExtraInfoModule/ShowInfoPanel";
constexpr const char* kText = "ExtraInfoModule/ShowInfoPanel/Viewport/Content/Text";

struct PrivacyTest : ::testing::Test {
    test::FlowWorld w;
    PrivacyTest() { w.enter(1); }

    bool shown(const std::string& path) { return w.at(path).activeSelf(); }
    std::string readerText() { return w.at(kText).getComponent<engine::Text>()->text; }
    engine::Scrollbar& bar() {
        return *w.at("ExtraInfoModule/ShowInfoPanel/Scrollbar").getComponent<engine::Scrollbar>();
    }
    std::string resource(const std::string& name) {
        // A missing resource gives an empty string instead of an error, so callers must check that
        // they got real text.
        return engine::resources().loadText("隐私政策清单文本/" + name).value_or("");
    }
    /// Drags a finger up over the reader's text by `pixels`, in steps of 40.
    void dragUp(float pixels) {
        // The press gets a frame of its own before the first move, and each move gets one too, so
        // the reader sees a drag and not a single jump.
        engine::scriptedInput().press({600, 300});
        w.step();
        // Rounds up to whole steps: 200 pixels are 5 moves, while 90 would be 3 moves, or 120
        // pixels.
        for (float done = 0; done < pixels; done += 40) {
            engine::scriptedInput().moveBy({0, 40});
            w.step();
        }
        engine::scriptedInput().release();
        w.step();
    }
};

TEST_F(PrivacyTest, TheMenuButtonOpensTheListAndEachEntryShowsItsWholeText) {
    EXPECT_FALSE(shown(kList));
    EXPECT_FALSE(shown(kReader));
    w.click("Canvas/PrivacyButton");
    EXPECT_TRUE(shown(kList));
    const std::pair<const char*, const char*> entries[] = {
        {"btnPermissionList", "权限清单"},
        {"btnPersonalInfo", "个人信息收集"},
        {"btnInfoList", "第三方共享个人信息清单"},
    };
    for (const auto& [button, file] : entries) {
        SCOPED_TRACE(button);
        w.click(std::string(kList) + "/" + button);
        EXPECT_FALSE(shown(kList));
        EXPECT_TRUE(shown(kReader));
        const std::string expected = resource(file);
        // Guards the comparison below: if the resource were missing, an empty reader would equal
        // an empty expectation. The size counts UTF-8 bytes, not characters.
        EXPECT_GT(expected.size(), 500u);
        EXPECT_EQ(readerText(), expected);
        w.click("ExtraInfoModule/ShowInfoPanel/btnBack");
        EXPECT_TRUE(shown(kList));
        EXPECT_FALSE(shown(kReader));
        EXPECT_EQ(readerText(), "");
    }
    w.click("ExtraInfoModule/ExtraInfoPanel/btnClose");
    EXPECT_FALSE(shown(kList));
    EXPECT_FALSE(shown(kReader));
}

TEST_F(PrivacyTest, TheReaderScrollsToTheEndOfTheLongestTextAndClosingRewindsIt) {
    w.click("Canvas/PrivacyButton");
    w.click(std::string(kList) + "/btnInfoList");
    w.step();
    EXPECT_FLOAT_EQ(bar().value(), 1.f);
    // The handle's size is the share of the text that fits, so below 0.8 the text is more than
    // 1.25 times as tall as the reader.
    EXPECT_LT(bar().size(), 0.8f) << "the longest text is taller than the reader";
    auto& content = *w.at("ExtraInfoModule/ShowInfoPanel/Viewport/Content")
                         .getComponent<engine::RectTransform>();
    EXPECT_FLOAT_EQ(content.anchoredPosition.y, 0.f);

    dragUp(200);
    const float partway = bar().value();
    EXPECT_LT(partway, 1.f);
    EXPECT_GT(partway, 0.f);
    EXPECT_GT(content.anchoredPosition.y, 0.f);

    // Far more than the text needs, so the bar ends at exactly 0 and the next drag starts from the
    // end.
    dragUp(4000);
    EXPECT_FLOAT_EQ(bar().value(), 0.f);
    const float end = content.anchoredPosition.y;
    dragUp(400);
    EXPECT_FLOAT_EQ(content.anchoredPosition.y, end) << "the text stops at its end";

    // Back to the list and into another entry: the reader starts at the top with the new text.
    w.click("ExtraInfoModule/ShowInfoPanel/btnBack");
    EXPECT_FLOAT_EQ(bar().value(), 1.f);
    // With the text emptied everything fits, so the handle fills the whole bar again.
    EXPECT_FLOAT_EQ(bar().size(), 1.f);
    w.click(std::string(kList) + "/btnPersonalInfo");
    w.step();
    EXPECT_EQ(readerText(), resource("个人信息收集"));
    EXPECT_FLOAT_EQ(content.anchoredPosition.y, 0.f);
}

TEST_F(PrivacyTest, AnUnknownEntryLogsAndOpensTheReaderWithItsPreviousText) {
    ExtraInfoModule* m = ExtraInfoModule::Instance();
    ASSERT_NE(m, nullptr);
    m->ShowExtraInfoPanel();
    m->OpenShowInfoPanel("btnPermissionList");
    const std::string first = readerText();
    // Differs from the real entry only in its capitals: names are matched exactly.
    m->OpenShowInfoPanel("btnpermissionlist");
    EXPECT_TRUE(w.logged("未找到文本"));
    EXPECT_EQ(readerText(), first);
    EXPECT_TRUE(shown(kReader));
    m->CloseShowInfoPanel();
    // Closing has emptied the reader, so the previous text that an unknown entry leaves in place
    // is now the empty one.
    m->OpenShowInfoPanel("nothing");
    EXPECT_EQ(readerText(), "");
    EXPECT_TRUE(shown(kReader));
}

TEST_F(PrivacyTest, TheFirstModuleOutlivesSceneLoadsAndALaterCopyRemovesItself) {
    ExtraInfoModule* first = ExtraInfoModule::Instance();
    ASSERT_NE(first, nullptr);
    w.rt().scenes().load(2);
    w.step(2);
    EXPECT_EQ(ExtraInfoModule::Instance(), first);
    // Loading scene 1 again brings a second module with it; the steps give that copy time to
    // remove itself before the count.
    w.rt().scenes().load(1);
    w.step(2);
    EXPECT_EQ(ExtraInfoModule::Instance(), first);
    EXPECT_EQ(w.rt().findObjectsOfType<ExtraInfoModule>().size(), 1u);
    // The menu's button still opens the first module's list.
    w.click("Canvas/PrivacyButton");
    EXPECT_TRUE(shown(kList));
}

}  // namespace
