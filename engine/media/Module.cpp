/*
 * Wires the media layer into a runtime. Component types go into its registry under the names given
 * here, audio and animation assets into its content service when there is one, and then the shared
 * services are added.
 */
#include "engine/media/Module.h"

#include "engine/content/Content.h"
#include "engine/core/EnabledList.h"
#include "engine/core/Runtime.h"
#include "engine/media/AnimationClip.h"
#include "engine/media/AnimationPlayer.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioClipAsset.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Camera.h"
#include "engine/media/Cameras.h"
#include "engine/media/Environment.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleBurst.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/media/TrailRenderer.h"

namespace engine {

void installMedia(Runtime& runtime) {
    Registry& r = runtime.registry();
    registerComponent<Camera>(r, "Camera");
    registerComponent<Environment>(r, "Environment");
    registerComponent<MeshRenderer>(r, "MeshRenderer");
    registerComponent<SpriteRenderer>(r, "SpriteRenderer");
    registerComponent<TrailRenderer>(r, "TrailRenderer");
    registerComponent<ParticleBurst>(r, "ParticleBurst");
    registerComponent<Animator>(r, "Animator");
    registerComponent<AnimationPlayer>(r, "AnimationPlayer");
    registerComponent<AudioSource>(r, "AudioSource");
    // Content is optional: a runtime without that service still gets the components above and the
    // services below, only no audio or animation assets.
    if (Content* content = runtime.service<Content>()) {
        registerAudioAssets(*content);
        registerAnimationAssets(*content);
    }
    runtime.addService<Cameras>();
    // One list for each of the drawn component types; their onEnable and onDisable join and leave
    // it.
    runtime.addService<EnabledList<MeshRenderer>>();
    runtime.addService<EnabledList<SpriteRenderer>>();
    runtime.addService<EnabledList<TrailRenderer>>();
    runtime.addService<EnabledList<ParticleBurst>>();
    runtime.addService<Environments>();
    runtime.addService<AudioMixer>(runtime);
}

}  // namespace engine
