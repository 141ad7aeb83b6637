#include "game/monetisation/detail/ShowInGameIcon.h"

#include "engine/platform/Application.h"
#include "game/campaign/AdManager.h"

void ShowInGameIcon::describe(engine::Schema<ShowInGameIcon>& s) {
    s.method("OnButtonClick", &ShowInGameIcon::OnButtonClick);
}

void ShowInGameIcon::awake() {
    if (auto* sprite = getComponent<engine::SpriteRenderer>())
        spr = engine::Ref<engine::SpriteRenderer>(sprite);
    if (auto* image = getComponent<engine::Image>()) thisimage = engine::Ref<engine::Image>(image);
}

void ShowInGameIcon::onEnable() {
    // No promotion source registers the forwarder, so there is never an icon to show.
    if (!AdManager::instance) gameObject().setActive(false);
}

void ShowInGameIcon::OnButtonClick() {
    engine::app().openURL(loadedlink);
}
