// What the kill camera shows of a bullet-time shot, and the follow camera's own pose under it.
#include <gtest/gtest.h>

#include "engine/media/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/rifle/RifleWorld.h"

using namespace engine;

namespace {

/// The last enemy's shot through a drawn body without a collider, towards a wall.
struct KillCameraView : ::testing::Test {
    test::RifleWorld w{1};
    Vec3 eye = w.camera().transform().position();
    Vec3 ahead = w.camera().transform().forward();
    MeshRenderer* crate = nullptr;
    MeshRenderer* wall = nullptr;
    static constexpr float kWall = 20.f;

    void SetUp() override {
        GameObject& c = w.create("Crate");
        c.transform().setPosition(eye + ahead * 8.f);
        c.transform().setLocalScale({2, 2, 2});
        crate = &w.add<MeshRenderer>(c);
        GameObject& b = w.create("Wall");
        b.transform().setPosition(eye + ahead * (kWall + 0.5f));
        b.transform().setRotation(lookRotation(ahead));
        b.transform().setLocalScale({12, 12, 1});
        wall = &w.add<MeshRenderer>(b);
        w.add<BoxCollider>(b);
        w.step();
    }
};

TEST_F(KillCameraView, TheViewRidesOffTheLineOutsideBodiesAndStopsShortOfTheWall) {
    w.press();
    w.step(2);
    w.input().release();
    w.step();
    ASSERT_EQ(w.bullets().size(), 1u);
    GameObject& bullet = *w.bullets()[0];
    GameObject& follow = bullet.transform().find("FollowCamera")->gameObject();
    Camera& camera = *follow.getComponent<Camera>();
    const Vec3 origin = bullet.transform().position();
    int frames = 0;
    float farthest = -1e9f;
    while (follow.activeInHierarchy() && frames < 400) {
        ++frames;
        // The object keeps the pose the rifle gives it: a child of the bullet, level, at the
        // dolly offset.
        ASSERT_EQ(follow.transform().parent(), &bullet.transform());
        EXPECT_NEAR(glm::length(follow.transform().position() - bullet.transform().position() -
                                Vec3(0.039f, 0.283f, -0.641f)),
                    0.f, 1e-3f);
        EXPECT_NEAR(glm::angle(follow.transform().rotation()), 0.f, 1e-4f);
        ASSERT_TRUE(camera.viewPose.has_value()) << "frame " << frames;
        const Vec3 view = camera.viewPosition();
        EXPECT_FALSE(crate->holds(view, camera.nearClipPlane)) << "frame " << frames;
        EXPECT_FALSE(wall->holds(view, camera.nearClipPlane)) << "frame " << frames;
        const float along = glm::dot(view - origin, ahead);
        EXPECT_LE(along, kWall - 3.4f) << "stops short of the wall, frame " << frames;
        farthest = std::max(farthest, along);
        const float off = glm::length((view - origin) - ahead * along);
        EXPECT_GT(off, 0.3f) << "a little off the line of fire, frame " << frames;
        const Vec3 target = camera.worldToScreenPoint(eye + ahead * kWall, {1280, 720});
        EXPECT_GT(target.z, 0.f);
        EXPECT_NEAR(target.x, 640.f, 200.f) << "the surface it meets stays in view";
        w.step();
    }
    EXPECT_GT(frames, 200) << "0.7 s of slowed time";
    // The wall's face lies kWall from the eye, the bullet starts at the muzzle half a unit on,
    // and the view holds 3.5 short of the face.
    EXPECT_NEAR(farthest, kWall - 0.5f - 3.5f, 0.05f) << "the view came up to the wall";
    EXPECT_FALSE(camera.viewPose.has_value()) << "the view is the object's own again once hidden";
}

TEST(GoldenRifle, TheRiflesPartsAreGoldenWhileTheMenusUnlockIsStored) {
    test::RifleWorld w;
    const auto& stock = *w.at("Rifle/WeaponCamera/Weapon/Stock").getComponent<MeshRenderer>();
    const Color brown = stock.color;
    EXPECT_LT(brown.x, 0.5f) << "brown before the unlock";
    w.rt().store().setInt("GoldenRifleSkin", 1);
    w.step();
    EXPECT_GT(stock.color.x, 0.9f);
    EXPECT_GT(stock.color.y, 0.7f) << "golden once unlocked";
    w.rt().store().setInt("GoldenRifleSkin", 2);
    w.step();
    EXPECT_EQ(stock.color, brown) << "only 1 means unlocked";
}

}  // namespace
