/*
 * Plays sound effects by handing one clip at a time to a single AudioSource. The event methods
 * differ only in the clip they pass to playClip(). bulletcounter and enemeymoniter reach the
 * player through the static `instance`, which start() fills, and go without sound while it is
 * empty.
 */
#include "game/flow/sfx.h"

void sfx::describe(engine::Schema<sfx>& s) {
    s.field("Source", &sfx::Source).required();
    s.field("shoot", &sfx::shoot).required();
    s.field("reload", &sfx::reload).required();
    s.field("impact", &sfx::impact).required();
    s.field("headshot", &sfx::headshot).required();
    s.field("explosation", &sfx::explosation).required();
    s.field("winsfx", &sfx::winsfx).required();
    s.field("lostsfx", &sfx::lostsfx).required();
    s.method("snipershoot", &sfx::snipershoot);
    s.method("sniperreload", &sfx::sniperreload);
    s.method("enemeydamage", &sfx::enemeydamage);
    s.method("hs", &sfx::hs);
    s.method("exp", &sfx::exp);
    s.method("win", &sfx::win);
    s.method("lost", &sfx::lost);
}

void sfx::start() {
    // A player already registered keeps its place; a later one takes over only when the reference
    // reads empty.
    if (!instance) instance = engine::Ref<sfx>(this);
}

void sfx::playClip(const std::shared_ptr<const engine::AudioClip>& clip) {
    // Dereferenced without a null test, which relies on describe() marking `Source` as required.
    engine::AudioSource& source = *Source;
    source.clip = nullptr;
    source.clip = clip;
    source.play();
}

void sfx::snipershoot() {
    playClip(shoot);
}
void sfx::sniperreload() {
    playClip(reload);
}
void sfx::enemeydamage() {
    playClip(impact);
}
void sfx::hs() {
    playClip(headshot);
}
void sfx::exp() {
    playClip(explosation);
}
void sfx::win() {
    playClip(winsfx);
}
void sfx::lost() {
    playClip(lostsfx);
}
