/*
 * Wires the user interface into a runtime: component types go into the registry, then the
 * EventSystem is created on top of the input service and joined to whichever of the content,
 * application and scripted input services exist. Those three are optional, so they must be
 * installed before this call to be connected.
 */
#include "engine/ui/Module.h"

#include <stdexcept>

#include "engine/content/Content.h"
#include "engine/core/EnabledList.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/SpriteAsset.h"
#include "engine/ui/Text.h"

namespace engine {

void installUi(Runtime& runtime) {
    Input* input = runtime.service<Input>();
    // Thrown before anything is registered, so a failed call leaves no half-installed module.
    if (!input) throw std::logic_error("installUi: install the input module first");

    Registry& r = runtime.registry();
    registerComponent<Canvas>(r, "Canvas");
    registerComponent<RectTransform>(r, "RectTransform");
    registerComponent<Image>(r, "Image");
    registerComponent<Text>(r, "Text");
    registerComponent<Button>(r, "Button");
    registerComponent<Scrollbar>(r, "Scrollbar");
    registerComponent<ScrollView>(r, "ScrollView");
    registerComponent<RectMask>(r, "RectMask");
    if (Content* content = runtime.service<Content>()) registerSpriteAssets(*content);

    runtime.addService<EnabledList<Canvas>>();
    EventSystem& events = runtime.addService<EventSystem>(runtime, *input);
    if (Application* app = runtime.service<Application>()) {
        events.setScreenSize(app->screenWidth(), app->screenHeight());
        // The listener holds the event system by reference, as does the click resolver below, so
        // neither may be called after that service is gone.
        app->screenSizeListeners.push_back([&events](int w, int h) { events.setScreenSize(w, h); });
    }
    if (ScriptedInput* scripted = runtime.service<ScriptedInput>())
        scripted->setClickResolver(
            [&events](std::string_view path) { return events.clickPoint(path); });
}

}  // namespace engine
