/*
 * Checks which cameras count as the main and active ones, and the mapping between pixels and the
 * world. The selection tests switch components, objects, parents and tags and ask again after each
 * change. The mapping tests compare rays, projected points and matrices with each other and with
 * values from plain trigonometry, in a space where an unrotated camera looks along +Z with Y up.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/media/Camera.h"
#include "engine/platform/Application.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

// Allowed distance between two directions of length 1, wide enough for float rounding.
constexpr float kEps = 1e-3f;

// Without a tag argument the camera sits on an untagged object, which Camera::main() must pass
// over.
Camera& camera(test::World& w, const std::string& name, const std::string& tag = "Untagged",
               GameObject* parent = nullptr) {
    GameObject& o = w.create(name, parent);
    o.setTag(tag);
    return w.add<Camera>(o);
}

TEST(CameraTest, MainIsTheFirstEnabledCameraOnAnActiveMainCameraObject) {
    test::World w;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& plain = camera(w, "Plain");
    plain.depth = -5.f;
    EXPECT_EQ(Camera::main(), nullptr) << "an untagged camera is never the main one";

    GameObject& rig = w.create("Rig");
    Camera& first = camera(w, "Eye", "MainCamera", &rig);
    EXPECT_EQ(Camera::main(), &first);

    first.setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr) << "a disabled camera is skipped";
    GameObject& both = w.create("Both");
    both.setTag("MainCamera");
    // The disabled camera is added first, so a search that looks at just the first camera of a
    // tagged object would find nothing here.
    Camera& off = w.add<Camera>(both);
    off.setEnabled(false);
    Camera& on = w.add<Camera>(both);
    EXPECT_EQ(Camera::main(), &on) << "the enabled camera of an object with two";

    first.setEnabled(true);
    both.setActive(false);
    EXPECT_EQ(Camera::main(), &first);
    // The camera and its own object are untouched; only the parent is switched off.
    rig.setActive(false);
    EXPECT_EQ(Camera::main(), nullptr) << "an inactive parent hides the camera";
    rig.setActive(true);
    first.gameObject().setTag("Untagged");
    EXPECT_EQ(Camera::main(), nullptr) << "re-tagging leaves the tag index";
}

TEST(CameraTest, AllCamerasAreTheEnabledActiveOnesByDepth) {
    test::World w;
    Camera& a = camera(w, "A");
    Camera& b = camera(w, "B");
    Camera& c = camera(w, "C");
    Camera& d = camera(w, "D");
    a.depth = 2.f;
    b.depth = -1.f;
    c.depth = 0.f;
    d.depth = 0.f;
    // Lowest depth first: -1, 0, 0, 2. C and D tie and keep the order they were created in.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&b, &c, &d, &a}));
    c.setEnabled(false);
    b.gameObject().setActive(false);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&d, &a}));
    // Enabling C again puts it behind D among the equal depths, so the expected order is now D, C.
    c.setEnabled(true);
    w.rt().destroy(a.gameObject());
    w.step();
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&d, &c}))
        << "equal depths keep the order they were enabled in";
}

struct Pose {
    Vec3 position;
    Vec3 euler;
    float fov;
    Vec2 screen;
};

TEST(CameraTest, ScreenPointsAndRaysRoundTripAtCentreAndCorners) {
    // From plain to awkward: no rotation, a narrow view turned in two axes, then a wide view on an
    // upright screen with some roll, where swapped width and height or a wrong rotation order
    // would show.
    const Pose poses[] = {
        {{0, 0, 0}, {0, 0, 0}, 60.f, {1280, 720}},
        {{3, 1.6f, -7}, {10, 35, 0}, 15.f, {1280, 720}},
        {{-2, 5, 4}, {-20, -120, 8}, 90.f, {720, 1280}},
    };
    for (const Pose& p : poses) {
        test::World w;
        Camera& cam = camera(w, "Cam");
        cam.fieldOfView = p.fov;
        cam.transform().setPosition(p.position);
        cam.transform().setEulerAngles(p.euler);
        // The centre, the four corners and one point off every axis of symmetry, which a mirrored
        // mapping could not hit by chance.
        const Vec2 points[] = {p.screen * 0.5f, {0, 0},   {p.screen.x, 0},
                               {0, p.screen.y}, p.screen, {p.screen.x * 0.2f, p.screen.y * 0.9f}};
        for (Vec2 px : points) {
            SCOPED_TRACE(testing::Message() << "fov " << p.fov << " pixel " << px.x << "," << px.y);
            const Ray ray = cam.screenPointToRay(px, p.screen);
            EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
            // The dot product measures depth along the view direction, not distance. At a corner
            // the origin lies farther from the camera than nearClipPlane although its depth equals
            // it.
            EXPECT_NEAR(glm::dot(ray.origin - p.position, cam.transform().forward()),
                        cam.nearClipPlane, 1e-4f)
                << "rays start on the near plane";
            // A near and a far point on the ray must both land on the pixel it came from, which
            // fixes its direction as well as its origin.
            for (float d : {1.f, 40.f}) {
                const Vec3 s = cam.worldToScreenPoint(ray.pointAt(d), p.screen);
                EXPECT_NEAR(s.x, px.x, 0.05f);
                EXPECT_NEAR(s.y, px.y, 0.05f);
                EXPECT_GT(s.z, 0.f);
            }
        }
        const Ray centre = cam.screenPointToRay(p.screen * 0.5f, p.screen);
        EXPECT_LT(glm::distance(centre.direction, cam.transform().forward()), kEps);
    }
}

TEST(CameraTest, TheScreenIsBottomLeftOriginYUpAndRightIsTheCamerasRight) {
    test::World w;
    Camera& cam = camera(w, "Cam");
    const Vec2 screen(1280, 720);
    // Half of the default 60 degree vertical field of view: at depth 1 the view reaches t, about
    // 0.577, above the centre and t * aspect, about 1.026, to the side.
    const float t = std::tan(glm::radians(30.f));
    const float aspect = 1280.f / 720.f;
    // The top-right corner looks up and to the right, by half the vertical field of view.
    const Ray corner = cam.screenPointToRay({1280, 720}, screen);
    EXPECT_LT(glm::distance(corner.direction, glm::normalize(Vec3(t * aspect, t, 1))), kEps);
    // At depth 10 the top edge lies 10 * t up, so the point lands on y = 720 in the middle column,
    // and z returns the depth of 10.
    const Vec3 top = cam.worldToScreenPoint({0, 10 * t, 10}, screen);
    EXPECT_NEAR(top.x, 640.f, 0.01f);
    EXPECT_NEAR(top.y, 720.f, 0.01f);
    EXPECT_NEAR(top.z, 10.f, 1e-4f);
    EXPECT_LT(cam.worldToScreenPoint({0, 0, -10}, screen).z, 0.f) << "behind the camera";

    // Turned right by 90 degrees the camera looks along +X and its right is -Z.
    cam.transform().setEulerAngles({0, 90, 0});
    const Vec3 ahead = cam.worldToScreenPoint({10, 0, 0}, screen);
    EXPECT_NEAR(ahead.x, 640.f, 0.01f);
    EXPECT_NEAR(ahead.y, 360.f, 0.01f);
    // One unit along -Z is to the camera's right here, so x must pass the middle at 640.
    EXPECT_GT(cam.worldToScreenPoint({10, 0, -1}, screen).x, 640.f);
    // A positive pitch tilts the view down.
    cam.transform().setEulerAngles({20, 0, 0});
    // The centre ray's y is -sin(20 degrees), about -0.342, just below the limit.
    EXPECT_LT(cam.screenPointToRay({640, 360}, screen).direction.y, -0.3f);
}

TEST(CameraTest, HelpersWithoutASizeUseTheApplicationsScreen) {
    test::World w;
    Camera& cam = camera(w, "Cam");
    EXPECT_EQ(Camera::screenSize(), Vec2(1280, 720));
    // Swaps width and height, so the centre moves to 360, 640 and a size kept from before would
    // show at once.
    app().setScreenSize(720, 1280);
    const Vec3 s = cam.worldToScreenPoint({0, 0, 5});
    EXPECT_NEAR(s.x, 360.f, 0.01f);
    EXPECT_NEAR(s.y, 640.f, 0.01f);
    // The right edge at half height: the ray leans to the right and stays level.
    const Ray r = cam.screenPointToRay({720, 640});
    EXPECT_NEAR(r.direction.y, 0.f, 1e-5f);
    EXPECT_GT(r.direction.x, 0.f);
}

TEST(CameraTest, RendererMatricesAgreeWithTheScreenHelpers) {
    test::World w;
    Camera& cam = camera(w, "Cam");
    cam.fieldOfView = 45.f;
    cam.nearClipPlane = 0.5f;
    cam.farClipPlane = 200.f;
    cam.transform().setPosition({1, 2, 3});
    cam.transform().setEulerAngles({15, -40, 5});
    const Vec2 screen(1280, 720);
    // Takes a world point to camera space first and then to clip space, as a renderer would.
    const glm::mat4 clip = cam.projectionMatrix(screen.x / screen.y) * cam.worldToCameraMatrix();
    for (Vec3 world : {Vec3(0, 0, 20), Vec3(-6, 3, 15), Vec3(4, -1, 40)}) {
        const Vec3 s = cam.worldToScreenPoint(world, screen);
        const Vec4 c = clip * Vec4(world, 1.f);
        // Dividing by w gives -1..1 across the screen; adding 1, halving and scaling turns that
        // into pixels, so 0 becomes 640 on a width of 1280.
        const Vec2 fromMatrix = (Vec2(c) / c.w + 1.f) * 0.5f * screen;
        EXPECT_NEAR(fromMatrix.x, s.x, 0.05f);
        EXPECT_NEAR(fromMatrix.y, s.y, 0.05f);
        EXPECT_NEAR(c.w, s.z, 1e-3f) << "clip w is the distance in front";
        // The points lie between the near plane at 0.5 and the far plane at 200, so their depth
        // must fall strictly inside -1..1.
        EXPECT_GT(c.z / c.w, -1.f);
        EXPECT_LT(c.z / c.w, 1.f);
    }
}

}  // namespace
