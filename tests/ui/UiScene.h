#pragma once
// A small screen for pointer tests: a 1280 x 720 canvas (one canvas unit a pixel) with
// buttons and covers placed by screen point.
#include <map>
#include <string>

#include "engine/input/ScriptedInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/World.h"

namespace test {

struct UiScene {
    World w;
    engine::ScriptedInput& drive = engine::scriptedInput();
    engine::GameObject& canvas = makeCanvas("Canvas", 0);
    /// Clicks seen so far, by button object name.
    std::map<std::string, int> clicks;

    engine::GameObject& makeCanvas(const std::string& name, int sortOrder) {
        engine::GameObject& o = w.create(name);
        w.add<engine::Canvas>(o).sortOrder = sortOrder;
        return o;
    }
    /// A 100 x 100 image centred on `centre`, directly under `on` (a canvas).
    engine::GameObject& makeImage(const std::string& name, engine::Vec2 centre,
                                  engine::GameObject* on = nullptr) {
        engine::GameObject& o = w.create(name, on ? on : &canvas);
        auto& r = w.add<engine::RectTransform>(o);
        r.anchorMin = r.anchorMax = engine::Vec2(0.f);
        r.anchoredPosition = centre;
        w.add<engine::Image>(o);
        return o;
    }
    /// A button on a 100 x 100 image centred on `centre`; its clicks count in `clicks`.
    engine::Button& makeButton(const std::string& name, engine::Vec2 centre,
                               engine::GameObject* on = nullptr) {
        engine::GameObject& o = makeImage(name, centre, on);
        auto& b = w.add<engine::Button>(o);
        b.onClick.addListener(nullptr, [this, name] { ++clicks[name]; });
        return b;
    }
    /// A child of `parent` covering it exactly, with a graphic of type `G`.
    template <class G>
    G& cover(const std::string& name, engine::GameObject& parent) {
        return w.add<G>(w.create(name, &parent));
    }
    /// Press and release finger 0 at `p` in two frames.
    void tap(engine::Vec2 p) {
        drive.press(p);
        w.step();
        drive.release();
        w.step();
    }
    int clicksOf(const std::string& name) const {
        auto it = clicks.find(name);
        return it == clicks.end() ? 0 : it->second;
    }
};

}  // namespace test
