/*
 * Runs the rifle's cycle of press, aim and shot. A press raises CameraRotation::isShoot and starts
 * OnScoped, which brings the scope on; the lift or the fire button then leads to releaseShot, or
 * cancelAim drops the aim. releaseShot fires through OnUnScoped and sets isreleased, which blocks
 * new presses until holdanim clears it, while timed routines restore the view. The static flags
 * and counters tie the rifle to the camera rotation, the ammunition count and the number of
 * enemies left.
 */
#include "game/rifle/Gun.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/flow/Settings.h"
#include "game/flow/bulletcounter.h"
#include "game/flow/enemeymoniter.h"
#include "game/flow/sfx.h"
#include "game/rifle/CameraRotation.h"

namespace {
// Where the follow camera rides, from the bullet, in world axes.
constexpr engine::Vec3 kDollyOffset{0.039f, 0.283f, -0.641f};

// Accepts an empty reference, so objects switched through here may be absent.
void show(const engine::Ref<engine::GameObject>& o, bool on) {
    if (engine::GameObject* g = o.get()) g->setActive(on);
}
}  // namespace

void Gun::describe(engine::Schema<Gun>& s) {
    s.field("countnum", &Gun::countnum);
    s.field("Player", &Gun::Player).required();
    s.field("ScopeView", &Gun::ScopeView).required();
    s.field("ShellExtrutor", &Gun::ShellExtrutor).required();
    s.field("Maincamera", &Gun::Maincamera).required();
    s.field("ScopeFOV", &Gun::ScopeFOV).defaultValue(15.f);
    s.field("normalFOV", &Gun::normalFOV);
    s.field("WeaponCamera", &Gun::WeaponCamera).required();
    s.field("bu", &Gun::bu).required();
    s.field("Shell", &Gun::Shell).required();
    s.field("bullettip", &Gun::bullettip).required();
    s.field("Speed", &Gun::Speed).defaultValue(10.f);
    s.field("dollyposition", &Gun::dollyposition).required();
    s.field("StartCameraPos", &Gun::StartCameraPos);
    s.field("Ejectspeed", &Gun::Ejectspeed);
    s.field("maincamera", &Gun::maincamera).required();
    s.field("fcamp", &Gun::fcamp);
    s.field("bulletpanel", &Gun::bulletpanel).required();
    s.field("enemeycounter", &Gun::enemeycounter).required();
    s.field("normalscreendisplay", &Gun::normalscreendisplay).required();
    s.field("isreleased", &Gun::isreleased);
    // releaseShot invokes this by its name, so the string here and the one there must stay the
    // same.
    s.method("holdanim", &Gun::holdanim);
}

void Gun::start() {
    show(fcamp, false);
    show(maincamera, true);
    show(ScopeView, false);
    show(enemeycounter, true);
    show(bulletpanel, false);
    engine::time().setTimeScale(1.f);
    // This replaces any authored value. Despite the name, cancelAim and Delay apply it as Euler
    // angles, so the camera returns to zero rotation.
    StartCameraPos = {0.f, 0.f, 0.f};
}

bool Gun::pressed() const {
    engine::Input& in = engine::input();
    if (!in.getMouseButtonDown(0)) return false;
    // Only a touch is checked against the UI, so that tapping a button does not aim; with no
    // touch, a mouse press counts wherever it lands.
    return in.touchCount() == 0 || !engine::eventSystem().isPointerOverUI(in.getTouch(0).fingerId);
}

void Gun::update() {
    // Without ammunition a press neither aims nor fires, so the count never goes below 0.
    if (pressed() && !isreleased && countnum == 0 && bulletcounter::ammoAmount > 0) {
        countnum = 1;
        CameraRotation::isShoot = true;
        engine::log().info("CALLED!!");
        // The flag runs opposite to its name: false from the press on, and true again when the aim
        // is cancelled or Delay finishes the reload.
        Player->setBool("isShooting", false);
        pressedAt_ = engine::time().realtimeSinceStartup();
        // Each press gets its own number, and scopeWanted_ names the press whose scope may come
        // on. Both must be set before OnScoped starts, because it copies the number.
        scopeWanted_ = ++presses_;
        scopeOn_ = false;
        startRoutine(OnScoped());
        show(normalscreendisplay, false);
    }
    if (engine::input().getMouseButtonUp(0) && !isreleased && CameraRotation::isShoot) {
        // With the fire button the lift only takes the aim away; so does a quick tap while
        // the first shot is taught.
        if (GameSettings::fireButton() || heldTooShort())
            cancelAim();
        else
            releaseShot();
    }
}

bool Gun::heldTooShort() const {
    // With a minimum of 0.15 s, a hold of 0.10 s is too short and one of 0.15 s passes; the small
    // tolerance keeps rounding from rejecting an exact hold. A minimum of 0 switches the test off.
    return minimumHold > 0.0 &&
           engine::time().realtimeSinceStartup() - pressedAt_ < minimumHold - 1e-9;
}

void Gun::FireFromButton() {
    // isreleased stops a second tap from firing again during the reload.
    if (aiming() && !isreleased) releaseShot();
}

void Gun::releaseShot() {
    countnum = 0;
    show(ScopeView, false);
    engine::log().info("RemoveMarker!!");
    show(normalscreendisplay, true);
    CameraRotation::ScopeView = false;
    if (sfx* player = sfx::instance.get()) player->snipershoot();
    startRoutine(uidisplay());
    startRoutine(Delay());
    // The shot is taken while the camera still has its aimed rotation; Delay resets that rotation
    // only later.
    OnUnScoped();
    isreleased = true;
    // The lock has to outlast Delay's 1.8 s. A press let in before that would make OnScoped store
    // the zoomed field of view as the normal one.
    invoke("holdanim", 2.0);
}

// The aim ends as if it had never begun: no bullet, no ammunition used, no reload lock.
void Gun::cancelAim() {
    countnum = 0;
    CameraRotation::isShoot = false;
    CameraRotation::ScopeView = false;
    show(ScopeView, false);
    show(bulletpanel, false);
    show(normalscreendisplay, true);
    Player->setBool("isShooting", true);
    // No press is numbered 0, so an OnScoped still waiting finds a mismatch and ends.
    scopeWanted_ = 0;
    // If the scope never came on, the camera was not changed for this press and there is nothing
    // to restore.
    if (!scopeOn_) return;
    scopeOn_ = false;
    show(WeaponCamera, true);
    Maincamera->fieldOfView = normalFOV;
    Maincamera->transform().setEulerAngles(StartCameraPos);
}

engine::Routine Gun::OnScoped() {
    // Copied before the wait because a later press changes presses_. If press 1 is cancelled and
    // press 2 follows at once, the first routine sees 2 instead of 1 and ends.
    const int press = presses_;
    co_await engine::wait(0);
    // A press cancelled before its scope came on leaves the scope off.
    if (scopeWanted_ != press) co_return;
    scopeOn_ = true;
    show(ScopeView, true);
    show(bulletpanel, true);
    CameraRotation::ScopeView = true;
    show(WeaponCamera, false);
    // The normal view is read just before the zoom replaces it; in the other order the zoom would
    // be stored and later restored as normal.
    normalFOV = Maincamera->fieldOfView;
    Maincamera->fieldOfView = ScopeFOV;
}

void Gun::OnUnScoped() {
    engine::Runtime& rt = engine::runtime();
    engine::GameObject& bullet = rt.instantiate(bu->gameObject(), bullettip->transform().position(),
                                                Maincamera->transform().rotation());
    engine::Camera* main = engine::Camera::main();
    const engine::Vec3 aim = main ? main->transform().forward() : engine::kForward;
    // The rifle's own rotation and scale shape the shot; its position does not.
    const engine::Vec3 velocity = glm::mat3(transform().localToWorld()) * (aim * Speed);
    engine::Rigidbody* body = bullet.getComponent<engine::Rigidbody>();
    if (body) body->setVelocity(velocity);
    // Slow motion is for a shot taken with one enemy left. It comes after the velocity is set, as
    // the follow camera is attached to this bullet.
    if (enemeymoniter::enemiesLeft == 1) bulletTime(bullet);
    CameraRotation::isShoot = false;
    // This drop in the count is also what tells FirstShotLesson that the player has fired.
    bulletcounter::ammoAmount -= 1;
    bulletcounter::shoot = true;
    if (body) rt.destroy(*body, 6.0);
}

void Gun::bulletTime(engine::GameObject& bullet) {
    show(ScopeView, false);
    engine::time().setTimeScale(0.4f);
    if (engine::GameObject* follow = fcamp.get()) {
        // As a child of the bullet the follow camera travels with it; its starting place is then
        // set by kDollyOffset, independent of the bullet's rotation.
        follow->transform().setParent(&bullet.transform(), true);
        dollyposition->transform().setPosition(bullet.transform().position() + kDollyOffset);
        follow->transform().setPosition(dollyposition->transform().position());
        follow->transform().setEulerAngles({0.f, 0.f, 0.f});
        Speed = 25.f;
        follow->setActive(true);
    }
    show(maincamera, false);
    startRoutine(splbullettime());
    startRoutine(Tim());
}

// Ends the slow motion and hands the picture back to the main camera. The follow camera takes the
// dolly's position before the dolly itself moves back to bullettip.
engine::Routine Gun::Tim() {
    co_await engine::wait(0.7);
    engine::time().setTimeScale(1.f);
    if (engine::GameObject* follow = fcamp.get()) {
        follow->setActive(false);
        follow->transform().setPosition(dollyposition->transform().position());
    }
    show(maincamera, true);
    dollyposition->transform().setPosition(bullettip->transform().position());
}

engine::Routine Gun::splbullettime() {
    // Slightly longer than Tim's 0.7 s, so the follow camera is already off when it is detached
    // from the bullet.
    co_await engine::wait(0.8);
    if (engine::GameObject* follow = fcamp.get())
        follow->transform().setParent(&dollyposition->transform(), true);
    Speed = 100.f;
}

engine::Routine Gun::uidisplay() {
    co_await engine::wait(0.3);
    show(bulletpanel, false);
}

// The second half of a shot: the animator flag returns, a shell is thrown out to the rifle's own
// right, and the weapon camera, field of view and camera rotation go back to normal.
engine::Routine Gun::Delay() {
    co_await engine::wait(1.8);
    Player->setBool("isShooting", true);
    engine::Transform& port = ShellExtrutor->transform();
    engine::GameObject& shell =
        engine::runtime().instantiate(Shell->gameObject(), port.position(), port.rotation());
    if (auto* body = shell.getComponent<engine::Rigidbody>())
        body->setVelocity(transform().rotation() * engine::kRight * Ejectspeed);
    show(WeaponCamera, true);
    Maincamera->fieldOfView = normalFOV;
    if (sfx* player = sfx::instance.get()) player->sniperreload();
    Maincamera->transform().setEulerAngles(StartCameraPos);
}

void Gun::holdanim() {
    isreleased = false;
    engine::log().info("SHoot Again");
}
