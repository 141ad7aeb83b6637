#pragma once
#include <memory>
#include <string>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/ui/Image.h"

/// The in-game cross-promotion icon. Nothing supplies promotion content, so the icon hides
/// itself every time it is enabled.
class ShowInGameIcon : public engine::Component {
  public:
    static void describe(engine::Schema<ShowInGameIcon>& s);
    void awake() override;
    void onEnable() override;

    /// Opens the icon's address in the browser.
    void OnButtonClick();

  private:
    engine::Ref<engine::SpriteRenderer> spr;
    std::shared_ptr<const engine::Sprite> loadedsprite;
    std::string loadedlink;
    engine::Ref<engine::Image> thisimage;
};
