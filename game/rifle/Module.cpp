/*
 * Connects the rifle's component classes to the engine's registry, scales drag input to the
 * screen, and clears static aiming state that outlives any single Gun.
 */
#include "game/rifle/Module.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "game/rifle/CameraRotation.h"
#include "game/rifle/FireButton.h"
#include "game/rifle/FirstShotLesson.h"
#include "game/rifle/Gun.h"
#include "game/rifle/detail/Bullet.h"
#include "game/rifle/detail/KillCamera.h"
#include "game/rifle/detail/UnlockedLook.h"

namespace {
// Degrees of yaw a drag across the whole screen width turns: twice the ±17° cone.
constexpr float kDegreesPerScreenWidth = 68.f;
}  // namespace

void registerRifleComponents(engine::Registry& r) {
    engine::registerComponent<CameraRotation>(r, "CameraRotation");
    engine::registerComponent<Gun>(r, "Gun");
    engine::registerComponent<Bullet>(r, "Bullet");
    engine::registerComponent<FireButton>(r, "FireButton");
    engine::registerComponent<FirstShotLesson>(r, "FirstShotLesson");
    engine::registerComponent<KillCamera>(r, "KillCamera");
    engine::registerComponent<UnlockedLook>(r, "UnlockedLook");
}

// Does nothing unless both services exist, so a runtime without input or a window keeps its axis
// settings.
void configureAimingInput(engine::Runtime& runtime) {
    auto* input = runtime.service<engine::Input>();
    auto* app = runtime.service<engine::Application>();
    if (!input || !app) return;
    auto apply = [input](int width, int) {
        // At a width of 1360 this gives 0.05 degrees per pixel, so a 680 pixel drag turns 34. The
        // floor of 1 keeps a zero width from dividing by zero.
        input->setAxisSensitivity(kDegreesPerScreenWidth / float(std::max(width, 1)));
    };
    // Applied once by hand for the present size; the listener covers later changes.
    apply(app->screenWidth(), app->screenHeight());
    app->screenSizeListeners.push_back(apply);
}

void resetRifleState() {
    CameraRotation::ScopeView = false;
    CameraRotation::isShoot = false;
    Gun::minimumHold = 0.0;
}
