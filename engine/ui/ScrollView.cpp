/*
 * Sizes and places scrolled content each frame. update measures the viewport and content through
 * the event system, converts pixels to canvas units, takes the height from textHeight when there
 * is a text, then applies any drag and positions the content. The scroll position lives in the
 * scrollbar, while this class remembers just the dragging finger.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {

// Full-width scripts take a whole em; the rest about half of one.
float advanceOf(char32_t c, float em) {
    const bool wide = (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
                      (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) || c == 0x3000 ||
                      (c >= 0x20000 && c <= 0x2FFFF);
    return wide ? em : 0.6f * em;
}

std::u32string decode(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the number of continuation bytes: 0xE2 shifted right by 4
        // is 0xE, so two follow. A sequence cut off by the end of the string still yields one
        // character from the bytes present.
        const int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : 3;
        char32_t c = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
        for (int k = 1; k <= extra && i + std::size_t(k) < s.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(s[i + std::size_t(k)]) & 0x3F);
        out.push_back(c);
        i += std::size_t(extra) + 1;
    }
    return out;
}

}  // namespace

void ScrollView::describe(Schema<ScrollView>& s) {
    s.field("content", &ScrollView::content).required();
    s.field("text", &ScrollView::text);
    s.field("scrollbar", &ScrollView::scrollbar);
    s.field("lineSpacing", &ScrollView::lineSpacing);
    s.check([](const ScrollView& v, std::vector<std::string>& problems) {
        if (!(v.lineSpacing > 0.f)) problems.push_back("lineSpacing must be positive");
    });
}

float ScrollView::textHeight(const Text& text, float width, float lineSpacing) {
    const float em = float(text.fontSize);
    int lines = 1;
    float x = 0.f;
    for (char32_t c : decode(text.text)) {
        if (c == U'\n') {
            ++lines;
            x = 0.f;
            continue;
        }
        const float w = advanceOf(c, em);
        // The test on x keeps a character wider than the whole line on its own line instead of
        // adding an empty one before it. At font size 20 and width 50, narrow letters advance 12,
        // so four fit and the fifth wraps.
        if (x + w > width && x > 0.f) {
            ++lines;
            x = 0.f;
        }
        x += w;
    }
    return float(lines) * em * lineSpacing;
}

void ScrollView::update() {
    RectTransform* view = getComponent<RectTransform>();
    if (!view || !content) return;
    EventSystem& events = eventSystem();
    const Rect viewRect = events.screenRect(*view);
    const Rect contentRect = events.screenRect(*content);
    // Read before sizeDelta is overwritten below, since contentRect was laid out with the old
    // height. The ratio is the scale as long as the vertical anchors coincide, making sizeDelta.y
    // the full height.
    const float contentUnits = std::max(content->sizeDelta.y, 1.f);
    // Pixels per canvas unit, from the content's own rect.
    const float scale = contentRect.size().y > 0.f ? contentRect.size().y / contentUnits : 1.f;
    const float viewUnits = viewRect.size().y / scale;
    const float widthUnits = contentRect.size().x / scale;

    // Without a text the content's own height stands, as its owner lays it out.
    const float height = std::max(
        text ? textHeight(*text, widthUnits, lineSpacing) : content->sizeDelta.y, viewUnits);
    if (text) content->sizeDelta.y = height;
    const float overflow = height - viewUnits;

    Input& in = input();
    // Letting go of a lifted finger first allows a new one to take over in the same frame.
    if (dragFinger_ >= 0 && !in.fingerHeld(dragFinger_)) dragFinger_ = -1;
    for (const Touch& t : in.touches())
        if (dragFinger_ < 0 && in.fingerWentDown(t.fingerId) && viewRect.contains(t.position))
            dragFinger_ = t.fingerId;
    float value = scrollbar ? scrollbar->value() : 1.f;
    if (dragFinger_ >= 0 && overflow > 0.f) {
        // Makes the content follow the finger: 30 pixels up at scale 2 is 15 units, which with an
        // overflow of 150 lowers the value by 0.1 and so raises the content by 15 units.
        for (const Touch& t : in.touches())
            if (t.fingerId == dragFinger_) value -= t.deltaPosition.y / scale / overflow;
    }
    if (scrollbar) {
        scrollbar->setSize(std::clamp(viewUnits / height, 0.f, 1.f));
        scrollbar->setValue(value);
        // Read back because setValue clamps it.
        value = scrollbar->value();
    }
    content->anchoredPosition.y =
        overflow > 0.f ? (1.f - std::clamp(value, 0.f, 1.f)) * overflow : 0.f;
}

}  // namespace engine
