// The lists of drawn components the runtime keeps as they are enabled and disabled, which the
// renderer walks instead of searching the scene: after every change, within the same frame,
// each holds what a search would find, and hierarchy order sorts it as a search gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/EnabledList.h"
#include "engine/core/HierarchyOrder.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleBurst.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/media/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

/// The kept list of `T`, put in hierarchy order, against what a search of the scene finds.
template <class T>
::testing::AssertionResult keptAsFound(const Runtime& rt) {
    // A local copy, so sorting leaves the runtime's own list in the order it had.
    std::vector<T*> kept = EnabledList<T>::of(rt);
    std::sort(kept.begin(), kept.end(),
              [&](const T* a, const T* b) { return precedesInHierarchy(rt, *a, *b); });
    const std::vector<T*> found = rt.findObjectsOfType<T>();
    // Compares pointers position by position, so a missing, stale or doubled entry fails as well
    // as a wrong order.
    if (kept == found) return ::testing::AssertionSuccess();
    auto names = [](const std::vector<T*>& list) {
        std::string s;
        for (const T* c : list) s += c->gameObject().path() + " ";
        return s;
    };
    return ::testing::AssertionFailure() << "kept " << names(kept) << "but found " << names(found);
}

/// An object that draws in every way there is.
struct Drawn {
    // References into the world, which owns the objects. They must be initialised in this order,
    // as `mesh` is added to `object`. Once an object is destroyed, its `Drawn` must not be used
    // again.
    GameObject& object;
    MeshRenderer& mesh;
    explicit Drawn(test::World& w, const std::string& name, GameObject* parent = nullptr)
        : object(w.create(name, parent)), mesh(w.add<MeshRenderer>(object)) {
        w.add<SpriteRenderer>(object);
        w.add<TrailRenderer>(object);
        w.add<ParticleBurst>(object);
        w.add<Canvas>(object);
    }
};

TEST(DrawListTest, EveryChangeShowsInTheKeptListsWithinTheFrame) {
    test::World w;
    Drawn root(w, "Root");
    Drawn a(w, "A", &root.object);
    Drawn b(w, "B", &root.object);
    Drawn late(w, "Late");
    w.step();
    // Filled by a later row, so that the object first exists in the middle of the run. The lambda
    // uses `emplace` because a struct of references cannot be assigned to.
    std::optional<Drawn> added;
    // The rows build on each other and must run in this order. With four objects at the start,
    // deactivating the root takes itself, A and B off the list and leaves 1. B is then switched
    // off under it, so reactivating the root brings back two, making 3, until B is switched on
    // too.
    const struct {
        const char* change;
        std::function<void()> apply;
        // Enabled mesh renderers expected after the change; each `Drawn` brings exactly one.
        std::size_t meshes;
    } changes[] = {
        {"nothing yet", [] {}, 4},
        {"a mesh disabled", [&] { a.mesh.setEnabled(false); }, 3},
        {"enabled again", [&] { a.mesh.setEnabled(true); }, 4},
        {"its parent deactivated", [&] { root.object.setActive(false); }, 1},
        {"a child deactivated under the inactive parent", [&] { b.object.setActive(false); }, 1},
        {"the parent active again", [&] { root.object.setActive(true); }, 3},
        {"the child active again", [&] { b.object.setActive(true); }, 4},
        {"an object added under a child", [&] { added.emplace(w, "Added", &a.object); }, 5},
        {"the first child moved last",
         [&] { a.object.transform().setParent(&late.object.transform()); }, 5},
        {"a root moved under another",
         [&] { root.object.transform().setParent(&late.object.transform()); }, 5},
        {"an object destroyed",
         [&] {
             // The step lets the destruction take effect before the lists are compared. The other
             // rows are checked with no step in between, so their changes must show at once.
             w.rt().destroy(b.object);
             w.step();
         },
         4},
        {"an added one destroyed",
         [&] {
             w.rt().destroy(added->object);
             w.step();
         },
         3},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        c.apply();
        // A fixed number beside the comparison, since list and search could agree with each other
        // and both be wrong.
        EXPECT_EQ(EnabledList<MeshRenderer>::of(w.rt()).size(), c.meshes);
        EXPECT_TRUE(keptAsFound<MeshRenderer>(w.rt()));
        EXPECT_TRUE(keptAsFound<SpriteRenderer>(w.rt()));
        EXPECT_TRUE(keptAsFound<TrailRenderer>(w.rt()));
        EXPECT_TRUE(keptAsFound<ParticleBurst>(w.rt()));
        EXPECT_TRUE(keptAsFound<Canvas>(w.rt()));
    }
}

// Checks the order as a depth-first walk: an object, then its children with all their descendants,
// then its next sibling, with components of one object in the order they were added.
TEST(DrawListTest, HierarchyOrderPutsParentsFirstThenSiblingsThenComponentsInOrder) {
    test::World w;
    GameObject& first = w.create("First");
    // Created before the child and grandchild of the first root, yet expected after them, so
    // creation order cannot pass for hierarchy order.
    GameObject& second = w.create("Second");
    GameObject& child = w.create("Child", &first);
    GameObject& grandchild = w.create("Grandchild", &child);
    GameObject& sibling = w.create("Sibling", &first);
    // Added before the components of the parents, so the order of adding across objects differs
    // from the expected order too.
    MeshRenderer& m1 = w.add<MeshRenderer>(grandchild);
    Canvas& c1 = w.add<Canvas>(grandchild);
    std::vector<Component*> expected{
        &w.add<MeshRenderer>(first),   &w.add<MeshRenderer>(child), &m1, &c1,
        &w.add<MeshRenderer>(sibling), &w.add<MeshRenderer>(second)};
    // Tries all 36 ordered pairs. Where `i == j` the answer must be false: `std::sort` needs a
    // strict ordering, in which nothing precedes itself.
    for (std::size_t i = 0; i < expected.size(); ++i)
        for (std::size_t j = 0; j < expected.size(); ++j)
            EXPECT_EQ(precedesInHierarchy(w.rt(), *expected[i], *expected[j]), i < j)
                << expected[i]->gameObject().name() << " and " << expected[j]->gameObject().name();
}

}  // namespace
