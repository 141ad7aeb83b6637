#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/RectTransform.h"

namespace engine {

/// The direction in which a scroll bar's value grows.
enum class ScrollbarDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A scroll bar: the handle's position (`value`) and its length (`size`), both within 0..1.
class Scrollbar : public Component {
  public:
    ScrollbarDirection direction = ScrollbarDirection::LeftToRight;
    /// The handle, placed inside the bar by `value` and `size`; may be absent.
    Ref<RectTransform> handleRect;
    /// Told the new value whenever `setValue` changes it.
    Signal<float> onValueChanged;

    /// The handle position, within 0..1.
    float value() const { return value_; }
    /// Sets the handle position, clamped to 0..1 (NaN counts as 0).
    void setValue(float value);
    /// The handle length, within 0..1.
    float size() const { return size_; }
    /// Sets the handle length, clamped to 0..1 (NaN counts as 0).
    void setSize(float size);

    /// The authored fields (and their content checks) of this type.
    static void describe(Schema<Scrollbar>& s);

  private:
    void placeHandle();

    float value_ = 0.f;
    float size_ = 0.2f;
};

}  // namespace engine
