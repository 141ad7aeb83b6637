#include "game/rifle/detail/KillCamera.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/media/Camera.h"
#include "engine/media/MeshRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"

namespace {

// A bullet slower than this (units a second) has been stopped by what it hit.
constexpr float kStopped = 0.05f;
// How far apart, in units, and how many places along the line are tried for a clear view.
constexpr float kPlaceStep = 0.25f;
constexpr int kPlaceTries = 24;
// How quickly the view turns and moves towards where it should be (per real second).
constexpr float kFollowRate = 10.f;

bool seenBy(const engine::Camera& camera, const engine::GameObject& object) {
    const int layer = object.layer();
    return layer >= 0 && layer < 32 && (camera.cullingMask & (1 << layer)) != 0;
}

/// The bodies `camera` draws, gathered once for all the places a frame tries.
std::vector<const engine::MeshRenderer*> drawnBodies(const engine::Camera& camera) {
    std::vector<const engine::MeshRenderer*> drawn;
    for (const engine::MeshRenderer* m :
         engine::runtime().findObjectsOfType<engine::MeshRenderer>())
        if (seenBy(camera, m->gameObject()) && m->color.w > 0.f) drawn.push_back(m);
    return drawn;
}

/// Whether a view at `p` would sit in a solid collider or in one of the `drawn` bodies.
bool blocked(const std::vector<const engine::MeshRenderer*>& drawn, engine::Vec3 p, float margin) {
    engine::PhysicsWorld& world = engine::physics();
    if (!world.overlapSphere(p, margin, engine::kAllLayers, engine::QueryTriggers::Ignore).empty())
        return true;
    return std::any_of(drawn.begin(), drawn.end(),
                       [&](const engine::MeshRenderer* m) { return m->holds(p, margin); });
}

/// Whether the straight way from `from` to `to` crosses a solid.
bool walled(engine::Vec3 from, engine::Vec3 to) {
    const engine::Vec3 d = to - from;
    const float length = glm::length(d);
    if (!(length > 1e-4f)) return false;
    return engine::physics()
        .raycast(from, d, length, engine::kAllLayers, engine::QueryTriggers::Ignore)
        .has_value();
}

float approach(float rate, float dt) {
    return 1.f - std::exp(-rate * std::max(dt, 0.f));
}

}  // namespace

void KillCamera::describe(engine::Schema<KillCamera>& s) {
    s.field("behind", &KillCamera::behind).defaultValue(0.6f);
    s.field("standoff", &KillCamera::standoff).defaultValue(3.5f);
    s.field("side", &KillCamera::side).defaultValue(0.55f);
    s.field("rise", &KillCamera::rise).defaultValue(0.35f);
    s.check([](const KillCamera& k, std::vector<std::string>& problems) {
        if (!(k.standoff > 0.f)) problems.push_back("standoff must be above 0");
        if (!(k.behind >= 0.f)) problems.push_back("behind must not be negative");
    });
}

void KillCamera::follow(engine::GameObject& bullet) {
    bullet_ = engine::Ref<engine::GameObject>(bullet);
    origin_ = bullet.transform().position();
    engine::Vec3 v(0.f);
    if (const auto* body = bullet.getComponent<engine::Rigidbody>()) v = body->velocity();
    line_ = glm::length(v) > 1e-4f ? glm::normalize(v) : bullet.transform().forward();
    surface_ = std::numeric_limits<float>::infinity();
    stopped_ = false;
    choice_ = 0;
    findSurface(bullet, 0.f);
    place_ = clearPlace(-behind, 0.f, 0.1f);
    look_ = std::isfinite(surface_) ? origin_ + line_ * surface_ : origin_ + line_ * 50.f;
}

void KillCamera::findSurface(engine::GameObject& bullet, float along) {
    const auto* body = bullet.getComponent<engine::Rigidbody>();
    if (stopped_ || (body && glm::length(body->velocity()) < kStopped)) {
        stopped_ = stopped_ || along > 0.f;
        return;
    }
    // Ragdoll parts let bullets through; everything else on the line may stop one.
    const engine::LayerMask mask = engine::kDefaultRaycastLayers & ~(1u << engine::kRagdollLayer);
    const engine::Vec3 from = origin_ + line_ * along;
    if (auto hit = engine::physics().raycast(from, line_, 1000.f, mask))
        surface_ = along + hit->distance;
    else
        surface_ = std::numeric_limits<float>::infinity();
}

engine::Vec3 KillCamera::clearPlace(float at, float ahead, float near) {
    const engine::Camera* camera = getComponent<engine::Camera>();
    const engine::Vec3 wanted = origin_ + line_ * at;
    if (!camera) return wanted;
    engine::Vec3 right = glm::cross(engine::kUp, line_);
    right = glm::length(right) > 1e-4f ? glm::normalize(right) : engine::kRight;
    const engine::Vec3 up = glm::normalize(glm::cross(line_, right));
    const std::array<engine::Vec3, 4> offsets{right * side + up * rise, -right * side + up * rise,
                                              up * rise, engine::Vec3(0.f)};
    const float margin = near + 0.1f;
    const std::vector<const engine::MeshRenderer*> drawn = drawnBodies(*camera);
    // Where the line itself runs through a body, the view moves on along it towards the
    // bullet (which is outside), or else back.
    for (int k = 0; k < kPlaceTries; ++k) {
        const float forward = at + kPlaceStep * float(k), back = at - kPlaceStep * float(k);
        for (const float s : {forward, back}) {
            if (s > ahead) continue;
            const engine::Vec3 onLine = origin_ + line_ * s;
            // The last choice first, so that the view does not swap sides from frame to frame.
            for (int j = 0; j < int(offsets.size()); ++j) {
                const int i = (choice_ + j) % int(offsets.size());
                const engine::Vec3 p = onLine + offsets[std::size_t(i)];
                if (!blocked(drawn, p, margin) && !walled(onLine, p)) {
                    choice_ = i;
                    return p;
                }
            }
            if (k == 0) break;
        }
    }
    return wanted;
}

engine::Vec3 KillCamera::victim() const {
    const engine::Vec3 hit = origin_ + line_ * surface_;
    const engine::Ragdoll* nearest = nullptr;
    float best = 3.f;
    for (const engine::Ragdoll* r : engine::runtime().findObjectsOfType<engine::Ragdoll>()) {
        const float d = glm::distance(r->transform().position(), hit);
        if (d < best) best = d, nearest = r;
    }
    if (!nearest) return hit;
    if (const engine::Transform* torso = nearest->transform().find("Hips/Torso"))
        return torso->position();
    if (const engine::Transform* hips = nearest->transform().find("Hips")) return hips->position();
    return nearest->transform().position() + engine::kUp * 0.9f;
}

void KillCamera::onEnable() {
    lateUpdate();
}

void KillCamera::lateUpdate() {
    engine::Camera* camera = getComponent<engine::Camera>();
    engine::Transform* parent = transform().parent();
    if (!camera || !parent || !parent->gameObject().compareTag("Bullet")) {
        if (camera) camera->viewPose.reset();
        return;
    }
    engine::GameObject& bullet = parent->gameObject();
    if (bullet_.get() != &bullet) follow(bullet);
    const float along = glm::dot(bullet.transform().position() - origin_, line_);
    findSurface(bullet, along);
    // The object rides the bullet; the view keeps its place on the line, short of the surface.
    const float own = glm::dot(transform().position() - origin_, line_) - behind;
    const float at = std::min(own, surface_ - standoff);
    const float dt = engine::time().unscaledDeltaTime();
    const engine::Vec3 place = clearPlace(at, std::max(at, along - 0.3f), camera->nearClipPlane);
    place_ = glm::mix(place_, place, stopped_ ? approach(kFollowRate, dt) : 1.f);
    const engine::Vec3 target = std::isfinite(surface_)
                                    ? (stopped_ ? victim() : origin_ + line_ * surface_)
                                    : bullet.transform().position() + line_ * 20.f;
    look_ = glm::mix(look_, target, approach(kFollowRate * 0.6f, dt));
    const engine::Vec3 sight = look_ - place_;
    const engine::Quat turn = glm::length(sight) > 1e-3f ? engine::lookRotation(sight, engine::kUp)
                                                         : engine::lookRotation(line_, engine::kUp);
    camera->viewPose = engine::Camera::ViewPose{place_, turn};
}

void KillCamera::onDisable() {
    if (engine::Camera* camera = getComponent<engine::Camera>()) camera->viewPose.reset();
    bullet_ = nullptr;
}
