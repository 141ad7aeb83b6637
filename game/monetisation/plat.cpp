/*
 * Switches its own object off at start unless AdEmpty reports the OPPO platform, and logs when it
 * has done so.
 */
#include "game/monetisation/detail/plat.h"

#include "engine/core/Runtime.h"
#include "game/monetisation/AdEmpty.h"

void plat::describe(engine::Schema<plat>&) {}

void plat::start() {
    self = engine::Ref<engine::GameObject>(&gameObject());
    if (AdEmpty::CurrentPlatform() == AdEmpty::platformName::OPPO) return;
    self->setActive(false);
    engine::log().info("成功设置");
}
