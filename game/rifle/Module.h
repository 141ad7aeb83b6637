#pragma once

namespace engine {
class Registry;
class Runtime;
}  // namespace engine

/// Registers the rifle, the aiming camera and the bullet.
void registerRifleComponents(engine::Registry& registry);
/// Makes a drag across half the screen's width turn the aim through its whole ±17° of yaw.
void configureAimingInput(engine::Runtime& runtime);
/// Puts the class-wide aiming flags back to their values at program start.
void resetRifleState();
