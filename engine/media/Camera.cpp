/*
 * Turns a camera's pose and lens into rays, screen points and matrices. These all take the pose
 * from viewPosition and viewRotation, so setting viewPose moves drawing and picking together.
 * Enabling and disabling keep the Cameras service up to date, and allCameras reads from it, while
 * main searches by tag instead.
 */
#include "engine/media/Camera.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/media/Cameras.h"
#include "engine/platform/Application.h"

namespace engine {

namespace {

// Half extents of the view plane at distance 1.
Vec2 viewSlope(const Camera& c, Vec2 screen) {
    // The field of view is vertical, so only x is widened by the aspect: 90 degrees on 1280 x 720
    // gives about (1.78, 1).
    const float tanHalf = std::tan(glm::radians(c.fieldOfView) * 0.5f);
    return {tanHalf * screen.x / screen.y, tanHalf};
}

}  // namespace

Camera* Camera::main() {
    // A tagged object whose camera is disabled does not end the search; the next one is tried.
    for (GameObject* o : runtime().findGameObjectsWithTag("MainCamera"))
        for (Camera* c : o->getComponents<Camera>())
            if (c->enabled()) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    Cameras* cameras = runtime().service<Cameras>();
    return cameras ? cameras->byDepth() : std::vector<Camera*>{};
}

Vec2 Camera::screenSize() {
    if (const Application* a = runtime().service<Application>())
        return {float(a->screenWidth()), float(a->screenHeight())};
    return {1280.f, 720.f};
}

Vec3 Camera::viewPosition() const {
    return viewPose ? viewPose->position : transform().position();
}

Quat Camera::viewRotation() const {
    return viewPose ? viewPose->rotation : transform().rotation();
}

Ray Camera::screenPointToRay(Vec2 pixels, Vec2 screen) const {
    // Maps pixels to -1..1: on 1280 x 720, (640, 360) becomes (0, 0) and (1280, 720) becomes (1,
    // 1).
    const Vec2 ndc = pixels / screen * 2.f - 1.f;
    const Vec3 local(ndc * viewSlope(*this, screen), 1.f);
    const Quat r = viewRotation();
    // local has z 1, so scaling it by the near distance lands exactly on the near plane.
    // Normalizing it first would put the origins on a sphere instead.
    return {viewPosition() + r * (local * nearClipPlane), glm::normalize(r * local)};
}

Vec3 Camera::worldToScreenPoint(Vec3 world, Vec2 screen) const {
    const Vec3 local = glm::inverse(viewRotation()) * (world - viewPosition());
    // Undoes screenPointToRay by dividing by depth. Behind the camera z is negative and x and y
    // come out mirrored, so a caller must look at the returned z before using them.
    const Vec2 ndc = Vec2(local) / (local.z * viewSlope(*this, screen));
    return {(ndc + 1.f) * 0.5f * screen, local.z};
}

glm::mat4 Camera::worldToCameraMatrix() const {
    return glm::inverse(glm::translate(glm::mat4(1.f), viewPosition()) *
                        glm::mat4_cast(viewRotation()));
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    // Left-handed to match a view space that looks along +Z.
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClipPlane, farClipPlane);
}

void Camera::onEnable() {
    if (Cameras* cameras = gameObject().runtime().service<Cameras>()) cameras->add(*this);
}

void Camera::onDisable() {
    if (Cameras* cameras = gameObject().runtime().service<Cameras>()) cameras->remove(*this);
}

void Camera::describe(Schema<Camera>& s) {
    s.field("fieldOfView", &Camera::fieldOfView);
    s.field("nearClipPlane", &Camera::nearClipPlane);
    s.field("farClipPlane", &Camera::farClipPlane);
    s.field("depth", &Camera::depth);
    s.field("backgroundColor", &Camera::backgroundColor);
    s.field("clearFlags", &Camera::clearFlags).names({"skybox", "solidColor", "depth", "nothing"});
    s.field("cullingMask", &Camera::cullingMask);
    s.disallowMultiple();
    s.check([](const Camera& c, std::vector<std::string>& problems) {
        // At 0 degrees viewSlope would be zero and worldToScreenPoint would divide by it. The
        // negated tests here also report NaN.
        if (!(c.fieldOfView > 0.f && c.fieldOfView < 180.f))
            problems.push_back("fieldOfView must be between 0 and 180 degrees");
        if (!(c.nearClipPlane > 0.f)) problems.push_back("nearClipPlane must be above 0");
        if (!(c.farClipPlane > c.nearClipPlane))
            problems.push_back("farClipPlane must be beyond nearClipPlane");
    });
}

}  // namespace engine
