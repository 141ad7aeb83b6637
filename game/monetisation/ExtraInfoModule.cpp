/*
 * Switches between a list of privacy texts and a reader that shows the chosen one. In awake the
 * first module registers itself and ties each list button to OpenShowInfoPanel, which loads the
 * matching resource, fills the reader and swaps the panels; CloseShowInfoPanel swaps them back.
 * ExtraInfoOpener gives scene controls a way to the registered module.
 */
#include "game/monetisation/ExtraInfoModule.h"

#include "engine/core/Runtime.h"
#include "engine/platform/Resources.h"

namespace {

struct Entry {
    const char* button;
    const char* resource;
};

// Each button name serves both as the child looked up in the list panel and as the key in
// OpenShowInfoPanel, so a new text needs one row here and a child button of the same name.
constexpr Entry kEntries[] = {
    {"btnPermissionList", "隐私政策清单文本/权限清单"},
    {"btnPersonalInfo", "隐私政策清单文本/个人信息收集"},
    {"btnInfoList", "隐私政策清单文本/第三方共享个人信息清单"},
};

void show(const engine::Ref<engine::GameObject>& o, bool on) {
    if (engine::GameObject* g = o.get()) g->setActive(on);
}

engine::GameObject* child(engine::GameObject& root, std::string_view path) {
    engine::Transform* t = root.transform().find(path);
    return t ? &t->gameObject() : nullptr;
}

}  // namespace

void ExtraInfoModule::describe(engine::Schema<ExtraInfoModule>& s) {
    s.field("btnCloseExtraInfoPanel", &ExtraInfoModule::btnCloseExtraInfoPanel).required();
    s.field("btnCloseShowInfoPanel", &ExtraInfoModule::btnCloseShowInfoPanel).required();
    s.field("txtContent", &ExtraInfoModule::txtContent).required();
    s.field("sbContentScrollbar", &ExtraInfoModule::sbContentScrollbar).required();
    s.field("extraInfoPanel", &ExtraInfoModule::extraInfoPanel).hidden();
    s.field("showInfoPanel", &ExtraInfoModule::showInfoPanel).hidden();
    s.method("ShowExtraInfoPanel", &ExtraInfoModule::ShowExtraInfoPanel);
    s.method("CloseExtraInfoPanel", &ExtraInfoModule::CloseExtraInfoPanel);
    s.method("CloseShowInfoPanel", &ExtraInfoModule::CloseShowInfoPanel);
}

// A later copy leaves before any listener is added. In the module that stays, both panel
// references are overwritten with the children found by name, and become empty when a child is
// missing.
void ExtraInfoModule::awake() {
    if (ExtraInfoModule* first = instance.get(); first && first != this) {
        engine::runtime().destroy(gameObject());
        return;
    }
    instance = engine::Ref<ExtraInfoModule>(this);
    engine::runtime().dontDestroyOnLoad(gameObject());
    engine::GameObject* list = child(gameObject(), "ExtraInfoPanel");
    engine::GameObject* reader = child(gameObject(), "ShowInfoPanel");
    extraInfoPanel = engine::Ref<engine::GameObject>(list);
    showInfoPanel = engine::Ref<engine::GameObject>(reader);
    if (list) {
        for (const Entry& e : kEntries) {
            engine::GameObject* b = child(*list, e.button);
            if (!b) continue;
            if (auto* button = b->getComponent<engine::Button>()) {
                const std::string name = e.button;
                button->onClick.addListener(this, [this, name] { OpenShowInfoPanel(name); });
            }
        }
    }
    if (engine::Button* b = btnCloseExtraInfoPanel.get())
        b->onClick.addListener(this, [this] { CloseExtraInfoPanel(); });
    if (engine::Button* b = btnCloseShowInfoPanel.get())
        b->onClick.addListener(this, [this] { CloseShowInfoPanel(); });
}

// Acts on the registered module's panel, even when called on another copy.
void ExtraInfoModule::ShowExtraInfoPanel() {
    if (ExtraInfoModule* m = Instance()) show(m->extraInfoPanel, true);
}

void ExtraInfoModule::CloseExtraInfoPanel() {
    show(extraInfoPanel, false);
}

void ExtraInfoModule::OpenShowInfoPanel(const std::string& buttonName) {
    const Entry* found = nullptr;
    for (const Entry& e : kEntries)
        if (buttonName == e.button) {
            found = &e;
            break;
        }
    // An unknown name or a missing resource logs an error and leaves the text as it was; the
    // reader opens in either case.
    if (found) {
        const std::optional<std::string> text = engine::resources().loadText(found->resource);
        if (text)
            SetContentString(*text);
        else
            engine::log().error(std::string("隐私政策文本缺失: ") + found->resource);
    } else {
        engine::log().error("未找到文本");
    }
    show(extraInfoPanel, false);
    show(showInfoPanel, true);
}

void ExtraInfoModule::CloseShowInfoPanel() {
    if (engine::Scrollbar* bar = sbContentScrollbar.get()) {
        bar->setValue(1.f);
        bar->setSize(1.f);
    }
    // Emptied on closing so that a later entry whose text fails to load does not show the previous
    // one.
    SetContentString("");
    show(extraInfoPanel, true);
    show(showInfoPanel, false);
}

void ExtraInfoModule::SetContentString(const std::string& content) {
    if (engine::Text* t = txtContent.get()) t->text = content;
}

void ExtraInfoOpener::describe(engine::Schema<ExtraInfoOpener>& s) {
    s.method("ShowExtraInfoPanel", &ExtraInfoOpener::ShowExtraInfoPanel);
}

// Looks the module up at the moment of the call, so the opener stores no reference of its own.
void ExtraInfoOpener::ShowExtraInfoPanel() {
    if (ExtraInfoModule* m = ExtraInfoModule::Instance()) m->ShowExtraInfoPanel();
}
