/*
 * Presses, moves and lifts pointers over small canvases and counts which buttons report a click.
 * Drive calls queue input that shows its effect once the world steps, so a step between press and
 * release spreads the gesture over two frames. A hit goes to the topmost raycast target first,
 * then up its parents to the nearest enabled button, and from there to that button's authored
 * bindings and run-time listeners. The tests follow this path from pointer position through canvas
 * order, clipping and lookup to the handlers.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/content/Schema.h"
#include "engine/input/Input.h"
#include "engine/ui/RectMask.h"
#include "tests/ui/UiScene.h"

using namespace engine;

namespace {

// The points are screen positions. An image made at kA covers 50 units to each side of it, so
// targets at kA and kB, 400 units apart, do not overlap, and kEmpty lies clear of both.
const Vec2 kA{200.f, 360.f};
const Vec2 kB{600.f, 360.f};
const Vec2 kEmpty{1000.f, 100.f};

TEST(ClickTest, PressAndReleaseOnTheSameButtonIsOneClick) {
    test::UiScene ui;
    ui.makeButton("A", kA);
    ui.makeButton("B", kB);

    ui.drive.press(kA);
    ui.w.step();
    EXPECT_EQ(ui.clicksOf("A"), 0) << "a press alone is no click";
    ui.drive.release();
    ui.w.step();
    EXPECT_EQ(ui.clicksOf("A"), 1);
    EXPECT_EQ(ui.clicksOf("B"), 0);

    // Both events reach the same frame. Input that looked just at the final state of the pointer
    // would see nothing pressed and lose the click.
    ui.drive.press(kA);
    ui.drive.release();
    ui.w.step();
    EXPECT_EQ(ui.clicksOf("A"), 2) << "press and release within one frame";

    ui.drive.press(kA);
    ui.w.step();
    // The offset of 30 units stays inside the button's half size of 50, so press and release still
    // meet the same button.
    ui.drive.moveBy({30.f, -30.f});
    ui.w.step();
    ui.drive.release();
    ui.w.step();
    EXPECT_EQ(ui.clicksOf("A"), 3) << "moving inside the button keeps the click";
}

TEST(ClickTest, PressAndReleaseOnDifferentPlacesIsNoClick) {
    struct Case {
        const char* what;
        Vec2 from, to;
    };
    const Case cases[] = {
        {"press on A, release on B", kA, kB},
        {"press on A, release outside", kA, kEmpty},
        {"press outside, release on A", kEmpty, kA},
    };
    for (const Case& c : cases) {
        test::UiScene ui;
        ui.makeButton("A", kA);
        ui.makeButton("B", kB);
        ui.drive.press(c.from);
        ui.w.step();
        // The drive moves by an offset, not to a position: from kA to kEmpty that is (800, -260).
        ui.drive.moveBy(c.to - c.from);
        ui.w.step();
        ui.drive.release();
        ui.w.step();
        // The sum is zero only if neither the button pressed nor the button released on was
        // clicked.
        EXPECT_EQ(ui.clicksOf("A") + ui.clicksOf("B"), 0) << c.what;
    }
}

TEST(ClickTest, ButtonsThatCannotTakeTheClickAreNotClicked) {
    struct Case {
        const char* what;
        std::function<void(Button&)> before;   // before the press
        std::function<void(Button&)> between;  // between press and release
    };
    // Fills the unused slot of a row, so the loop can call both functions without testing for an
    // empty one.
    const auto nothing = [](Button&) {};
    const Case cases[] = {
        {"not interactable", [](Button& b) { b.interactable = false; }, nothing},
        {"inactive object", [](Button& b) { b.gameObject().setActive(false); }, nothing},
        {"inactive parent", [](Button& b) { b.gameObject().parent()->setActive(false); }, nothing},
        {"disabled button", [](Button& b) { b.setEnabled(false); }, nothing},
        {"disabled canvas",
         [](Button& b) { b.gameObject().parent()->getComponent<Canvas>()->setEnabled(false); },
         nothing},
        {"its image takes no pointer",
         [](Button& b) { b.getComponent<Image>()->raycastTarget = false; }, nothing},
        {"made not interactable while pressed", nothing, [](Button& b) { b.interactable = false; }},
        {"deactivated while pressed", nothing, [](Button& b) { b.gameObject().setActive(false); }},
    };
    for (const Case& c : cases) {
        test::UiScene ui;
        Button& a = ui.makeButton("A", kA);
        c.before(a);
        ui.drive.press(kA);
        ui.w.step();
        // The press has already been handled by a frame here. These rows show that a button is
        // checked again at the release and not merely when it is pressed.
        c.between(a);
        ui.drive.release();
        ui.w.step();
        EXPECT_EQ(ui.clicksOf("A"), 0) << c.what;
    }
}

TEST(ClickTest, TheTopmostTargetTakesThePointer) {
    {
        test::UiScene ui;
        ui.makeButton("Under", kA);
        ui.makeButton("Over", kA);
        ui.tap(kA);
        EXPECT_EQ(ui.clicksOf("Over"), 1) << "later in the hierarchy is on top";
        EXPECT_EQ(ui.clicksOf("Under"), 0);
        // With equal canvas order the later sibling is drawn on top, and the raycast gives the
        // same answer as the click.
        EXPECT_EQ(eventSystem().raycast(kA)->name(), "Over");
    }
    {
        test::UiScene ui;
        Button& a = ui.makeButton("A", kA);
        ui.cover<Image>("Icon", a.gameObject());
        ui.tap(kA);
        EXPECT_EQ(ui.clicksOf("A"), 1) << "an image inside the button passes the click up";
        // The object hit and the object clicked differ: the raycast names the icon, while the
        // click climbs from it to the button.
        EXPECT_EQ(eventSystem().raycast(kA)->name(), "Icon");
    }
    {
        test::UiScene ui;
        ui.makeButton("A", kA);
        // The shade is a sibling of the button, not its child. Climbing from it finds no button,
        // and the click does not fall through to what lies beneath.
        ui.makeImage("Shade", kA);
        ui.tap(kA);
        EXPECT_EQ(ui.clicksOf("A"), 0) << "an image above the button blocks it";
    }
    {
        test::UiScene ui;
        Button& a = ui.makeButton("A", kA);
        ui.cover<Text>("Label", a.gameObject()).text = "OK";
        GameObject& caption = ui.w.create("Caption", &ui.canvas);
        ui.w.add<Text>(caption).text = "covers the whole canvas";
        ui.tap(kA);
        EXPECT_EQ(ui.clicksOf("A"), 1) << "texts are no raycast targets by default";
    }
    {
        test::UiScene ui;
        GameObject& top = ui.makeCanvas("Dialog", 5);  // later in the hierarchy, higher order
        // Low comes last in the hierarchy and would win if hierarchy order decided between
        // canvases. The sort order is compared first: 5, then 0, then -1.
        GameObject& low = ui.makeCanvas("Low", -1);    // later still, but lower order
        ui.makeButton("Main", kA);
        ui.makeButton("OnDialog", kA, &top);
        ui.makeButton("OnLow", kA, &low);
        ui.tap(kA);
        EXPECT_EQ(ui.clicksOf("OnDialog"), 1);
        EXPECT_EQ(ui.clicksOf("Main") + ui.clicksOf("OnLow"), 0);
        // Hiding the dialog uncovers the main canvas without any other change, so the second tap
        // lands one layer lower.
        top.setActive(false);
        ui.tap(kA);
        EXPECT_EQ(ui.clicksOf("Main"), 1) << "order 0 is above order -1";
    }
    {
        // A pause overlay inside the main canvas, over a result panel of a canvas of order 1.
        test::UiScene ui;
        GameObject& result = ui.makeCanvas("Result", 1);
        ui.makeButton("OnResult", kA, &result);
        GameObject& overlay = ui.makeImage("Overlay", kA);
        Canvas& own = ui.w.add<Canvas>(overlay);
        // The order of 5 has no effect yet. Until overrideSorting is set, the nested canvas counts
        // as part of the main canvas with order 0 and loses to the result panel with order 1.
        own.sortOrder = 5;
        Image& onOverlay = ui.cover<Image>("OnOverlay", overlay);
        // A null owner ties the listener to no object, so it is called for as long as it stays
        // registered.
        ui.w.add<Button>(onOverlay.gameObject()).onClick.addListener(nullptr, [&] {
            ++ui.clicks["OnOverlay"];
        });
        ui.tap(kA);
        EXPECT_EQ(ui.clicksOf("OnResult"), 1) << "a nested canvas sits in its parent's layer";
        own.overrideSorting = true;
        ui.tap(kA);
        EXPECT_EQ(ui.clicksOf("OnOverlay"), 1) << "unless it sorts itself";
        EXPECT_EQ(ui.clicksOf("OnResult"), 1);
        // Sorting on its own does not turn the overlay into a full-screen canvas: it keeps its 100
        // x 100 rect around kA.
        EXPECT_EQ(eventSystem().screenRect(overlay), Rect({kA - Vec2(50.f), kA + Vec2(50.f)}))
            << "still laid out in its parent";
        // The overlay's own canvas is still enabled, yet it goes away with the main canvas. The
        // result panel belongs to another canvas and takes the tap.
        ui.canvas.getComponent<Canvas>()->setEnabled(false);
        ui.tap(kA);
        EXPECT_EQ(ui.clicksOf("OnResult"), 2) << "and hidden with its parent canvas";
    }
    {
        test::UiScene ui;
        Button& outer = ui.makeButton("Outer", kA);
        Button& inner = ui.w.add<Button>(ui.w.create("Inner", &outer.gameObject()));
        int innerClicks = 0;
        inner.onClick.addListener(nullptr, [&] { ++innerClicks; });
        ui.w.add<Image>(inner.gameObject());
        ui.tap(kA);
        EXPECT_EQ(innerClicks, 1) << "the nearest button takes the click";
        EXPECT_EQ(ui.clicksOf("Outer"), 0);
        // The inner image is still what the pointer hits. The search for a button skips the
        // disabled one and goes on to its parent, so innerClicks stays at 1.
        inner.setEnabled(false);
        ui.tap(kA);
        EXPECT_EQ(ui.clicksOf("Outer"), 1) << "a disabled button passes it on";
    }
}

TEST(ClickTest, AMaskedViewportPassesNoPointerToWhatItClipsAway) {
    test::UiScene ui;
    GameObject& viewport = ui.makeImage("Viewport", kA);
    ui.w.add<RectMask>(viewport);
    // The viewport's lower left corner is at kA - (50, 50); children are placed from there.
    ui.makeButton("Inside", {50.f, 50.f}, &viewport);
    // Measured from the viewport's corner at (150, 310), the offset (450, 50) puts this button
    // exactly at kB. The viewport ends at x = 250, so the tap at kB meets a button that is clipped
    // away.
    ui.makeButton("ScrolledAway", kB - kA + Vec2(50.f), &viewport);
    ui.tap(kA);
    ui.tap(kB);
    EXPECT_EQ(ui.clicksOf("Inside"), 1);
    EXPECT_EQ(ui.clicksOf("ScrolledAway"), 0);
    EXPECT_EQ(eventSystem().raycast(kB), nullptr);
}

TEST(ClickTest, PointerOverUiFollowsEachFinger) {
    test::UiScene ui;
    Button& a = ui.makeButton("A", kA);
    GameObject& label = ui.w.create("Label", &ui.canvas);
    ui.w.add<Text>(label);  // all over the canvas, but no raycast target
    EventSystem& events = eventSystem();

    // Pointers are told apart by id: 0 is the mouse, 1 and 2 are fingers. An id without a pointer
    // answers false and is no error.
    EXPECT_FALSE(events.isPointerOverUI(0)) << "no pointer yet";
    ui.drive.press(kA, 1);
    ui.drive.press(kEmpty, 2);
    ui.w.step();
    EXPECT_TRUE(events.isPointerOverUI(1));
    EXPECT_FALSE(events.isPointerOverUI(2));
    EXPECT_FALSE(events.isPointerOverUI(0));

    // The fingers swap places, so an answer kept from the press would now be wrong for both.
    ui.drive.moveBy(kEmpty - kA, 1);
    ui.drive.moveBy(kA - kEmpty, 2);
    ui.w.step();
    EXPECT_FALSE(events.isPointerOverUI(1));
    EXPECT_TRUE(events.isPointerOverUI(2));

    a.gameObject().setActive(false);
    // No step comes before this check, so the answer must follow the object's state at the moment
    // of the call.
    EXPECT_FALSE(events.isPointerOverUI(2)) << "an inactive button is nothing to be over";
    a.gameObject().setActive(true);

    ui.drive.release(2);
    ui.w.step();
    // Code that handles the release in this frame can still ask whether the finger was over the
    // UI. The answer changes one frame later.
    EXPECT_TRUE(events.isPointerOverUI(2)) << "still there in the frame it lifts";
    ui.w.step();
    EXPECT_FALSE(events.isPointerOverUI(2)) << "a lifted finger is no pointer";

    ui.drive.moveBy(kA);  // the mouse hovers without a button held
    ui.w.step();
    EXPECT_TRUE(events.isPointerOverUI(0));
}

/// A component with a method that buttons can be bound to in content.
class Target : public Component {
  public:
    int hits = 0;
    // Bindings name their method by string. This entry makes "hit" resolve to the member function.
    static void describe(Schema<Target>& s) { s.method("hit", &Target::hit); }
    void hit() { ++hits; }
};

TEST(ClickTest, AuthoredBindingsSurviveRemoveAllListenersAndDeadOwnersAreSkipped) {
    test::UiScene ui;
    registerComponent<Target>(ui.w.rt().registry(), "Target");
    Button& a = ui.makeButton("A", kA);
    Target& target = ui.w.add<Target>(ui.w.create("Level"));
    // An authored binding is a component and a method name, the form that content uses, and is
    // kept apart from the listeners added by code.
    a.onClick.authored.push_back({Ref<Component>(&target), "hit"});
    GameObject& listener = ui.w.create("Listener");
    int heard = 0;
    a.onClick.addListener(&listener, [&] { ++heard; });

    ui.tap(kA);
    EXPECT_EQ(target.hits, 1);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(ui.clicksOf("A"), 1);

    ui.w.rt().destroy(listener);
    // The owner is gone after this step. Its listener must then be passed over silently: heard
    // stays at 1 and no error is logged.
    ui.w.step();
    ui.tap(kA);
    EXPECT_EQ(heard, 1) << "the owner is gone";
    EXPECT_EQ(ui.clicksOf("A"), 2);
    EXPECT_EQ(ui.w.errorCount(), 0);

    a.onClick.removeAllListeners();
    ui.tap(kA);
    // Three taps, three hits: the binding worked before and after the listeners were removed.
    EXPECT_EQ(target.hits, 3) << "the authored binding stays";
    // The click counter of the scene is a run-time listener itself, so it stops at 2 although the
    // button was clicked a third time.
    EXPECT_EQ(ui.clicksOf("A"), 2) << "run-time listeners are gone";
}

TEST(ClickTest, AFailingClickHandlerIsLoggedAndTheFrameGoesOn) {
    test::UiScene ui;
    Button& a = ui.makeButton("A", kA);
    a.onClick.addListener(nullptr, [] { throw std::runtime_error("handler broke"); });
    ui.tap(kA);
    EXPECT_EQ(ui.clicksOf("A"), 1);
    // The exception ends at the event: it becomes one logged error with the component, path and
    // event name, and the test goes on to tap again.
    EXPECT_EQ(ui.w.errorCount(), 1);
    EXPECT_TRUE(ui.w.logged("Button on Canvas/A (onClick): handler broke"));
    ui.tap(kA);
    EXPECT_EQ(ui.clicksOf("A"), 2);
}

TEST(ClickTest, ScriptedClickFindsTheButtonByPath) {
    test::UiScene ui;
    GameObject& win = ui.w.create("Win", &ui.canvas);
    ui.makeButton("NextButton", {1100.f, 80.f}, &win);
    GameObject& hidden = ui.w.create("Hidden", &ui.canvas);
    ui.makeButton("Gone", kB, &hidden);
    hidden.setActive(false);

    // Win has no rect of its own and fills the canvas, so the button's position inside it is also
    // its position on the screen.
    EXPECT_EQ(eventSystem().clickPoint("Canvas/Win/NextButton"), Vec2(1100.f, 80.f));
    // The second and third actions fail in two ways, by a path that does not exist and by an
    // object under an inactive parent. Both give the same message, with the script's name, line
    // number and text.
    auto script = parseInputScript(
        "0.1 click Canvas/Win/NextButton\n0.2 click Canvas/Win/Missing\n0.3 click "
        "Canvas/Hidden/Gone\n",
        "play.txt");
    ASSERT_TRUE(script.ok()) << script.error;
    ui.drive.play(std::move(script.actions));
    // Half a second covers the last action at 0.3 s. A failed click does not stop the script,
    // since both errors are logged.
    ui.w.advance(0.5);
    EXPECT_EQ(ui.clicksOf("NextButton"), 1);
    EXPECT_EQ(ui.clicksOf("Gone"), 0);
    EXPECT_TRUE(
        ui.w.logged("click: no active object at \"Canvas/Win/Missing\" (input script "
                    "play.txt:2: 0.2 click Canvas/Win/Missing)"));
    EXPECT_TRUE(
        ui.w.logged("click: no active object at \"Canvas/Hidden/Gone\" (input script "
                    "play.txt:3: 0.3 click Canvas/Hidden/Gone)"));
    EXPECT_EQ(ui.w.errorCount(), 2);

    EXPECT_TRUE(ui.drive.click("Canvas/Win/NextButton"));
    // The click is given two frames to complete, unlike the taps above, which need no extra step.
    ui.w.step(2);
    EXPECT_EQ(ui.clicksOf("NextButton"), 2);
}

}  // namespace
