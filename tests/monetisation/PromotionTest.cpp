#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "game/monetisation/MenuAdPage.h"
#include "tests/monetisation/AdWorld.h"

namespace {

// The menu as the host's store platform makes it: the OPPO-only sign-out button, the loading
// picture blacked out on MI, and the promotion page and icon, which have nothing to show.
TEST(Promotion, EachPlatformKeepsOrHidesWhatItShould) {
    struct Case {
        const char* host;  // the host's "platformName"; empty: no host answers
        bool oppo;
        bool mi;
    } cases[] = {{"", false, false},
                 {"VIVO", false, false},
                 {"MI", false, true},
                 {"OPPO", true, false},
                 {"oppo", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("host platform \"") + c.host + "\"");
        test::AdWorld w(c.host);
        w.enter(1);
        w.step();
        EXPECT_EQ(w.shown("Canvas/SignOutButton"), c.oppo);
        EXPECT_EQ(w.logged("成功设置"), !c.oppo);
        EXPECT_FALSE(w.shown("Canvas/MenuAdPage"));
        ASSERT_NE(MenuAdPage::instance.get(), nullptr);
        w.click("Canvas/StartButton");
        const engine::Color tint =
            w.at("Canvas/Loading/Picture").getComponent<engine::Image>()->color;
        EXPECT_EQ(tint, c.mi ? engine::Color(0, 0, 0, 1) : engine::Color(1, 1, 1, 1));
        ASSERT_TRUE(w.waitForScene(2));
        w.step();
        EXPECT_FALSE(w.shown("Canvas/PromoIcon")) << "the icon hides itself when enabled";
        w.at("Canvas/PromoIcon").setActive(true);
        EXPECT_FALSE(w.shown("Canvas/PromoIcon")) << "and every time again";
    }
}

}  // namespace
