#pragma once
#include <limits>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

/// What the follow camera shows while it rides a bullet: the object keeps the pose the rifle
/// gives it, and this frames the shot from it. The view rides a little behind and off the
/// bullet's line, stops short of the first surface on that line, never sits in a solid or a
/// drawn body, and holds the victim in view while the hit body falls.
class KillCamera : public engine::Component {
  public:
    /// Units the view rides behind the object's own place on the line of fire.
    float behind = 0.6f;
    /// Units short of the surface the bullet meets where the view stops.
    float standoff = 3.5f;
    /// Units off the line of fire, to the right and up.
    float side = 0.55f;
    float rise = 0.35f;

    /// Frames the view at once when the rifle shows the follow camera, so that its first frame
    /// is drawn from the path too.
    void onEnable() override;
    /// Frames the view from the bullet's path, after the frame's physics and movement.
    void lateUpdate() override;
    /// Leaves the camera's view to its object again.
    void onDisable() override;

    static void describe(engine::Schema<KillCamera>& s);

  private:
    /// Starts following `bullet`, whose line of fire begins where it is now.
    void follow(engine::GameObject& bullet);
    /// Looks along the line for the surface the bullet will meet, while it still flies.
    void findSurface(engine::GameObject& bullet, float along);
    /// The place nearest to `at` units along the line of fire (but not beyond `ahead`), off
    /// the line where the room allows, that is clear of solids and drawn bodies.
    engine::Vec3 clearPlace(float at, float ahead, float near);
    /// Where the victim is now: the body that fell near the hit, or the hit point.
    engine::Vec3 victim() const;

    engine::Ref<engine::GameObject> bullet_;
    engine::Vec3 origin_{0.f};
    engine::Vec3 line_{0.f, 0.f, 1.f};
    /// Distance along the line of the surface the bullet meets (infinity: none found).
    float surface_ = std::numeric_limits<float>::infinity();
    bool stopped_ = false;
    int choice_ = 0;
    engine::Vec3 place_{0.f};
    engine::Vec3 look_{0.f};
};
