#pragma once
#include <optional>
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/media/Ray.h"

namespace engine {

/// What a camera fills its view with before it draws.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

/// A perspective view along the object's +Z. Screen points are pixels with the origin at the
/// bottom left and y up; the helpers without a screen size use the application's screen.
class Camera : public Component {
  public:
    /// Vertical field of view in degrees.
    float fieldOfView = 60.f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    /// Draw order: cameras of lower depth draw first, higher ones on top.
    float depth = 0.f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    /// Layers drawn, one bit per layer (all by default).
    int cullingMask = -1;

    /// A pose the view is drawn from instead of the object's own.
    struct ViewPose {
        Vec3 position{0.f};
        Quat rotation{1.f, 0.f, 0.f, 0.f};
    };
    /// Set by a component that frames the shot under rules of its own (a kill camera) while
    /// the object keeps the pose the game gives it; unset, the view is the object's world pose.
    /// Not authored and not copied.
    std::optional<ViewPose> viewPose;

    /// Where the view is drawn from: `viewPose` when set, else the object's world position.
    Vec3 viewPosition() const;
    /// Which way the view looks: `viewPose` when set, else the object's world rotation.
    Quat viewRotation() const;

    /// The first enabled camera on an active object tagged "MainCamera"; null if none.
    static Camera* main();
    /// Every enabled camera on an active object, by depth (equal depths in enabling order).
    static std::vector<Camera*> allCameras();
    /// Size of the current runtime's screen in pixels (1280 x 720 without an application).
    static Vec2 screenSize();

    /// The ray from the near plane through screen point `pixels` of a `screen`-sized view.
    Ray screenPointToRay(Vec2 pixels, Vec2 screen) const;
    Ray screenPointToRay(Vec2 pixels) const { return screenPointToRay(pixels, screenSize()); }
    /// Screen pixels of `world` in x and y, and its distance in front of the camera in z
    /// (negative behind it).
    Vec3 worldToScreenPoint(Vec3 world, Vec2 screen) const;
    Vec3 worldToScreenPoint(Vec3 world) const { return worldToScreenPoint(world, screenSize()); }

    /// World to view space from the view's pose (view space looks along +Z; scale is ignored).
    glm::mat4 worldToCameraMatrix() const;
    /// View to clip space for a view `aspect` wide per unit of height (clip z from -1 to 1).
    glm::mat4 projectionMatrix(float aspect) const;

    /// Joins and leaves the runtime's camera list.
    void onEnable() override;
    void onDisable() override;

    static void describe(Schema<Camera>& s);
};

}  // namespace engine
