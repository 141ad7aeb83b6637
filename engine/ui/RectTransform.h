#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

/// Places a user-interface element inside its parent's rect. The anchors are fractions of the
/// parent's rect; the element's size is the anchors' span plus `sizeDelta`, and its pivot sits
/// at `anchoredPosition` from the point the pivot picks between the anchors. The object's
/// local scale (x, y) scales the element about its pivot; rotation is not applied.
/// An object under a canvas without a RectTransform fills its parent.
class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    /// The element's own reference point, as a fraction of its size.
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.f};
    Vec2 sizeDelta{100.f, 100.f};

    /// The authored fields (and their content checks) of this type.
    static void describe(Schema<RectTransform>& s) {
        s.field("anchorMin", &RectTransform::anchorMin);
        s.field("anchorMax", &RectTransform::anchorMax);
        s.field("pivot", &RectTransform::pivot);
        s.field("anchoredPosition", &RectTransform::anchoredPosition);
        s.field("sizeDelta", &RectTransform::sizeDelta);
        s.disallowMultiple();
    }
};

}  // namespace engine
