/*
 * Checks three UI components through their setters: fractions are held to zero to one, the
 * scrollbar reports a value only when the stored one changes, and instantiate carries the set
 * values to the new object. Each test builds its own World and adds components to objects in it,
 * so nothing passes between tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

TEST(WidgetTest, FillAmountValueAndSizeStayWithinZeroAndOne) {
    struct Case {
        float set, expected;
    };
    // NaN comes right after 1.7, when the stored value is 1, so a setter that merely ignored NaN
    // would leave 1 and fail; it has to store 0.
    const Case cases[] = {{-0.5f, 0.f},   {0.f, 0.f},
                          {0.3f, 0.3f},   {1.f, 1.f},
                          {1.7f, 1.f},    {std::numeric_limits<float>::quiet_NaN(), 0.f},
                          {INFINITY, 1.f}};
    test::World w;
    GameObject& o = w.create("Widgets");
    Image& image = w.add<Image>(o);
    Scrollbar& bar = w.add<Scrollbar>(o);
    for (const Case& c : cases) {
        image.setFillAmount(c.set);
        bar.setValue(c.set);
        bar.setSize(c.set);
        EXPECT_FLOAT_EQ(image.fillAmount(), c.expected) << c.set;
        EXPECT_FLOAT_EQ(bar.value(), c.expected) << c.set;
        EXPECT_FLOAT_EQ(bar.size(), c.expected) << c.set;
    }
}

TEST(WidgetTest, ScrollbarTellsEachChangeOfItsValue) {
    test::World w;
    Scrollbar& bar = w.add<Scrollbar>(w.create("Bar"));
    std::vector<float> told;
    bar.onValueChanged.addListener(nullptr, [&](float v) { told.push_back(v); });
    bar.setValue(0.25f);
    bar.setValue(0.25f);
    // 3 is stored as 1 and reported; 7 also ends as 1, equal to what is stored, so it stays
    // silent, and so does the change of size.
    bar.setValue(3.f);
    bar.setValue(7.f);
    bar.setSize(0.5f);
    EXPECT_EQ(told, (std::vector<float>{0.25f, 1.f})) << "only changes, after clamping";
}

TEST(WidgetTest, CopiesKeepEveryAuthoredValue) {
    test::World w;
    GameObject& o = w.create("Original");
    Image& image = w.add<Image>(o);
    image.setFillAmount(0.4f);
    image.fillMethod = FillMethod::Radial360;
    image.color = {1.f, 0.f, 0.f, 0.5f};
    Scrollbar& bar = w.add<Scrollbar>(o);
    bar.setValue(0.7f);
    bar.setSize(0.1f);
    Text& text = w.add<Text>(o);
    text.text = "第一关";
    text.alignment = TextAlignment::MiddleCenter;

    GameObject& copy = w.rt().instantiate(o);
    EXPECT_FLOAT_EQ(copy.getComponent<Image>()->fillAmount(), 0.4f);
    EXPECT_EQ(copy.getComponent<Image>()->fillMethod, FillMethod::Radial360);
    EXPECT_EQ(copy.getComponent<Image>()->color, Color(1.f, 0.f, 0.f, 0.5f));
    EXPECT_FLOAT_EQ(copy.getComponent<Scrollbar>()->value(), 0.7f);
    EXPECT_FLOAT_EQ(copy.getComponent<Scrollbar>()->size(), 0.1f);
    EXPECT_EQ(copy.getComponent<Text>()->text, "第一关");
    EXPECT_EQ(copy.getComponent<Text>()->alignment, TextAlignment::MiddleCenter);
    // Nothing above sets raycastTarget, so this expects false without any assignment here.
    EXPECT_FALSE(copy.getComponent<Text>()->raycastTarget);
}

}  // namespace
