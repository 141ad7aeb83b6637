#pragma once

namespace engine {

class Runtime;

/// Registers the media components (Camera, MeshRenderer, SpriteRenderer, TrailRenderer,
/// ParticleBurst, Animator, AudioSource), the ".wav" and ".ogg" audio clip assets and the `Cameras` and
/// `AudioMixer` services. Install after the platform module, whose screen size cameras use.
void installMedia(Runtime& runtime);

}  // namespace engine
