#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"

namespace engine {

/// A vertical scroll view over a text: this object's rect is the viewport, `content` (anchored
/// to the viewport's top, as wide as it) grows to the text's height, and the scroll bar's
/// value places it: 1 shows the top, 0 the end. Without a text, the content keeps the height
/// its owner gives it (a grid of buttons). Dragging a finger over the viewport scrolls.
/// The height is measured without the renderer, by the same line breaking rules, so that a run
/// scrolls the same way with a window or without.
class ScrollView : public Component {
  public:
    Ref<RectTransform> content;
    Ref<Text> text;
    Ref<Scrollbar> scrollbar;
    /// Line height as a multiple of the font size.
    float lineSpacing = 1.3f;

    /// The authored fields of this type.
    static void describe(Schema<ScrollView>& s);
    void update() override;

    /// Height of `text` laid out `width` canvas units wide with lines `lineSpacing` font sizes
    /// apart, in canvas units.
    static float textHeight(const Text& text, float width, float lineSpacing);

  private:
    int dragFinger_ = -1;
};

}  // namespace engine
