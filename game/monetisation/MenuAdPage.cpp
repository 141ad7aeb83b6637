/*
 * Keeps a promotion page hidden from its creation on, with one action that opens `url` and one
 * that hides the page again.
 */
#include "game/monetisation/MenuAdPage.h"

#include "engine/core/Runtime.h"
#include "engine/platform/Application.h"

void MenuAdPage::describe(engine::Schema<MenuAdPage>& s) {
    s.field("MenuAdImg", &MenuAdPage::MenuAdImg);
    s.field("CloseBtn", &MenuAdPage::CloseBtn);
    s.field("portraitloaded", &MenuAdPage::portraitloaded).hidden();
    s.field("iconLoaded", &MenuAdPage::iconLoaded).hidden();
    s.field("LandscapeLoaded", &MenuAdPage::LandscapeLoaded).hidden();
    s.method("Openad", &MenuAdPage::Openad);
    s.method("Close", &MenuAdPage::Close);
}

void MenuAdPage::awake() {
    // The page that wakes last holds `instance`; no duplicate is turned away.
    instance = engine::Ref<MenuAdPage>(this);
    gameObject().setActive(false);
}

void MenuAdPage::Openad() {
    engine::app().openURL(url);
}

void MenuAdPage::Close() {
    gameObject().setActive(false);
}
