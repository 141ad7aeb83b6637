#pragma once
// What the targets do to whatever entered them: copies of effects at the hit point, and the
// bullet brought to a stop.
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/targets/BulletReaction.h"

/// A copy of `effect` at the pose of the entering collider's object; null when `effect` is unset.
engine::GameObject* spawnAtHit(const engine::Ref<engine::GameObject>& effect,
                               const engine::Collider& entering);
/// A copy of `original` at a world pose; null when `original` is unset.
engine::GameObject* spawnAt(const engine::Ref<engine::GameObject>& original, engine::Vec3 position,
                            engine::Quat rotation);
/// What a target that declares `declared` does to the bullet `bullet`: stops it (zero velocity
/// for its rigid body, when it has one), or lets it fly on.
void answerBullet(const engine::Collider& bullet, BulletReaction declared);
/// Spawns `blood` at the hit point and removes the copy a second later.
void bleed(const engine::Ref<engine::GameObject>& blood, const engine::Collider& entering);

/// Which way and how hard what entered pushes a body it kills: along a bullet's flight, along
/// a prop's motion, or away from the prop when it stands still.
engine::Vec3 pushOf(const engine::Collider& entering, const engine::GameObject& victim);
/// A copy of `ragdoll` in the place and pose of `figure`, set moving with `push`; null when
/// `ragdoll` is unset.
engine::GameObject* spawnRagdoll(const engine::Ref<engine::GameObject>& ragdoll,
                                 const engine::GameObject& figure, engine::Vec3 push);

/// The kill of a walking or standing enemy: counted, its object deactivated, the damage heard.
void killEnemy(engine::GameObject& enemy);
/// Tags that kill an enemy's body on entry.
bool isLethalToBodies(const engine::Collider& entering);
/// A lethal entry into an enemy's body: `kill`, then the skull and the passing blood at the hit
/// point; a bullet is answered as the body declares (`reaction`) and removed half a second
/// later. The body falls as `ragdoll` (when set) in the pose of `figure`.
void bodyHit(const engine::Collider& entering, BulletReaction reaction,
             const std::function<void()>& kill, const engine::Ref<engine::GameObject>& skull,
             const engine::Ref<engine::GameObject>& blood,
             const engine::Ref<engine::GameObject>& ragdoll, const engine::GameObject& figure);
