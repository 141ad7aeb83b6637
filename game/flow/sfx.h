#pragma once
#include <memory>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/media/AudioSource.h"

/// The level's sound-effect player: one source, one clip per game event. A new effect cuts
/// the one before.
class sfx : public engine::Component {
  public:
    static inline engine::Ref<sfx> instance;

    engine::Ref<engine::AudioSource> Source;
    std::shared_ptr<const engine::AudioClip> shoot, reload, impact, headshot, explosation, winsfx,
        lostsfx;

    static void describe(engine::Schema<sfx>& s);
    void start() override;

    void snipershoot();
    void sniperreload();
    void enemeydamage();
    void hs();
    void exp();
    void win();
    void lost();

  private:
    void playClip(const std::shared_ptr<const engine::AudioClip>& clip);
};
