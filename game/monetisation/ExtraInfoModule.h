#pragma once
#include <string>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"

/// The privacy lists the app carries: a list panel with three entries and a reader that shows
/// the chosen text. One module lives for the whole run; a later copy removes its object.
class ExtraInfoModule : public engine::Component {
  public:
    static inline engine::Ref<ExtraInfoModule> instance;

    engine::Ref<engine::Button> btnCloseExtraInfoPanel;
    engine::Ref<engine::Button> btnCloseShowInfoPanel;
    engine::Ref<engine::Text> txtContent;
    engine::Ref<engine::Scrollbar> sbContentScrollbar;
    engine::Ref<engine::GameObject> extraInfoPanel;
    engine::Ref<engine::GameObject> showInfoPanel;

    static void describe(engine::Schema<ExtraInfoModule>& s);
    void awake() override;

    /// The registered module, or null; never creates one.
    static ExtraInfoModule* Instance() { return instance.get(); }

    /// Shows the registered module's list panel.
    void ShowExtraInfoPanel();
    /// Hides the list panel.
    void CloseExtraInfoPanel();
    /// Shows the text of the entry whose button is called `buttonName` in the reader.
    void OpenShowInfoPanel(const std::string& buttonName);
    /// Empties and rewinds the reader and goes back to the list.
    void CloseShowInfoPanel();
    /// Puts `content` into the reader's text.
    void SetContentString(const std::string& content);
};

/// Lets a control of any scene open the privacy lists: its `ShowExtraInfoPanel` reaches the
/// registered module, which a button cannot refer to directly once the scene's own copy of the
/// module has removed itself in favour of the first one.
class ExtraInfoOpener : public engine::Component {
  public:
    static void describe(engine::Schema<ExtraInfoOpener>& s);
    /// Shows the registered module's list panel; nothing when there is none.
    void ShowExtraInfoPanel();
};
