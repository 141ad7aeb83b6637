/*
 * Holds a scroll bar's value and size and turns them into anchors for the handle. Both setters
 * clamp through unit and then call placeHandle, but setValue alone signals a change.
 */
#include "engine/ui/Scrollbar.h"

namespace engine {

namespace {
float unit(float v) {
    return !(v > 0.f) ? 0.f : v > 1.f ? 1.f : v;
}
}  // namespace

void Scrollbar::setValue(float value) {
    const float clamped = unit(value);
    // An unchanged value stops here, so a listener that sets the same value again does not loop.
    if (clamped == value_) return;
    value_ = clamped;
    placeHandle();
    onValueChanged.invoke(value_);
}

void Scrollbar::setSize(float size) {
    size_ = unit(size);
    placeHandle();
}

void Scrollbar::placeHandle() {
    RectTransform* h = handleRect.get();
    if (!h) return;
    // The value spreads over the space the handle leaves free. Value 0.25 and size 0.2 give 0.2,
    // so the handle covers 0.2 to 0.4, or 0.6 to 0.8 when reversed.
    const float lo = value_ * (1.f - size_);
    const bool reversed = direction == ScrollbarDirection::RightToLeft ||
                          direction == ScrollbarDirection::TopToBottom;
    const float from = reversed ? 1.f - lo - size_ : lo;
    const bool vertical = direction == ScrollbarDirection::BottomToTop ||
                          direction == ScrollbarDirection::TopToBottom;
    h->anchorMin = vertical ? Vec2(0.f, from) : Vec2(from, 0.f);
    h->anchorMax = vertical ? Vec2(1.f, from + size_) : Vec2(from + size_, 1.f);
    // Leaves the handle's extent to the anchors alone.
    h->sizeDelta = Vec2(0.f);
}

void Scrollbar::describe(Schema<Scrollbar>& s) {
    s.field("direction", &Scrollbar::direction)
        .names({"leftToRight", "rightToLeft", "bottomToTop", "topToBottom"});
    s.field("value", &Scrollbar::value_).range(0, 1);
    s.field("size", &Scrollbar::size_).range(0, 1);
    s.field("handleRect", &Scrollbar::handleRect);
    s.check([](const Scrollbar& b, std::vector<std::string>& problems) {
        if (!(b.value_ >= 0.f && b.value_ <= 1.f)) problems.push_back("value must be within 0..1");
        if (!(b.size_ >= 0.f && b.size_ <= 1.f)) problems.push_back("size must be within 0..1");
    });
}

}  // namespace engine
