/*
 * Builds small worlds by hand and checks which objects the lookups by tag, name and path return as
 * objects are switched off, retagged or destroyed. Tag counts and the search by name see active
 * objects only, while paths also reach inactive ones.
 */
#include <gtest/gtest.h>

#include "tests/support/World.h"

using namespace engine;

namespace {

TEST(TagTest, IndexCountsOnlyActiveTaggedObjects) {
    test::World w;
    auto& group = w.create("Group");
    std::vector<GameObject*> enemies;
    for (int i = 0; i < 5; ++i) {
        // E0 to E2 sit under the group and E3 and E4 stand alone, so the group's state can hide
        // three of them at once.
        auto& e = w.create("E" + std::to_string(i), i < 3 ? &group : nullptr);
        e.setTag("Enemey");
        enemies.push_back(&e);
    }
    w.create("Other").setTag("Bullet");
    EXPECT_EQ(w.rt().countWithTag("Enemey"), 5u);
    enemies[4]->setActive(false);
    EXPECT_EQ(w.rt().countWithTag("Enemey"), 4u);
    group.setActive(false);
    // Only E3 is left: E4 is off itself, and E0 to E2 are off through their parent.
    EXPECT_EQ(w.rt().countWithTag("Enemey"), 1u);
    group.setActive(true);
    enemies[0]->setTag("Untagged");
    // E1, E2 and E3 count here; E0 is active again but has lost the tag.
    EXPECT_EQ(w.rt().countWithTag("Enemey"), 3u);
    w.rt().destroy(*enemies[1]);
    EXPECT_EQ(w.rt().countWithTag("Enemey"), 3u)
        << "a destroy takes effect at the end of the frame";
    w.step();
    EXPECT_EQ(w.rt().countWithTag("Enemey"), 2u);
    EXPECT_EQ(w.rt().countWithTag("Bullet"), 1u);
    EXPECT_EQ(w.rt().countWithTag("None"), 0u);
    EXPECT_NE(w.rt().findWithTag("Enemey"), nullptr);
}

TEST(TagTest, FindByNamePathAndType) {
    test::World w;
    auto& canvas = w.create("Canvas");
    auto& win = w.create("Win", &canvas);
    auto& next = w.create("NextButton", &win);
    win.setActive(false);
    EXPECT_EQ(w.rt().findPath("Canvas/Win/NextButton"), &next) << "paths reach inactive objects";
    EXPECT_EQ(canvas.transform().find("Win/NextButton"), &next.transform());
    EXPECT_EQ(w.rt().find("NextButton"), nullptr) << "find by name sees active objects only";
    win.setActive(true);
    EXPECT_EQ(w.rt().find("NextButton"), &next);
    EXPECT_EQ(next.path(), "Canvas/Win/NextButton");
    EXPECT_EQ(next.parent(), &win);
    EXPECT_EQ(w.rt().findPath("Canvas/Nope"), nullptr);
}

}  // namespace
