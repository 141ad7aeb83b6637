/*
 * Scenes and pictures written by the test are read through the engine's content loader, first with
 * everything right and then with one mistake after another. The good scene is loaded into a world
 * and followed from its parsed fields to a click that reaches a bound method. The bad ones are
 * checked only for the messages they give.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include <stb_image_write.h>

#include "engine/content/Content.h"
#include "engine/content/Schema.h"
#include "engine/ui/Scrollbar.h"
#include "tests/support/ContentFolder.h"
#include "tests/ui/UiScene.h"

using namespace engine;

namespace {

class Target : public Component {
  public:
    int hits = 0;
    // The name given here is what an `onClick` entry in the scene refers to as its `method`.
    static void describe(Schema<Target>& s) { s.method("hit", &Target::hit); }
    void hit() { ++hits; }
};

/// A content folder written by the test: one scene, sprites under sprites/.
struct AuthoringTest : ::testing::Test, test::ContentFolder {
    AuthoringTest() : test::ContentFolder("ui") {
        std::filesystem::create_directories(dir() / "sprites");
        // The picture is 3 wide and 2 high so that swapped sides would show in the size checks. A
        // pixel has 4 bytes, which makes a row 3 * 4 bytes long.
        const unsigned char pixels[3 * 2 * 4] = {};
        EXPECT_TRUE(stbi_write_png((dir() / "sprites/dot.png").c_str(), 3, 2, 4, pixels, 3 * 4));
        // This file exists but is no picture, a different failure from `sprites/none`, which has
        // no file at all.
        write("sprites/notes.png", "not a picture");
    }
    std::vector<std::string> problems(const std::string& objects) {
        scene(objects);
        // The one-argument version hides the base class's, so the call has to name ContentFolder.
        // The scene is written first because the check reads it.
        return ContentFolder::problems();
    }
};

TEST_F(AuthoringTest, AScenesCanvasImageAndBoundButtonWork) {
    scene(R"([
      { "name": "Level", "components": [ { "type": "Target" } ] },
      { "name": "Canvas", "components": [ { "type": "Canvas", "referenceResolution": [640, 360] } ],
        "children": [
          { "name": "Play", "components": [
              { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
                "anchoredPosition": [100, 50], "sizeDelta": [40, 20] },
              { "type": "Image", "sprite": { "asset": "sprites/dot" }, "color": [1, 0, 0],
                "fillMethod": "radial360", "fillAmount": 0.5 },
              { "type": "Button",
                "onClick": [ { "target": { "ref": "Level" }, "method": "hit" } ] } ] },
          { "name": "Title", "components": [
              { "type": "Text", "text": "狙击", "fontSize": 32, "alignment": "middleCenter" } ] },
          { "name": "Bar", "components": [ { "type": "Scrollbar", "value": 1, "size": 0.5,
                                             "direction": "bottomToTop" } ] } ] } ])");
    test::World w(dir());
    registerComponent<Target>(w.rt().registry(), "Target");
    ASSERT_TRUE(content().attach());
    ASSERT_TRUE(w.rt().scenes().load(0));
    w.step();
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    ASSERT_TRUE(content().errors().empty()) << content().errors().front().format();

    const Image* image = w.rt().findPath("Canvas/Play")->getComponent<Image>();
    ASSERT_NE(image->sprite, nullptr);
    EXPECT_EQ(image->sprite->name, "dot");
    EXPECT_EQ(image->sprite->width, 3);
    EXPECT_EQ(image->sprite->height, 2);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.5f);
    EXPECT_EQ(image->fillMethod, FillMethod::Radial360);
    EXPECT_EQ(w.rt().findPath("Canvas/Title")->getComponent<Text>()->fontSize, 32);
    EXPECT_EQ(w.rt().findPath("Canvas/Bar")->getComponent<Scrollbar>()->direction,
              ScrollbarDirection::BottomToTop);

    // The 640 x 360 layout fills the 1280 x 720 screen at twice the size.
    EXPECT_EQ(eventSystem().clickPoint("Canvas/Play"), Vec2(200.f, 100.f));
    // Play is centred on (100, 50) in canvas units, which is pixel (200, 100). The click has to
    // find the button, follow its reference to Level and call hit() there once.
    scriptedInput().click("Canvas/Play");
    w.step(2);
    EXPECT_EQ(w.rt().findPath("Level")->getComponent<Target>()->hits, 1);
}

TEST_F(AuthoringTest, BadPicturesAndValuesOutOfRangeAreContentErrors) {
    struct Case {
        std::string component;
        std::vector<std::string> expected;
    };
    // An unusable value is reported with the path down to its field, as in `/fillMethod`, while a
    // number out of range is reported at the component and named in the text. Two bad numbers in
    // one component must both be reported.
    const Case cases[] = {
        {R"({ "type": "Image", "sprite": { "asset": "sprites/none" } })",
         {"sprites/none.png: no such picture file",
          "scenes/s.json: /objects/0/components/0/sprite: asset \"sprites/none\" could not be "
          "loaded"}},
        {R"({ "type": "Image", "sprite": { "asset": "sprites/notes" } })",
         {"scenes/s.json: /objects/0/components/0/sprite: asset \"sprites/notes\" could not be "
          "loaded"}},
        {R"({ "type": "Image", "fillAmount": 1.5 })",
         {"scenes/s.json: /objects/0/components/0: fillAmount must be within 0..1"}},
        {R"({ "type": "Image", "fillMethod": "spiral" })",
         {"scenes/s.json: /objects/0/components/0/fillMethod: expected one of none, horizontal, "
          "vertical, radial360"}},
        {R"({ "type": "Scrollbar", "value": -1, "size": 2 })",
         {"scenes/s.json: /objects/0/components/0: value must be within 0..1",
          "scenes/s.json: /objects/0/components/0: size must be within 0..1"}},
        {R"({ "type": "Canvas", "referenceResolution": [0, 720], "matchWidthOrHeight": 2 })",
         {"scenes/s.json: /objects/0/components/0: referenceResolution must be positive in both "
          "directions",
          "scenes/s.json: /objects/0/components/0: matchWidthOrHeight must be within 0..1"}},
        {R"({ "type": "Text", "fontSize": 0 })",
         {"scenes/s.json: /objects/0/components/0: fontSize must be positive"}},
        {R"({ "type": "RectTransform", "pivot": [0.5] })",
         {"scenes/s.json: /objects/0/components/0/pivot: expected an array of 2 numbers"}},
    };
    for (const Case& c : cases) {
        const auto found =
            problems(R"([ { "name": "A", "components": [ )" + c.component + " ] } ]");
        // Each expected message has to appear word for word, but others may stand beside it, such
        // as the picture's own message next to the scene's.
        for (const std::string& e : c.expected)
            EXPECT_NE(std::find(found.begin(), found.end(), e), found.end())
                << "expected: " << e << "\nfound:\n"
                << ::testing::PrintToString(found);
    }
    const auto bad = problems(R"([ { "name": "A", "components": [
        { "type": "Image", "sprite": { "asset": "sprites/notes" } } ] } ])");
    ASSERT_FALSE(bad.empty());
    // rfind with position 0 matches only at the start, so this checks a prefix. It also fixes the
    // order: the picture's message comes before the scene's.
    EXPECT_EQ(bad.front().rfind("sprites/notes.png: not a readable picture", 0), 0u) << bad.front();
}

}  // namespace
