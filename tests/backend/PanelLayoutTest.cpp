// Every panel of the game's content, shown as the game shows it, on two landscape screens and a
// portrait one: no two controls a player sees at once overlap or nearly touch, and every control
// of a panel lies on the screen. Panels are found in the content: every object of a canvas that
// is hidden once a scene has started, shown over that start (and the pause overlay also over
// the panels below it, and under the ad facade's dialogs, as a player can meet them).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "engine/Engine.h"
#include "engine/backend/detail/Font.h"
#include "engine/backend/detail/TextLayout.h"
#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "game/Game.h"
#include "game/flow/Leveinfo.h"
#include "game/flow/bulletcounter.h"
#include "game/flow/enemeymoniter.h"
#include "game/monetisation/ZJKPanel.h"
#include "tests/backend/EveryScreen.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

/// Canvas units two controls keep between them.
constexpr float kGap = 10.f;
/// An image at least this opaque hides what is drawn before it.
constexpr float kOpaque = 0.9f;

/// Something a player reads or presses (a button with its labels, a text, a scroll view or
/// bar), or an opaque image that hides what lies under it; `order` is the drawing order.
struct Item {
    const GameObject* object = nullptr;
    Rect rect;
    int order = 0;
    float gap = 0.f;  // kGap in screen pixels
    bool control = false;
    bool opaque = false;
    bool button = false;
};

bool overlaps(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

Rect grown(const Rect& r, float by) {
    return {r.min - Vec2(by), r.max + Vec2(by)};
}

Rect meet(const Rect& a, const Rect& b) {
    return {glm::max(a.min, b.min), glm::min(a.max, b.max)};
}

bool contains(const Rect& outer, const Rect& inner) {
    return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && outer.max.x >= inner.max.x &&
           outer.max.y >= inner.max.y;
}

bool within(const GameObject* object, const GameObject* root) {
    for (const GameObject* o = object; o; o = o->parent())
        if (o == root) return true;
    return false;
}

/// Lines the game writes into labels of the level frame at run time.
const std::map<std::string, std::vector<std::string>>& writtenTexts() {
    static const std::map<std::string, std::vector<std::string>> written = {
        {"Canvas/GameOver/Reason", {bulletcounter::kInnocentHit, bulletcounter::kOutOfAmmo}},
        {"Canvas/Win/BulletsUsed", {enemeymoniter::bulletsUsedText(10, 10)}},
    };
    return written;
}

/// What a screen shows, read from the live scene.
class Screen {
  public:
    Screen(Runtime& rt, Font& font, Vec2 size) : font_(font), size_(size) {
        for (const CanvasLayer& layer : canvasLayers(rt, size))
            visit(layer.canvas->gameObject(), layer.canvas->gameObject(), scaleOf(layer));
    }
    const std::vector<Item>& items() const { return items_; }

  private:
    static float scaleOf(const CanvasLayer& layer) { return layer.space.scale.y; }

    void add(const GameObject& o, const Rect& rect, float scale, bool control, bool opaque,
             bool button = false) {
        items_.push_back({&o, rect, int(items_.size()), kGap * scale, control, opaque, button});
    }
    static bool isOpaque(const GameObject& o) {
        for (const Image* image : o.getComponents<Image>())
            if (image->enabled() && image->color.w >= kOpaque) return true;
        return false;
    }

    /// The lines `text` takes on the screen (every text the game may write there).
    std::optional<Rect> textBounds(const Text& t) {
        const GameObject& o = t.gameObject();
        std::vector<std::string> lines{t.text};
        if (auto it = writtenTexts().find(o.path()); it != writtenTexts().end()) lines = it->second;
        const RectSpace space = eventSystem().spaceOf(o);
        const int pixels = std::max(1, int(std::lround(float(t.fontSize) * space.scale.y)));
        const Shaper shape = [&](std::u32string_view s) { return font_.shape(s, pixels); };
        const LineMetrics metrics = font_.lineMetrics(pixels);
        std::optional<Rect> out;
        for (const std::string& line : lines)
            for (const PlacedGlyph& g :
                 layoutText(decodeUtf8(line), shape, metrics, space.screen(), t.alignment)) {
                if (g.code == U' ' || g.code == U'\u3000') continue;
                const float top = g.pen.y + metrics.ascent;
                const Rect r{{g.pen.x, top - metrics.lineHeight}, {g.pen.x + g.advance, top}};
                out = out ? Rect{glm::min(out->min, r.min), glm::max(out->max, r.max)} : r;
            }
        return out;
    }

    void visit(const GameObject& o, const GameObject& layer, float scale) {
        if (!o.activeInHierarchy() || (&o != &layer && startsLayer(o))) return;
        const Rect rect = eventSystem().screenRect(o);
        const auto enabled = [&](auto* c) { return c && c->enabled(); };
        // A control is read as a whole: its own texts and pictures belong to it.
        if (enabled(o.getComponent<Button>()) || enabled(o.getComponent<RectMask>()) ||
            enabled(o.getComponent<Scrollbar>())) {
            add(o, rect, scale, true, isOpaque(o), true);
            return;
        }
        if (isOpaque(o)) add(o, rect, scale, false, true);
        for (const Text* text : o.getComponents<Text>())
            if (text->enabled())
                if (const std::optional<Rect> bounds = textBounds(*text))
                    add(o, *bounds, scale, true, false);
        for (const Transform* child : o.transform().children())
            visit(child->gameObject(), layer, scale);
    }

    Font& font_;
    Vec2 size_;
    std::vector<Item> items_;
};

/// True when an opaque item drawn after `below` (and before `above`, if given, and not part of
/// it) hides `where`.
bool hidden(const std::vector<Item>& items, const Item& below, const Item* above,
            const Rect& where) {
    for (const Item& c : items)
        if (c.opaque && c.order > below.order && (!above || c.order < above->order) &&
            (!above || !within(c.object, above->object)) && contains(c.rect, where))
            return true;
    return false;
}

/// The faults of a screen among the controls that `concerns` picks (at least one of a pair):
/// a control off the screen; two controls that overlap or nearly touch where both show. A
/// control drawn over part of another cuts it, which is a fault too; one hidden whole is not,
/// nor a text under a button that covers it whole.
void checkScreen(const Screen& screen, Vec2 size, const std::string& where,
                 const std::function<bool(const GameObject*)>& concerns,
                 std::vector<std::string>& faults) {
    const std::vector<Item>& items = screen.items();
    const Rect whole{Vec2(0.f), size};
    for (const Item& a : items) {
        if (!a.control || hidden(items, a, nullptr, a.rect)) continue;
        if (concerns(a.object) && !contains(whole, a.rect))
            faults.push_back(where + a.object->path() + " runs off the screen");
        for (const Item& b : items) {
            if (!b.control || b.order <= a.order || !(concerns(a.object) || concerns(b.object)))
                continue;
            const Rect zone = meet(grown(a.rect, a.gap), b.rect);
            if (!overlaps(grown(a.rect, a.gap), b.rect) || hidden(items, a, &b, zone)) continue;
            // A text a button lies over whole reads as the button's own (a locked card's name).
            if (b.button && !a.button && contains(b.rect, a.rect)) continue;
            faults.push_back(where + a.object->path() + " and " + b.object->path() +
                             (overlaps(a.rect, b.rect) ? " overlap" : " nearly touch"));
        }
    }
}

void collectPanels(GameObject& o, bool inCanvas, std::vector<GameObject*>& out) {
    inCanvas = inCanvas || o.getComponent<Canvas>();
    if (inCanvas && !o.activeSelf()) out.push_back(&o);
    for (Transform* child : o.transform().children())
        collectPanels(child->gameObject(), inCanvas, out);
}

/// Shows `panel` (and whatever hides it above), as long as it lives.
class Shown {
  public:
    explicit Shown(GameObject& panel) {
        for (GameObject* o = &panel; o; o = o->parent())
            if (!o->activeSelf()) shown_.push_back(o);
        for (auto it = shown_.rbegin(); it != shown_.rend(); ++it) (*it)->setActive(true);
    }
    ~Shown() {
        for (GameObject* o : shown_) o->setActive(false);
    }
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;

  private:
    std::vector<GameObject*> shown_;
};

/// A scene's pause overlay, which a player opens over any panel that leaves its button free.
struct Pause {
    GameObject* overlay = nullptr;
    const GameObject* button = nullptr;
};

std::vector<Pause> pauses(Runtime& rt) {
    std::vector<Pause> out;
    for (ZJKPanel* p : rt.findObjectsOfType<ZJKPanel>())
        if (p->img_pause && p->button_showPause)
            out.push_back({p->img_pause.get(), &p->button_showPause->gameObject()});
    return out;
}

/// Whether `panel` comes up over the pause overlay: one of the ad facade's dialogs, or a panel
/// that a button of the overlay opens.
bool opensOver(const GameObject* panel, const GameObject* overlay) {
    for (const GameObject* o = panel; o; o = o->parent())
        if (o->compareTag("CustomCanvas")) return true;
    std::vector<const GameObject*> stack{overlay};
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        if (const Button* b = o->getComponent<Button>())
            for (const AuthoredCall& call : b->onClick.authored)
                if (const Component* target = call.target.get();
                    target && within(panel, &target->gameObject()))
                    return true;
        for (const Transform* child : o->transform().children())
            stack.push_back(&child->gameObject());
    }
    return false;
}

/// The order in which the first item of `root` is drawn, or -1.
int drawnAt(const Screen& screen, const GameObject* root) {
    for (const Item& i : screen.items())
        if (within(i.object, root)) return i.order;
    return -1;
}

/// The pause overlay opened over `panel`, where the player can reach the pause button: drawn
/// whole above it; and a facade dialog, or a panel the overlay opens, drawn over the overlay.
void checkPauseOver(Runtime& rt, Font& font, Vec2 size, const std::string& name, const Pause& pause,
                    GameObject& panel, std::vector<std::string>& faults) {
    if (within(&panel, pause.overlay) || within(pause.overlay, &panel)) return;
    const bool dialog = opensOver(&panel, pause.overlay);
    if (!dialog) {
        const Shown shown(panel);
        const Vec2 at = eventSystem().screenRect(*pause.button).center();
        const GameObject* hit = eventSystem().raycast(at);
        if (!hit || !within(hit, pause.button)) return;  // the panel holds the button back
    }
    const Shown a(panel), b(*pause.overlay);

    const Screen both(rt, font, size);
    const std::string where = name + pause.overlay->path() + " over " + panel.path() + ": ";
    if ((drawnAt(both, &panel) > drawnAt(both, pause.overlay)) != dialog)
        faults.push_back(where + (dialog ? "the panel is drawn under the overlay it opens over"
                                         : "the panel is drawn over the overlay"));
    checkScreen(
        both, size, where,
        [&](const GameObject* o) { return within(o, &panel) || within(o, pause.overlay); }, faults);
}

void checkScene(Runtime& rt, Font& font, Vec2 size, std::vector<std::string>& faults,
                int& panelsSeen) {
    const std::string name = std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)) + " " +
                             rt.scenes().activeName() + ": ";
    // Play as the player meets it: the first touch has taken the briefing away.
    for (Leveinfo* briefing : rt.findObjectsOfType<Leveinfo>())
        for (GameObject* o : {briefing->info.get(), briefing->panel.get()})
            if (o) o->setActive(false);
    std::vector<GameObject*> panels;
    for (GameObject* root : std::vector<GameObject*>(rt.roots()))
        collectPanels(*root, false, panels);
    checkScreen(
        Screen(rt, font, size), size, name + "in play: ", [](const GameObject*) { return true; },
        faults);
    for (GameObject* panel : panels) {
        ++panelsSeen;
        const auto inPanel = [panel](const GameObject* o) { return within(o, panel); };
        {
            const Shown shown(*panel);
            checkScreen(Screen(rt, font, size), size, name + panel->path() + " shown: ", inPanel,
                        faults);
        }
        for (const Pause& pause : pauses(rt))
            checkPauseOver(rt, font, size, name, pause, *panel, faults);
    }
}

TEST(PanelLayout, NoTwoControlsOfAScreenOverlapAt1280x720And960x540AndInPortrait) {
    std::string problem;
    std::unique_ptr<Font> font = Font::find("sans-serif:lang=zh-cn", U'中', problem);
    ASSERT_TRUE(font) << problem;
    std::vector<std::string> faults;
    int panelsSeen = 0;
    test::forEveryScreen([&](Runtime& rt, glm::ivec2 size) {
        checkScene(rt, *font, Vec2(size), faults, panelsSeen);
    });
    EXPECT_GT(panelsSeen, 3 * 25 * 5) << "the level frame's panels in every level";
    std::sort(faults.begin(), faults.end());
    faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

}  // namespace
