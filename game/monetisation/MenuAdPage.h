#pragma once
#include <string>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

/// The menu's cross-promotion page. Nothing supplies promotion content, so the page hides
/// itself when it is created and stays hidden unless something outside shows it.
class MenuAdPage : public engine::Component {
  public:
    engine::Ref<engine::Image> MenuAdImg;
    engine::Ref<engine::GameObject> CloseBtn;
    static inline engine::Ref<MenuAdPage> instance;
    bool portraitloaded = false;
    bool iconLoaded = false;
    bool LandscapeLoaded = false;

    static void describe(engine::Schema<MenuAdPage>& s);
    void awake() override;

    /// Opens the page's address in the browser.
    void Openad();
    /// Hides the page.
    void Close();

  private:
    std::string url;
};
