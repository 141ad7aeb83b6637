#pragma once

namespace engine {
class Registry;
}

/// Registers the targets: enemies and head zones, innocents, explosives and props.
void registerTargetComponents(engine::Registry& registry);
/// Puts the class-wide target flags back to their values at program start.
void resetTargetState();
