#pragma once
#include <memory>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/media/AudioSource.h"

/// The background music: one object for the whole run, kept across scene loads; a copy that
/// comes with a reloaded scene removes itself before it can restart the music.
class NotDestroyGo : public engine::Component {
  public:
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<const engine::AudioClip> bgm;

    /// The registered music object, found or created when there is none.
    static NotDestroyGo* Instance();

    /// Starts the registered music when the music setting is on and stops it when off.
    static void applyMusicSetting();

    static void describe(engine::Schema<NotDestroyGo>& s);
    void awake() override;
    void start() override;

  private:
    friend void resetFlowState();
    static inline engine::Ref<NotDestroyGo> instance;
};
