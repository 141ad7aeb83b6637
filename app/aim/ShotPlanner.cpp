#include "app/aim/detail/ShotPlanner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/rescue.h"
#include "game/targets/BulletReaction.h"
#include "game/targets/ExplosiveBarrel.h"
#include "game/targets/headshot.h"
#include "game/targets/innocent.h"
#include "game/targets/innocentrun.h"
#include "game/targets/ropedestroy.h"

namespace aim::detail {

using engine::Bounds;
using engine::GameObject;
using engine::Vec3;

namespace {

constexpr const char* kEnemyTag = "Enemey";
// A bullet passing nearer than this to a bystander counts as a line through them.
constexpr float kSafeClearance = 0.6f;
// Steps along a line of fire at which bystanders are checked.
constexpr float kLineStep = 0.2f;
// The aiming cone around the rest view, with a margin for the lead of a moving target.
constexpr float kMaxYaw = 16.5f;
constexpr float kMaxPitch = 11.5f;
// How far under a rope's ball an enemy is still reached by its fall.
constexpr float kFallReach = 1.3f;

/// The bounds of the collider on `o` itself, or of its position when it has none.
Bounds boundsOf(const GameObject& o) {
    if (const auto* c = o.getComponent<engine::Collider>()) return c->bounds();
    return Bounds{o.transform().position() + Vec3(0.f, 0.9f, 0.f), Vec3(0.3f, 0.9f, 0.3f)};
}

bool isEnemy(const GameObject& o) {
    for (const GameObject* g = &o; g; g = g->parent())
        if (g->compareTag(kEnemyTag) || g->getComponent<headshot>()) return true;
    return false;
}

bool within(const GameObject& o, engine::Handle h) {
    for (const GameObject* g = &o; g; g = g->parent())
        if (g->handle() == h) return true;
    return false;
}

/// What a bullet from the muzzle towards `aim` meets first.
struct LineCheck {
    bool open = false;                    // it reaches `target` (or another enemy) first
    const GameObject* stopper = nullptr;  // else what stops it, when anything does
};

LineCheck checkLine(const Muzzle& m, Vec3 aim, engine::Handle target) {
    engine::PhysicsWorld& world = engine::physics();
    Vec3 origin = m.position;
    const Vec3 dir = glm::normalize(aim - m.position);
    float remaining = glm::length(aim - m.position) + 0.5f;
    for (int i = 0; i < 16 && remaining > 0.f; ++i) {
        const auto hit = world.raycast(origin, dir, remaining);
        if (!hit) return {true};
        const GameObject& o = hit->collider->gameObject();
        if (within(o, target) || isEnemy(o)) return {true};
        // A line ends where its bullet would stop or set something off: a cut rope drops its
        // load on whoever stands below.
        if (!hit->collider->isTrigger() || bulletReactionOf(o) >= BulletReaction::SetsOff)
            return {false, &o};
        // A trigger that lets the bullet on harmlessly (a box, an escape line): it flies on.
        origin = hit->point + dir * 0.01f;
        remaining -= hit->distance + 0.01f;
    }
    return {};
}

bool insideCone(const Muzzle& m, Vec3 aim) {
    const Vec3 d = glm::normalize(aim - m.position);
    const float yaw = glm::degrees(std::atan2(d.x, d.z) - std::atan2(m.rest.x, m.rest.z));
    const float pitch = glm::degrees(std::asin(std::clamp(d.y, -1.f, 1.f)) -
                                     std::asin(std::clamp(m.rest.y, -1.f, 1.f)));
    return std::abs(yaw) <= kMaxYaw && std::abs(pitch) <= kMaxPitch;
}

struct Protected {
    std::vector<Bounds> boxes;
    std::vector<Vec3> velocities;
};

Protected protectedPeople(engine::Runtime& rt, const MotionWatch& watch) {
    Protected p;
    const auto add = [&](const GameObject& o) {
        if (!o.activeInHierarchy()) return;
        p.boxes.push_back(boundsOf(o));
        p.velocities.push_back(watch.velocity(o));
    };
    for (auto* c : rt.findObjectsOfType<innocent>()) add(c->gameObject());
    for (auto* c : rt.findObjectsOfType<innocentrun>()) add(c->gameObject());
    for (auto* r : rt.findObjectsOfType<rescue>())
        if (GameObject* h = r->hostages.get()) {
            std::vector<GameObject*> stack{h};
            while (!stack.empty()) {
                GameObject* g = stack.back();
                stack.pop_back();
                if (!g->activeInHierarchy()) continue;
                if (g->getComponent<engine::Collider>()) add(*g);
                for (engine::Transform* t : g->transform().children())
                    stack.push_back(&t->gameObject());
            }
        }
    return p;
}

struct Enemy {
    const GameObject* object;
    Vec3 centre;
    Vec3 velocity;
};

std::vector<Enemy> livingEnemies(engine::Runtime& rt, const MotionWatch& watch) {
    std::vector<Enemy> out;
    for (GameObject* o : rt.findGameObjectsWithTag(kEnemyTag))
        out.push_back({o, boundsOf(*o).center, watch.velocity(*o)});
    return out;
}

// Enemies a blast of `range` at `centre` reaches `t` seconds from now.
int blastKills(const std::vector<Enemy>& enemies, Vec3 centre, float range, float t) {
    int n = 0;
    for (const Enemy& e : enemies) {
        const Vec3 at = e.centre + e.velocity * t;
        const Bounds b = boundsOf(*e.object);
        const Vec3 nearest = glm::clamp(centre, at - b.extents, at + b.extents);
        if (glm::distance(nearest, centre) <= range) ++n;
    }
    return n;
}

}  // namespace

void MotionWatch::note(const GameObject& o, double now) {
    Track& t = tracks_[o.handle()];
    const Vec3 p = boundsOf(o).center;
    if (t.seen && now > t.time + 1e-6) {
        const Vec3 v = (p - t.position) / float(now - t.time);
        // Smoothed lightly: a walker's speed is steady, a turn shows within a few frames.
        t.velocity = glm::mix(t.velocity, v, 0.6f);
    }
    if (!t.seen || now > t.time + 1e-6) {
        t.position = p;
        t.time = now;
    }
    t.seen = true;
}

void MotionWatch::observe(engine::Runtime& rt) {
    const double now = rt.time().time();
    for (GameObject* o : rt.findGameObjectsWithTag(kEnemyTag)) note(*o, now);
    for (auto* c : rt.findObjectsOfType<innocentrun>()) note(c->gameObject(), now);
    for (auto* c : rt.findObjectsOfType<innocent>()) note(c->gameObject(), now);
    for (auto* c : rt.findObjectsOfType<ExplosiveBarrel>()) note(c->gameObject(), now);
}

Vec3 MotionWatch::velocity(const GameObject& o) const {
    const auto it = tracks_.find(o.handle());
    return it == tracks_.end() ? Vec3(0.f) : it->second.velocity;
}

Vec3 leadPoint(Vec3 centre, Vec3 velocity, const Muzzle& m) {
    Vec3 aim = centre;
    for (int i = 0; i < 4; ++i)
        aim = centre + velocity * (glm::distance(aim, m.position) / m.speed);
    return aim;
}

float lineClearance(const Muzzle& m, Vec3 aim, const std::vector<Bounds>& boxes,
                    const std::vector<Vec3>& velocities) {
    float best = std::numeric_limits<float>::infinity();
    const float length = glm::distance(aim, m.position);
    const Vec3 dir = (aim - m.position) / std::max(length, 1e-6f);
    for (float s = 0.f; s <= length; s += kLineStep) {
        const Vec3 p = m.position + dir * s;
        const float t = s / m.speed;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const Vec3 c = boxes[i].center + velocities[i] * t;
            const Vec3 outside = glm::max(glm::abs(p - c) - boxes[i].extents, Vec3(0.f));
            best = std::min(best, glm::length(outside));
        }
    }
    return best;
}

std::optional<Shot> planShot(engine::Runtime& rt, const MotionWatch& watch, const Muzzle& m,
                             std::optional<engine::Handle> only) {
    const std::vector<Enemy> enemies = livingEnemies(rt, watch);
    if (enemies.empty()) return std::nullopt;
    const Protected people = protectedPeople(rt, watch);
    std::optional<Shot> best;
    float bestRank = -1.f;
    const auto consider = [&](const GameObject& target, Vec3 aim, int kills, float bonus,
                              const char* what) {
        if (kills <= 0) return;
        if (!insideCone(m, aim)) return;
        const LineCheck line = checkLine(m, aim, target.handle());
        if (!line.open) return;
        if (only && target.handle() != *only) return;
        const float clearance = lineClearance(m, aim, people.boxes, people.velocities);
        if (clearance < kSafeClearance) return;
        // Most enemies a shot first; among equals, what moves (it may get away) and what is near.
        const float rank = float(kills) * 100.f + bonus - glm::distance(aim, m.position) * 0.1f;
        if (rank <= bestRank) return;
        bestRank = rank;
        best = Shot{target.handle(), aim, kills, std::isfinite(clearance) ? clearance : -1.f, what};
    };
    for (const Enemy& e : enemies) {
        const float moving = glm::length(e.velocity) > 0.2f ? 20.f : 0.f;
        consider(*e.object, leadPoint(e.centre, e.velocity, m), 1, moving, "enemy");
    }
    for (auto* barrel : rt.findObjectsOfType<ExplosiveBarrel>()) {
        const GameObject& o = barrel->gameObject();
        const GameObject* shell = barrel->Barrel.get();
        if (!shell || !shell->activeInHierarchy()) continue;
        const Vec3 aim = leadPoint(boundsOf(o).center, watch.velocity(o), m);
        const float t = glm::distance(aim, m.position) / m.speed;
        consider(o, aim,
                 blastKills(enemies, boundsOf(o).center + watch.velocity(o) * t,
                            barrel->explosionRange(), t),
                 0.f, "barrel");
    }
    for (auto* rope : rt.findObjectsOfType<ropedestroy>()) {
        const GameObject& o = rope->gameObject();
        const engine::Rigidbody* ball = rope->ball.get();
        if (!ball) continue;
        const Vec3 under = ball->transform().position();
        int kills = 0;
        for (const Enemy& e : enemies) {
            const Vec3 d = e.centre - under;
            if (d.y < 0.f && glm::length(glm::vec2(d.x, d.z)) <= kFallReach) ++kills;
        }
        // A ball that lands on a barrel sets it off.
        for (auto* barrel : rt.findObjectsOfType<ExplosiveBarrel>()) {
            const Vec3 d = barrel->transform().position() - under;
            if (d.y < 0.f && glm::length(glm::vec2(d.x, d.z)) <= kFallReach)
                kills = std::max(kills, blastKills(enemies, barrel->transform().position(),
                                                   barrel->explosionRange(), 1.f));
        }
        consider(o, boundsOf(o).center, kills, 0.f, "rope");
    }
    return best;
}

}  // namespace aim::detail
