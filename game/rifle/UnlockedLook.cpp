/*
 * Repaints a mesh each frame from a stored unlock flag, falling back to the colour captured in
 * awake.
 */
#include "game/rifle/detail/UnlockedLook.h"

#include "engine/core/Runtime.h"
#include "engine/media/MeshRenderer.h"

void UnlockedLook::describe(engine::Schema<UnlockedLook>& s) {
    s.field("key", &UnlockedLook::key);
    s.field("color", &UnlockedLook::color);
    s.check([](const UnlockedLook& u, std::vector<std::string>& problems) {
        if (u.key.empty()) problems.push_back("key must name the unlock's store key");
    });
}

void UnlockedLook::awake() {
    if (const auto* mesh = getComponent<engine::MeshRenderer>()) {
        authored_ = mesh->color;
        seen_ = true;
    }
    // Must follow the capture above, since update overwrites mesh->color and the authored colour
    // could not be read back afterwards.
    update();
}

void UnlockedLook::update() {
    auto* mesh = getComponent<engine::MeshRenderer>();
    if (!mesh || !seen_) return;
    mesh->color = engine::store().getInt(key, 0) == 1 ? color : authored_;
}
