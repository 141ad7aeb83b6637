#include <gtest/gtest.h>

#include "tests/core/Probe.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

struct RefTest : ::testing::Test {
    test::World w;
    RefTest() { test::registerProbes(w.rt().registry()); }
};

TEST_F(RefTest, ReadsEmptyOnceTheTargetIsDestroyedAndItsSlotReused) {
    auto& a = w.create("A");
    Ref<GameObject> ref(a);
    Ref<test::Probe> probe(w.add<test::Probe>(a));
    EXPECT_EQ(ref.get(), &a);
    w.rt().destroy(a);
    EXPECT_TRUE(ref) << "a destroy takes effect at the end of the frame";
    w.step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(probe);
    EXPECT_TRUE(ref == nullptr);
    // A new object may take the freed slot; the old handle must not see it.
    auto& b = w.create("B");
    EXPECT_FALSE(ref);
    EXPECT_EQ(Ref<GameObject>(b).get(), &b);
    EXPECT_THROW(ref->name(), MissingReference);
}

TEST(RefAcrossRuntimes, AHandleFromADestroyedRuntimeReadsEmptyInANewOne) {
    // Class-wide instances keep their Refs across runs of the game; a fresh runtime hands out the
    // same first slots and generations, so only the runtime id tells the two objects apart.
    Ref<GameObject> stale;
    {
        test::World first;
        stale = Ref<GameObject>(first.create("Old"));
        ASSERT_TRUE(stale);
    }
    test::World second;
    auto& fresh = second.create("New");
    EXPECT_EQ(fresh.handle().index, stale.handle().index) << "the fixture should reuse the slot";
    EXPECT_FALSE(stale);
    EXPECT_EQ(stale.get(), nullptr);
    EXPECT_THROW(stale->name(), MissingReference);
    EXPECT_EQ(Ref<GameObject>(fresh).get(), &fresh);
}

TEST_F(RefTest, ConvertsToBaseAndCastsBack) {
    auto& p = w.add<test::Probe>(w.create("A"));
    Ref<Component> base = Ref<test::Probe>(p);
    EXPECT_EQ(refCast<test::Probe>(base).get(), &p);
    EXPECT_FALSE(refCast<test::Quiet>(base));
}

TEST_F(RefTest, SignalSkipsAndDropsListenersWhoseOwnerIsGone) {
    Signal<int> signal;
    auto& owner = w.create("Owner");
    int a = 0, b = 0;
    signal.addListener(&owner, [&](int v) { a += v; });
    signal.addListener(nullptr, [&](int v) { b += v; });
    signal.invoke(2);
    w.rt().destroy(owner);
    w.step();
    signal.invoke(3);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(signal.listenerCount(), 1u);
}

}  // namespace
