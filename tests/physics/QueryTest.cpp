/*
 * Checks what sphere overlaps, raycasts and collider bounds report for small scenes of a few
 * objects. The objects come from the scene fixture's helpers, the questions go through physics(),
 * and most answers are compared by object name, so a failure tells which shape was wrongly found
 * or missed. Many questions are asked before a step has run or right after a transform changed, so
 * the answers have to follow the current transforms and not the state of the last step.
 */
#include "tests/physics/PhysicsScene.h"

using namespace engine;
using test::Strings;

namespace {

struct QueryTest : test::PhysicsScene {
    Strings overlap(Vec3 centre, float radius, LayerMask mask = kAllLayers,
                    QueryTriggers triggers = QueryTriggers::Collide) {
        return names(physics().overlapSphere(centre, radius, mask, triggers));
    }
};

TEST_F(QueryTest, OverlapSphereFindsExactlyTheShapesThatOverlapInCreationOrder) {
    // Radius 3 around the origin.
    box("Touching", {3.4f, 0, 0}, {1, 1, 1});      // face 2.9 away
    sphere("Trigger", {0, 0, -3.2f}, 0.5f, true);  // 2.7 away, a trigger
    box("Corner", {2.5f, 2.5f, 0}, {1, 1, 1});     // bounds in the sphere, corner 2.83 away
    GameObject& turned = box("Turned", {2.6f, 2.6f, 0}, {1, 1, 1});
    // Unturned, its nearest corner would be at (2.1, 2.1), 2.97 away and inside the radius, so a
    // check that ignored the turn would wrongly list it.
    turned.transform().setEulerAngles({0, 0, 45});  // turned away: nearest face 3.18 away
    at("Stick", {0, 3.4f, 0})
        .addComponent<CapsuleCollider>()
        .setDirection(CapsuleDirection::X);                       // 2.9 away
    at("Post", {2.8f, 2.8f, 0}).addComponent<CapsuleCollider>();  // bounds in, cap 3.12 away
    box("Beyond", {0, 0, 4.1f}, {1, 1, 1});                       // 3.6 away
    GameObject& body = sphere("Body", {-2, 0, 0}, 0.5f);          // a moving body
    // The local variable hides the fixture's body(), so the call needs this->.
    this->body(body, false);
    // Hidden and Muted both stand well within the radius, so being inactive or disabled is the one
    // reason they are left out.
    box("Hidden", {1, 0, 0}, {1, 1, 1}).setActive(false);
    box("Muted", {-1, 0, 0}, {1, 1, 1}).getComponent<Collider>()->setEnabled(false);
    const Strings expected{"Touching", "Trigger", "Corner", "Stick", "Body"};
    EXPECT_EQ(overlap({0, 0, 0}, 3.f), expected);
    w.step(3);
    EXPECT_EQ(overlap({0, 0, 0}, 3.f), expected)
        << "the same answer after the colliders joined the simulation";
}

TEST_F(QueryTest, OverlapSphereFiltersByLayerAndTriggerAndSeesMovesAtOnce) {
    sphere("Solid", {0, 0, 0}, 0.5f);
    GameObject& zone = sphere("Zone", {1, 0, 0}, 0.5f, true);
    zone.setLayer(5);
    w.step();
    EXPECT_EQ(overlap({0, 0, 0}, 2.f, ~(LayerMask(1) << 5)), Strings{"Solid"});
    EXPECT_EQ(overlap({0, 0, 0}, 2.f, LayerMask(1) << 5), Strings{"Zone"});
    EXPECT_EQ(overlap({0, 0, 0}, 2.f, kAllLayers, QueryTriggers::Ignore), Strings{"Solid"});
    // No step runs between the move and the query, so the overlap must pick up the new position by
    // itself.
    zone.transform().setPosition({10, 0, 0});
    EXPECT_EQ(overlap({10, 0, 0}, 1.f), Strings{"Zone"}) << "a static collider moved this frame";
    GameObject& rack = at("Rack", {0, 0, 20});
    box("Shelf", {0, 2, 0}, {1, 0.2f, 1}, false, &rack);
    EXPECT_EQ(overlap({0, 2, 20}, 0.5f), Strings{"Shelf"});
    rack.transform().setPosition({5, 0, 20});
    EXPECT_TRUE(overlap({0, 2, 20}, 0.5f).empty()) << "a child follows its moved parent";
    EXPECT_EQ(overlap({5, 2, 20}, 0.5f), Strings{"Shelf"});
}

TEST_F(QueryTest, RaycastReturnsTheNearestHitWithPointNormalAndDistance) {
    box("Far", {0, 0, 10}, {4, 4, 1});
    GameObject& near = box("Near", {0, 0, 5}, {2, 2, 2});
    near.transform().setEulerAngles({0, 0, 30});  // a turn about the ray keeps the face square on
    box("Behind", {0, 0, -5}, {2, 2, 2});
    // The direction has length 2, yet the distance expected below is 4 world units, up to the face
    // at 5 - 1, and not the 2 multiples of the direction that reach it.
    const auto hit = physics().raycast({0, 0, 0}, {0, 0, 2}, 100.f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Near");
    EXPECT_NEAR(hit->distance, 4.f, 1e-4f);
    EXPECT_NEAR(glm::distance(hit->point, Vec3(0, 0, 4)), 0.f, 1e-4f);
    EXPECT_NEAR(glm::distance(hit->normal, Vec3(0, 0, -1)), 0.f, 1e-4f);
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, 3.9f)) << "out of reach";
}

TEST_F(QueryTest, RaycastSkipsWhatHoldsTheOriginMaskedLayersAndAskedOffTriggers) {
    GameObject& shell = sphere("Shell", {0, 0, 0}, 1.f);
    GameObject& veil = box("Veil", {0, 0, 3}, {2, 2, 0.2f}, true);
    GameObject& glass = box("Glass", {0, 0, 4}, {2, 2, 0.2f});
    glass.setLayer(kIgnoreRaycastLayer);
    GameObject& wall = sphere("Wall", {0, 0, 6}, 0.5f);
    wall.setLayer(7);
    const auto first = [&](LayerMask mask, QueryTriggers t) {
        auto hit = physics().raycast({0, 0, 0}, {0, 0, 1}, 50.f, mask, t);
        return hit ? hit->collider->gameObject().name() : std::string("none");
    };
    EXPECT_EQ(first(kDefaultRaycastLayers, QueryTriggers::Collide), "Veil");
    EXPECT_EQ(first(kDefaultRaycastLayers, QueryTriggers::Ignore), "Wall");
    // Glass at z = 4 stands before Wall at 6, but the default mask leaves out its layer, so it
    // takes the full mask to meet it.
    EXPECT_EQ(first(kAllLayers, QueryTriggers::Ignore), "Glass");
    // With both layers masked and triggers ignored just Shell is left, and it holds the origin, so
    // the ray meets nothing.
    EXPECT_EQ(first(kAllLayers & ~(LayerMask(1) << 7) & ~(LayerMask(1) << kIgnoreRaycastLayer),
                    QueryTriggers::Ignore),
              "none");
    (void)shell;
    (void)veil;
    // Called on the spot, so the pillar is made and hit without a step. The origin at height 0.9
    // is still inside Shell's radius of 1, which is skipped again.
    const auto capsule = [&] {
        GameObject& o = at("Pillar", {5, 0, 0});
        o.addComponent<CapsuleCollider>();  // radius 0.5, height 2, along Y
        return physics().raycast({0, 0.9f, 0}, {1, 0, 0}, 50.f);
    }();
    ASSERT_TRUE(capsule);
    EXPECT_EQ(capsule->collider->gameObject().name(), "Pillar");
    // At 0.9 up the ray meets the top cap, 0.4 above its centre: sqrt(0.25 - 0.16) = 0.3 in.
    EXPECT_NEAR(capsule->distance, 5.f - 0.3f, 1e-4f);
}

TEST_F(QueryTest, BoundsFollowTheShapeTurnAndScale) {
    GameObject& crate = box("Crate", {1, 2, 3}, {2, 1, 1});
    crate.transform().setEulerAngles({0, 90, 0});
    crate.transform().setLocalScale({1, 2, 1});
    const Bounds b = crate.getComponent<Collider>()->bounds();
    EXPECT_NEAR(glm::distance(b.center, Vec3(1, 2, 3)), 0.f, 1e-5f);
    // Scaling makes the box 2 x 2 x 1; the quarter turn about Y swaps X and Z to give 1 x 2 x 2,
    // and the extents are half of that.
    EXPECT_NEAR(glm::distance(b.extents, Vec3(0.5f, 1.f, 1.f)), 0.f, 1e-5f);
    GameObject& log = at("Log", {0, 0, 0});
    auto& c = log.addComponent<CapsuleCollider>();
    c.setDirection(CapsuleDirection::Z);
    c.setCenter({0, 1, 0});
    EXPECT_NEAR(glm::distance(c.bounds().extents, Vec3(0.5f, 0.5f, 1.f)), 0.f, 1e-5f);
    EXPECT_NEAR(glm::distance(c.bounds().center, Vec3(0, 1, 0)), 0.f, 1e-5f);
}

}  // namespace
