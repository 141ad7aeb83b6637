/*
 * Holds the scene references, tuning values and shot state that Gun.cpp drives from press to
 * reload. countnum and isreleased together decide whether a press is accepted, while the timed
 * routines change cameras, panels and time scale afterwards.
 */
#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/media/Animator.h"
#include "engine/media/Camera.h"
#include "engine/physics/Rigidbody.h"

/// The player's sniper rifle: press to scope in, drag to aim, lift to fire one bullet; the
/// last enemy's shot plays in bullet time behind the bullet.
class Gun : public engine::Component {
  public:
    // 1 from an accepted press until the button is lifted, otherwise 0.
    int countnum = 0;
    engine::Ref<engine::Animator> Player;
    engine::Ref<engine::GameObject> ScopeView;
    engine::Ref<engine::GameObject> ShellExtrutor;
    // The camera component whose view angle is zoomed; maincamera below is the object switched off
    // during bullet time.
    engine::Ref<engine::Camera> Maincamera;
    float ScopeFOV = 15.f;
    // Overwritten by OnScoped() on every scope-in.
    float normalFOV = 0.f;
    engine::Ref<engine::GameObject> WeaponCamera;
    engine::Ref<engine::Rigidbody> bu;
    engine::Ref<engine::Rigidbody> Shell;
    engine::Ref<engine::GameObject> bullettip;
    float Speed = 10.f;
    engine::Ref<engine::GameObject> dollyposition;
    engine::Vec3 StartCameraPos{0.f};
    float Ejectspeed = 0.f;
    engine::Ref<engine::GameObject> maincamera;
    engine::Ref<engine::GameObject> fcamp;
    engine::Ref<engine::GameObject> bulletpanel;
    engine::Ref<engine::GameObject> enemeycounter;
    engine::Ref<engine::GameObject> normalscreendisplay;
    // True from the shot until holdanim() runs; presses and lifts are ignored meanwhile.
    bool isreleased = false;

    static void describe(engine::Schema<Gun>& s);
    void start() override;
    void update() override;

  private:
    bool pressed() const;
    void OnUnScoped();
    void bulletTime(engine::GameObject& bullet);
    void holdanim();
    engine::Routine OnScoped();
    engine::Routine uidisplay();
    engine::Routine Delay();
    engine::Routine splbullettime();
    engine::Routine Tim();
};
