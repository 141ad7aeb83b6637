/*
 * Exercises how an Animator keeps its parameters: a value is stored by name whether or not the
 * name was declared, and a misuse shows up as a logged warning, not as a lost value. The fixture
 * declares one parameter of each type on a player; the tests set and read them and then count the
 * warnings in the world's log. That count covers the whole test, so one more misuse anywhere in a
 * test changes it.
 */
#include <gtest/gtest.h>

#include "engine/media/Animator.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

struct AnimatorTest : ::testing::Test {
    // Members are built in this order and both references below point into the world, so it has to
    // stay first.
    test::World w;
    GameObject& player = w.create("Player");
    Animator& anim = w.add<Animator>(player);

    AnimatorTest() {
        anim.parameters = {
            {"isShooting", AnimatorParameterType::Bool, 0.f, 0, true},
            {"aim", AnimatorParameterType::Float, 0.25f},
            {"ammo", AnimatorParameterType::Int, 0.f, 8},
            {"attack", AnimatorParameterType::Trigger},
        };
    }
    int warnings() const {
        int n = 0;
        for (auto& l : w.logs()) n += l.level == LogLevel::Warning;
        return n;
    }
};

TEST_F(AnimatorTest, DeclaredParametersStartAtTheirDefaultsAndKeepWhatIsSet) {
    EXPECT_TRUE(anim.getBool("isShooting"));
    EXPECT_FLOAT_EQ(anim.getFloat("aim"), 0.25f);
    EXPECT_EQ(anim.getInteger("ammo"), 8);
    EXPECT_FALSE(anim.isTriggerSet("attack"));
    EXPECT_FLOAT_EQ(anim.speed, 1.f);

    anim.setBool("isShooting", false);
    anim.setFloat("aim", -3.5f);
    anim.setInteger("ammo", -1);
    EXPECT_FALSE(anim.getBool("isShooting"));
    EXPECT_FLOAT_EQ(anim.getFloat("aim"), -3.5f);
    EXPECT_EQ(anim.getInteger("ammo"), -1);
    EXPECT_TRUE(anim.hasParameter("aim"));
    EXPECT_EQ(warnings(), 0) << "declared names used as declared warn nothing";
}

TEST_F(AnimatorTest, TriggersStaySetUntilResetOrConsumedAndAreCounted) {
    anim.setTrigger("attack");
    anim.setTrigger("attack");
    w.step(3);
    EXPECT_TRUE(anim.isTriggerSet("attack")) << "frames pass; the trigger waits";
    EXPECT_TRUE(anim.consumeTrigger("attack"));
    EXPECT_FALSE(anim.isTriggerSet("attack"));
    EXPECT_FALSE(anim.consumeTrigger("attack")) << "consumed once per set";
    anim.setTrigger("attack");
    anim.resetTrigger("attack");
    EXPECT_FALSE(anim.consumeTrigger("attack"));
    // Follows the setTrigger calls, two before the consume and one before the reset: 2 + 1 = 3.
    // Setting a waiting trigger again counts although it leaves just one to consume, and neither
    // consuming nor resetting lowers the count.
    EXPECT_EQ(anim.triggerCount("attack"), 3);
    EXPECT_EQ(anim.triggerCount("walk"), 0);
    EXPECT_EQ(warnings(), 0);
}

TEST_F(AnimatorTest, UndeclaredOrMistypedNamesWarnOnceEachAndStillStore) {
    anim.setBool("isShootin", true);
    anim.setBool("isShootin", false);
    anim.setBool("isShootin", true);
    EXPECT_TRUE(anim.getBool("isShootin")) << "the value is kept";
    EXPECT_FALSE(anim.hasParameter("isShootin"));
    anim.setTrigger("atack");
    EXPECT_TRUE(anim.consumeTrigger("atack"));
    EXPECT_EQ(anim.triggerCount("atack"), 1);
    // A read is enough to warn: walk is never set, answers false and still adds to the names
    // counted below.
    EXPECT_FALSE(anim.getBool("walk"));
    anim.setFloat("isShooting", 2.f);
    EXPECT_FLOAT_EQ(anim.getFloat("isShooting"), 2.f);

    ASSERT_EQ(warnings(), 4) << "isShootin, atack, walk, isShooting: one warning a name";
    EXPECT_TRUE(w.logged("Animator on Player: parameter \"isShootin\" is not declared"));
    EXPECT_TRUE(w.logged("parameter \"atack\" is not declared"));
    EXPECT_TRUE(w.logged("parameter \"isShooting\" is a bool, used as a float"));
}

}  // namespace
