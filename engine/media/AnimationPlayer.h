#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/media/AnimationClip.h"

namespace engine {

class Animator;
class GameObject;
template <class T>
class Schema;

/// Poses a figure's parts from keyframed clips, blending from one to the next. What plays is
/// chosen by the `Animator` on the same object where it declares the parameter ("walk",
/// "attack", "isShooting"), and otherwise by how fast the figure moves: `walk` while it moves,
/// `idle` at rest. A gait with a stride advances with the distance walked, so planted feet
/// stay where they are at any speed.
class AnimationPlayer final : public Component {
  public:
    std::shared_ptr<const AnimationClip> idle;
    std::shared_ptr<const AnimationClip> walk;
    /// Played once each time the "attack" trigger is set.
    std::shared_ptr<const AnimationClip> attack;
    /// Played while "isShooting" is true.
    std::shared_ptr<const AnimationClip> shoot;
    /// Seconds a change of clip takes to blend in.
    float blendTime = 0.2f;
    /// Speed (units a second) above which a figure without a "walk" parameter walks.
    float walkSpeed = 0.2f;

    /// The clip that is blending in or playing ("" before the first frame).
    const std::string& playing() const { return playing_; }

    /// Takes the parts' rest poses and the animator.
    void start() override;
    /// Poses the parts after everything has moved this frame.
    void lateUpdate() override;

    static void describe(Schema<AnimationPlayer>& s);

  private:
    enum Slot { kIdle, kWalk, kAttack, kShoot, kSlots };
    struct Part {
        Ref<GameObject> object;
        Quat restRotation;
        Vec3 restPosition;
        std::array<int, kSlots> track{};  // this part's track in each slot's clip, or -1
    };
    const AnimationClip* clip(int slot) const;
    void indexTracks(int slot);
    int choose(float speed, float dt);

    std::vector<std::pair<std::string, Part>> parts_;
    std::array<const AnimationClip*, kSlots> indexed_{};  // the clips `Part::track` points into
    std::array<float, kSlots> weights_{};
    std::array<float, kSlots> times_{};
    Ref<Animator> animator_;
    Vec3 lastPosition_{0.f};
    float phase_ = 0.f;
    float sinceMoving_ = 1e9f;
    int attacksSeen_ = 0;
    bool shooting_ = false;
    std::string playing_;
};

}  // namespace engine
