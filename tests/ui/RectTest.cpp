/*
 * Lays out elements on canvases of various screen sizes and compares the resulting screen rects
 * with values worked out by hand. Rects are in pixels with the origin at the lower left and y
 * pointing up. A canvas turns the screen size into a scale factor, anchors pick a region of the
 * parent, and pivot, position and size place the element in it, with parents resolved before their
 * children. The event system holds the screen size for the canvases in a world, so a test that
 * needs another size sets it before measuring.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

// The defaults describe a 100 x 100 element centred in its parent, so a row need only name what
// differs.
struct Placement {
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, position{0.f},
        size{100.f};
    Vec2 scale{1.f};
};

void place(test::World& w, GameObject& o, const Placement& p) {
    auto& r = w.add<RectTransform>(o);
    r.anchorMin = p.anchorMin;
    r.anchorMax = p.anchorMax;
    r.pivot = p.pivot;
    r.anchoredPosition = p.position;
    r.sizeDelta = p.size;
    // Scale belongs to the object's transform, not to the rect. It multiplies the size about the
    // pivot and is passed on to children.
    o.transform().setLocalScale({p.scale.x, p.scale.y, 1.f});
}

// The tolerance of a hundredth of a pixel admits expected values rounded to two decimals, such as
// 71.11 and 141.42.
void expectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.min.x, want.min.x, 0.01f) << what;
    EXPECT_NEAR(got.min.y, want.min.y, 0.01f) << what;
    EXPECT_NEAR(got.max.x, want.max.x, 0.01f) << what;
    EXPECT_NEAR(got.max.y, want.max.y, 0.01f) << what;
}

TEST(RectTest, ElementsFollowAnchorsPivotAndCanvasScaling) {
    struct Case {
        std::string what;
        Vec2 screen;
        float match;
        std::optional<Placement> parent;  // a panel between the canvas and the element
        Placement element;
        Rect expected;
    };
    // Gives x from 10 to 210 and y from 20 to 70 at scale 1. At twice the resolution the same
    // placement must give exactly double these numbers.
    const Placement bottomLeft{{0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {10.f, 20.f}, {200.f, 50.f}};
    // The reference is 1280 x 720. Matching height on 1280 x 1024 scales by 1024 / 720 = 1.422, so
    // half of 100 becomes 71.11. On 2560 x 720 the ratios are 2 and 1, and the half way blend of
    // their logarithms gives 1.414, not 1.5. When stretched, the size is added to the anchored
    // span: 1280 - 20 leaves 1260, from 10 to 1270. In the last row the panel spans 200 to 400,
    // and the element measures 20 x 2 x 0.5 = 20 in its top right corner.
    const Case cases[] = {
        {"default: 100 x 100 in the centre", {1280, 720}, 0.f, {}, {}, {{590, 310}, {690, 410}}},
        {"corner anchors with pivot at the corner",
         {1280, 720},
         0.f,
         {},
         bottomLeft,
         {{10, 20}, {210, 70}}},
        {"top right, pivot top right, inset",
         {1280, 720},
         0.f,
         {},
         {{1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}, {-10.f, -10.f}, {100.f, 40.f}},
         {{1170, 670}, {1270, 710}}},
        {"stretched with a margin",
         {1280, 720},
         0.f,
         {},
         {{0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {-20.f, -20.f}},
         {{10, 10}, {1270, 710}}},
        {"stretched horizontally, offset pivot",
         {1280, 720},
         0.f,
         {},
         {{0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, -30.f}, {0.f, 60.f}},
         {{0, 630}, {1280, 690}}},
        {"twice the reference resolution",
         {2560, 1440},
         0.f,
         {},
         bottomLeft,
         {{20, 40}, {420, 140}}},
        {"taller screen matched on width: same scale, taller canvas",
         {1280, 1024},
         0.f,
         {},
         {{0.5f, 1.f}, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, 0.f}, {100.f, 100.f}},
         {{590, 924}, {690, 1024}}},
        {"taller screen matched on height",
         {1280, 1024},
         1.f,
         {},
         {},
         {{640 - 71.11f, 512 - 71.11f}, {640 + 71.11f, 512 + 71.11f}}},
        {"wide screen, half way match: logarithmic blend",
         {2560, 720},
         0.5f,
         {},
         {{0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {100.f, 100.f}},
         {{0, 0}, {141.42f, 141.42f}}},
        {"inside a panel with a margin",
         {1280, 720},
         0.f,
         Placement{{0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {-40.f, -40.f}},
         {{1.f, 0.f}, {1.f, 0.f}, {1.f, 0.f}, {-5.f, 5.f}, {50.f, 50.f}},
         {{1205, 25}, {1255, 75}}},
        {"scaled about its pivot",
         {1280, 720},
         0.f,
         {},
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f}, {100.f, 100.f}, {2.f, 3.f}},
         {{640, 360}, {840, 660}}},
        {"inside a scaled panel at twice the resolution",
         {2560, 1440},
         0.f,
         Placement{
             {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {100.f, 100.f}, {200.f, 200.f}, {0.5f, 0.5f}},
         {{1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}, {0.f, 0.f}, {20.f, 20.f}},
         {{380, 380}, {400, 400}}},
    };
    for (const Case& c : cases) {
        test::World w;
        // The size must be set before the rect is read, because the canvas scale is derived from
        // it.
        eventSystem().setScreenSize(int(c.screen.x), int(c.screen.y));
        GameObject& canvas = w.create("Canvas");
        w.add<Canvas>(canvas).matchWidthOrHeight = c.match;
        GameObject* parent = &canvas;
        if (c.parent) {
            // The panel becomes the element's parent, so the element's anchors refer to the panel
            // and no longer to the canvas.
            parent = &w.create("Panel", &canvas);
            place(w, *parent, *c.parent);
        }
        GameObject& element = w.create("Element", parent);
        place(w, element, c.element);
        expectRect(eventSystem().screenRect(*element.getComponent<RectTransform>()), c.expected,
                   c.what);
    }
}

// Expand takes the smaller of the two ratios. For 2400 x 1080 these are 1.875 and 1.5, so the
// scale is 1.5 and the canvas measures 1600 x 720: one side matches the reference and the other
// grows.
TEST(RectTest, AnExpandingCanvasKeepsItsWholeReferenceOnEveryScreen) {
    const struct {
        Vec2 screen;
        float scale;
    } cases[] = {
        {{1280, 720}, 1.f}, {{960, 540}, 0.75f}, {{720, 1280}, 0.5625f}, {{2400, 1080}, 1.5f}};
    for (const auto& c : cases) {
        Canvas canvas;
        canvas.screenMatchMode = ScreenMatchMode::Expand;
        canvas.matchWidthOrHeight = 0.5f;  // not used by this mode
        EXPECT_FLOAT_EQ(canvasScaleFactor(canvas, c.screen), c.scale) << c.screen.x;
        const Rect all = canvasSpace(canvas, c.screen).local;
        // The small allowance covers the rounding of dividing the screen by the scale, which may
        // land just under the reference.
        EXPECT_GE(all.size().x + 1e-3f, 1280.f);
        EXPECT_GE(all.size().y + 1e-3f, 720.f);
    }
}

TEST(RectTest, CanvasFillsTheScreenAndPlainObjectsFillTheirParent) {
    test::World w;
    GameObject& canvas = w.create("Canvas");
    // Half the screen's size as reference gives a scale of 2, so the panel at 10 to 110 by 10 to
    // 60 comes out as 20 to 220 by 20 to 120.
    w.add<Canvas>(canvas).referenceResolution = {640.f, 360.f};
    GameObject& panel = w.create("Panel", &canvas);
    place(w, panel, {{0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {10.f, 10.f}, {100.f, 50.f}});
    // An object without a rect takes over that of its parent. Were it treated as empty, the leaf
    // stretched inside it would shrink to nothing.
    GameObject& group = w.create("Group", &panel);  // no RectTransform of its own
    GameObject& leaf = w.create("Leaf", &group);
    place(w, leaf, {{0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f}});

    expectRect(eventSystem().screenRect(canvas), {{0, 0}, {1280, 720}}, "canvas");
    expectRect(eventSystem().screenRect(group), {{20, 20}, {220, 120}}, "plain object");
    expectRect(eventSystem().screenRect(*leaf.getComponent<RectTransform>()),
               {{20, 20}, {220, 120}}, "stretched leaf");
}

TEST(RectTest, ScreenSizeComesFromTheApplication) {
    test::World w;
    GameObject& canvas = w.create("Canvas");
    w.add<Canvas>(canvas);
    // The size is set on the application alone and read back through the event system, which shows
    // that the two do not keep separate values.
    app().setScreenSize(1920, 1080);
    EXPECT_EQ(eventSystem().screenSize(), Vec2(1920.f, 1080.f));
    expectRect(eventSystem().screenRect(canvas), {{0, 0}, {1920, 1080}}, "resized canvas");
}

}  // namespace
