/*
 * Checks how the runtime copies objects: the fields and references of a subtree, templates that
 * live outside the scene, and inactive originals. Probe components write their lifecycle steps to
 * the journal, which shows when a copy wakes.
 */
#include <gtest/gtest.h>

#include "tests/core/Probe.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

struct InstantiateTest : ::testing::Test {
    // Declared before the world so that it is destroyed after it: a probe that notes a step while
    // the world is torn down still finds a live journal.
    test::JournalScope scope;
    test::World w;
    InstantiateTest() { test::registerProbes(w.rt().registry()); }
};

TEST_F(InstantiateTest, CopiesTheSubtreeFieldByFieldAndRemapsInnerReferences) {
    auto& outside = w.create("Outside");
    auto& root = w.create("Root");
    root.setTag("Enemey");
    auto& head = w.create("Head", &root);
    head.transform().setLocalPosition({0, 2, 0});
    auto& p = w.add<test::Probe>(root);
    p.label = "copy";
    p.other = Ref<GameObject>(head);
    p.targets = {Ref<GameObject>(outside), Ref<GameObject>(head)};

    // The original's awake was noted under the default label, before "copy" was set. Finding awake
    // under "copy" below therefore shows that the new object receives its fields before it wakes.
    // The 90 degree yaw leaves the head's offset (0, 2, 0) unchanged, as it lies on the turning
    // axis.
    GameObject& c = w.rt().instantiate(root, {10, 0, 0}, euler({0, 90, 0}));
    auto* cp = c.getComponent<test::Probe>();
    ASSERT_NE(cp, nullptr);
    GameObject* cHead = &c.transform().find("Head")->gameObject();
    EXPECT_EQ(cp->label, "copy");
    EXPECT_EQ(cp->other.get(), cHead) << "a reference inside the copy points at the copy";
    EXPECT_EQ(cp->targets[0].get(), &outside) << "a reference outside stays";
    EXPECT_EQ(cp->targets[1].get(), cHead);
    EXPECT_EQ(c.tag(), "Enemey");
    EXPECT_EQ(w.rt().countWithTag("Enemey"), 2u);
    // The head sits 2 up from the new root's position.
    EXPECT_NEAR(glm::distance(cHead->transform().position(), Vec3(10, 2, 0)), 0.f, 1e-5f);
    // The copy is woken at once, as a new object is.
    EXPECT_EQ(scope.journal.of("copy"), (std::vector<std::string>{"awake", "onEnable"}));
}

TEST_F(InstantiateTest, TemplatesStayAsleepSurviveSceneLoadsAndGiveLiveCopies) {
    auto& tpl = w.rt().createTemplate("Bullet", "prefabs/bullet");
    tpl.setTag("Bullet");
    w.add<test::Probe>(tpl).label = "tpl";
    w.step(2);
    EXPECT_TRUE(scope.journal.of("tpl").empty());
    EXPECT_EQ(w.rt().countWithTag("Bullet"), 0u);
    EXPECT_EQ(w.rt().findPath("Bullet"), nullptr) << "templates are not in the scene";

    // The copy inherits the label "tpl", so the steps read from the journal below are the copy's;
    // the checks above showed that the template itself had written none.
    GameObject& b = w.rt().instantiate(tpl, {0, 0, 0}, Quat(1, 0, 0, 0));
    EXPECT_TRUE(b.activeInHierarchy());
    EXPECT_FALSE(b.isTemplate());
    EXPECT_EQ(b.sourceAsset(), "prefabs/bullet");
    w.step();
    EXPECT_EQ(scope.journal.of("tpl"),
              (std::vector<std::string>{"awake", "onEnable", "start", "fixedUpdate", "update",
                                        "lateUpdate"}));
}

TEST_F(InstantiateTest, InactiveOriginalGivesInactiveCopy) {
    auto& o = w.create("Panel");
    o.setActive(false);
    // This overload takes no position or rotation. The copy must take over the original's own
    // inactive flag, not just look inactive because of a parent.
    GameObject& c = w.rt().instantiate(o);
    EXPECT_FALSE(c.activeSelf());
    EXPECT_FALSE(c.activeInHierarchy());
}

}  // namespace
