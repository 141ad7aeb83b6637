/*
 * Keeps a sprite renderer on the enabled list for as long as it is enabled.
 */
#include "engine/media/SpriteRenderer.h"

#include "engine/core/EnabledList.h"

namespace engine {

void SpriteRenderer::onEnable() {
    EnabledList<SpriteRenderer>::enabled(*this);
}

void SpriteRenderer::onDisable() {
    EnabledList<SpriteRenderer>::disabled(*this);
}

}  // namespace engine
