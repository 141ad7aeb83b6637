/*
 * Takes media components through the path a game's content takes: JSON on disk, the content
 * system, then live objects in a world. The fixture owns a folder with one sound, each test writes
 * a scene into it, and the world is opened after that. One test reads back the fields of every
 * component in its scene, one spawns copies of a prefab, and one feeds in bad fields and looks for
 * the message that explains each.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "engine/content/Content.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Camera.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleBurst.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/media/TrailRenderer.h"
#include "tests/media/Wav.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

/// A content folder written by the test: one scene and a clip at audio/shot.wav.
struct MediaAuthoringTest : ::testing::Test, test::ContentFolder {
    // The sound has 6000 frames at 8000 Hz, so it lasts 0.75 s; the playing times checked below
    // rest on this.
    MediaAuthoringTest() : test::ContentFolder("media") {
        write("audio/shot.wav", test::wavFile(1, 8000, 16, 6000));
    }
    // Replaces the scene with the given objects and returns the problem lines for the whole
    // folder, so each call stands for itself. The base version has to be named in full because
    // this overload hides it.
    std::vector<std::string> problems(const std::string& objects) {
        scene(objects);
        return ContentFolder::problems();
    }
};

TEST_F(MediaAuthoringTest, EveryMediaComponentReadsFromAScene) {
    scene(R"([
      { "name": "Main Camera", "tag": "MainCamera", "position": [0, 1.6, 0],
        "components": [ { "type": "Camera", "fieldOfView": 40, "nearClipPlane": 0.1,
                          "farClipPlane": 500, "depth": -1, "clearFlags": "solidColor",
                          "backgroundColor": [0, 0, 0], "cullingMask": 5 } ] },
      { "name": "Barrel", "components": [
          { "type": "MeshRenderer", "mesh": "cylinder", "color": [1, 0, 0, 0.5] },
          { "type": "ParticleBurst", "count": 12, "lifetime": 0.4, "speed": 3, "size": 0.2,
            "playOnEnable": false } ] },
      { "name": "Marker", "components": [
          { "type": "SpriteRenderer", "flipX": true, "sortingOrder": 3 } ] },
      { "name": "Bullet", "components": [
          { "type": "TrailRenderer", "time": 0.3, "startWidth": 0.05, "endWidth": 0.01,
            "emitting": false, "minVertexDistance": 0.2 } ] },
      { "name": "Player", "components": [
          { "type": "Animator", "speed": 0.5, "parameters": [
              { "name": "isShooting", "type": "bool", "default": true },
              { "name": "aim", "type": "float", "default": 0.5 },
              { "name": "rounds", "type": "int", "default": 8 },
              { "name": "attack", "type": "trigger" } ] } ] },
      { "name": "Sfx", "components": [
          { "type": "AudioSource", "clip": { "asset": "audio/shot" }, "volume": 0.8,
            "pitch": 1.5, "loop": false, "mute": true } ] },
      { "name": "Silent", "components": [
          { "type": "AudioSource", "clip": { "asset": "audio/shot" }, "playOnAwake": false } ] }
    ])");
    // From here the order matters: the world opens the folder, attach connects the content to it,
    // and only then can the scene be loaded by its index.
    test::World w(dir());
    ASSERT_TRUE(content().attach());
    ASSERT_TRUE(w.rt().scenes().load(0));
    w.step();
    // The message part is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    ASSERT_TRUE(content().errors().empty()) << content().errors().front().format();

    const Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->gameObject().name(), "Main Camera");
    EXPECT_FLOAT_EQ(cam->fieldOfView, 40.f);
    EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.1f);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 500.f);
    EXPECT_FLOAT_EQ(cam->depth, -1.f);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
    // The scene gives three numbers; the missing fourth is read as an alpha of 1.
    EXPECT_EQ(cam->backgroundColor, Color(0, 0, 0, 1));
    EXPECT_EQ(cam->cullingMask, 5);

    GameObject* barrel = w.rt().findPath("Barrel");
    EXPECT_EQ(barrel->getComponent<MeshRenderer>()->mesh, MeshKind::Cylinder);
    EXPECT_EQ(barrel->getComponent<MeshRenderer>()->color, Color(1, 0, 0, 0.5f));
    const ParticleBurst* burst = barrel->getComponent<ParticleBurst>();
    EXPECT_EQ(burst->count, 12);
    EXPECT_FALSE(burst->isPlaying()) << "playOnEnable was switched off";

    const SpriteRenderer* marker = w.rt().findPath("Marker")->getComponent<SpriteRenderer>();
    EXPECT_TRUE(marker->flipX);
    // Not in the scene, so this is the default, and it shows that flipX does not spill over.
    EXPECT_FALSE(marker->flipY);
    EXPECT_EQ(marker->sortingOrder, 3);

    const TrailRenderer* trail = w.rt().findPath("Bullet")->getComponent<TrailRenderer>();
    EXPECT_FLOAT_EQ(trail->time, 0.3f);
    EXPECT_FALSE(trail->emitting);
    // With emitting off, the frame stepped above must not have laid down a point.
    EXPECT_TRUE(trail->points().empty());

    Animator* anim = w.rt().findPath("Player")->getComponent<Animator>();
    EXPECT_FLOAT_EQ(anim->speed, 0.5f);
    EXPECT_TRUE(anim->getBool("isShooting"));
    EXPECT_FLOAT_EQ(anim->getFloat("aim"), 0.5f);
    EXPECT_EQ(anim->getInteger("rounds"), 8);
    EXPECT_FALSE(anim->isTriggerSet("attack"));

    const AudioSource* sfx = w.rt().findPath("Sfx")->getComponent<AudioSource>();
    ASSERT_NE(sfx->clip, nullptr);
    EXPECT_EQ(sfx->clip->name, "shot");
    EXPECT_DOUBLE_EQ(sfx->clip->length, 0.75);
    // Muting wins over the volume of 0.8 but does not keep the source from playing, as the next
    // check shows.
    EXPECT_FLOAT_EQ(sfx->effectiveVolume(), 0.f) << "muted";
    ASSERT_EQ(audio().plays().size(), 1u) << "the muted source plays on awake; Silent does not";
    EXPECT_EQ(audio().plays()[0].source, "Sfx");
    EXPECT_EQ(audio().plays()[0].clip, "shot");
    // 0.75 s at pitch 1.5 takes 0.75 / 1.5 = 0.5 s. The first check comes shortly before that and
    // the second shortly after.
    w.advance(0.45);
    EXPECT_TRUE(sfx->isPlaying());
    w.advance(0.1);
    EXPECT_FALSE(sfx->isPlaying()) << "0.75 s at pitch 1.5";
    EXPECT_EQ(w.errorCount(), 0);
}

// A prefab template and its copies hold the same components, but only the copies may come alive.
// Loading the template must leave the records empty, and each instantiate must then add one play
// at once, without a frame step in between.
TEST_F(MediaAuthoringTest, PrefabCopiesOfASourcePlayOnAwakeWhenSpawned) {
    std::filesystem::create_directories(dir() / "prefabs");
    write("prefabs/hit.json", R"({ "name": "Hit", "components": [
        { "type": "AudioSource", "clip": { "asset": "audio/shot" } },
        { "type": "ParticleBurst" } ] })");
    scene("[]");
    test::World w(dir());
    ASSERT_TRUE(content().attach());
    GameObject* hit = content().prefab("prefabs/hit");
    ASSERT_NE(hit, nullptr) << content().errors().front().format();
    EXPECT_TRUE(audio().records().empty()) << "a template never plays";
    GameObject& a = w.rt().instantiate(*hit, {1, 0, 0}, Quat(1, 0, 0, 0));
    GameObject& b = w.rt().instantiate(*hit, {2, 0, 0}, Quat(1, 0, 0, 0));
    EXPECT_EQ(audio().clipsPlayed(), (std::vector<std::string>{"shot", "shot"}));
    // The prefab does not mention playOnEnable, so a burst starts by default when its object is
    // spawned.
    EXPECT_TRUE(a.getComponent<ParticleBurst>()->isPlaying());
    EXPECT_TRUE(b.getComponent<AudioSource>()->isPlaying());
}

TEST_F(MediaAuthoringTest, BadMediaFieldsAreOneLineEach) {
    // A single component as JSON and a piece of the message it must cause. The text is only
    // searched for, so it can leave out the file name and position around it.
    struct Case {
        const char* component;
        const char* expected;
    };
    // Covers numbers out of range, two fields that contradict each other, unknown names in a fixed
    // set, a missing sound and faulty parameter lists. Where a message starts with a path such as
    // /parameters/0/type, the path has to point at the entry at fault, counted from 0.
    const Case cases[] = {
        {R"({ "type": "Camera", "fieldOfView": 0 })",
         "fieldOfView must be between 0 and 180 degrees"},
        {R"({ "type": "Camera", "nearClipPlane": 5, "farClipPlane": 2 })",
         "farClipPlane must be beyond nearClipPlane"},
        {R"({ "type": "Camera", "clearFlags": "sky" })",
         "expected one of skybox, solidColor, depth, nothing"},
        {R"({ "type": "MeshRenderer", "mesh": "teapot" })",
         "expected one of box, sphere, capsule, cylinder, plane, quad"},
        {R"({ "type": "TrailRenderer", "time": -1 })", "time must not be negative"},
        {R"({ "type": "ParticleBurst", "lifetime": 0 })", "lifetime must be above 0"},
        {R"({ "type": "AudioSource", "pitch": 0 })", "pitch must be above 0"},
        {R"({ "type": "AudioSource", "volume": 1.5 })", "volume must be within 0..1"},
        {R"({ "type": "AudioSource", "clip": { "asset": "audio/nothere" } })",
         "audio/nothere.wav: no such audio file"},
        {R"({ "type": "Animator", "parameters": [ { "name": "walk", "type": "vector" } ] })",
         "/parameters/0/type: expected one of float, int, bool, trigger"},
        {R"({ "type": "Animator", "parameters": [ { "name": "walk", "type": "bool",
              "default": 1 } ] })",
         "/parameters/0/default: expected a boolean"},
        {R"({ "type": "Animator", "parameters": [ { "type": "bool" } ] })",
         "/parameters/0/name: expected the parameter's name"},
        {R"({ "type": "Animator", "parameters": [ { "name": "a", "type": "int", "max": 3 } ] })",
         "/parameters/0/max: unknown key"},
        {R"({ "type": "Animator", "parameters": [ { "name": "a", "type": "int" },
                                                  { "name": "a", "type": "bool" } ] })",
         "parameter \"a\" is declared twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // Wraps the component in a scene with one object, so whatever is reported comes from this
        // component or from the folder around it.
        const auto lines =
            problems(std::string(R"([ { "name": "X", "components": [ )") + c.component + " ] } ]");
        // Stops the test on an empty list, because the failure message below reads the first line.
        ASSERT_FALSE(lines.empty());
        bool found = false;
        // Any line may hold the expected text, so further lines about the same component do not
        // fail the case.
        for (const auto& l : lines) found = found || l.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << lines.front();
    }
    // The counterpart to the cases above: the same component types with nothing out of order must
    // report nothing, which a check that rejects everything would fail.
    EXPECT_TRUE(problems(R"([ { "name": "X", "components": [ { "type": "Camera" },
        { "type": "AudioSource", "clip": { "asset": "audio/shot" } },
        { "type": "Animator", "parameters": [ { "name": "a", "type": "trigger" } ] } ] } ])")
                    .empty())
        << "defaults are valid";
}

}  // namespace
