// Frame time of level 2 and of the busiest level, plain and scoped, in a 1280 x 720 window on
// whatever GL the machine has (llvmpipe on a machine without a GPU), with what each frame asks
// of the GL: draw calls, triangles and shaded fragments (and their overdraw factor, fragments
// per screen pixel). Each frame is timed whole (frame_*: the game's update, then the render) and
// as its render alone (render_*: the drawing's submission, then the GL's finishing it), which
// is what stands beside the trivial-shader floor. Without a display it runs itself again under
// xvfb-run.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Setup.h"
#include "engine/backend/Backend.h"
#include "engine/backend/Window.h"
#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Ragdoll.h"
#include "engine/platform/Application.h"
#include "game/monetisation/admodule/ChestPanel.h"
#include "game/rifle/Gun.h"

namespace {

constexpr double kStep = 1.0 / 120.0;
constexpr int kBusiestLevel = 26;

// Draw calls counted by putting a counter in front of epoxy's entry points.
long gDrawCalls = 0;
PFNGLDRAWARRAYSPROC gDrawArrays = nullptr;
PFNGLDRAWELEMENTSPROC gDrawElements = nullptr;
void APIENTRY countDrawArrays(GLenum mode, GLint first, GLsizei count) {
    ++gDrawCalls;
    gDrawArrays(mode, first, count);
}
void APIENTRY countDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    ++gDrawCalls;
    gDrawElements(mode, count, type, indices);
}
void countDrawCalls() {
    // Empty draws make epoxy resolve the real functions before they are wrapped.
    glDrawArrays(GL_TRIANGLES, 0, 0);
    glDrawElements(GL_TRIANGLES, 0, GL_UNSIGNED_INT, nullptr);
    while (glGetError() != GL_NO_ERROR) {
    }
    gDrawArrays = epoxy_glDrawArrays;
    gDrawElements = epoxy_glDrawElements;
    epoxy_glDrawArrays = &countDrawArrays;
    epoxy_glDrawElements = &countDrawElements;
}

/// Triangles and shaded fragments of what is drawn between begin() and end().
class FrameQueries {
  public:
    FrameQueries() {
        // Pipeline statistics count the fragment shader's runs; without them, the samples
        // that passed the depth test are the nearest figure.
        statistics_ =
            epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
        glGenQueries(3, ids_);
    }
    ~FrameQueries() { glDeleteQueries(3, ids_); }
    void begin() {
        glBeginQuery(triangles(), ids_[0]);
        glBeginQuery(fragments(), ids_[1]);
        if (statistics_) glBeginQuery(GL_SAMPLES_PASSED, ids_[2]);
    }
    /// `passed`: fragments that passed the depth test (a software GL may shade the others too).
    void end(double& triangles, double& fragments, double& passed) {
        glEndQuery(this->triangles());
        glEndQuery(this->fragments());
        if (statistics_) glEndQuery(GL_SAMPLES_PASSED);
        GLuint64 t = 0, f = 0, p = 0;
        glGetQueryObjectui64v(ids_[0], GL_QUERY_RESULT, &t);
        glGetQueryObjectui64v(ids_[1], GL_QUERY_RESULT, &f);
        if (statistics_) glGetQueryObjectui64v(ids_[2], GL_QUERY_RESULT, &p);
        triangles = double(t);
        fragments = double(f);
        passed = statistics_ ? double(p) : fragments;
    }
    const char* fragmentKind() const {
        return statistics_ ? "fragment shader runs" : "samples passed";
    }

  private:
    GLenum triangles() const {
        return statistics_ ? GL_PRIMITIVES_SUBMITTED : GL_PRIMITIVES_GENERATED;
    }
    GLenum fragments() const {
        return statistics_ ? GL_FRAGMENT_SHADER_INVOCATIONS : GL_SAMPLES_PASSED;
    }
    bool statistics_ = false;
    GLuint ids_[3] = {0, 0, 0};
};

/// Full-screen quads as many as `fragments` fill (the last one cut short by the scissor), each
/// with its own depth, shaded by a fragment shader that sets `c` from `v` (0..1 across the
/// screen). Drawn into a target of its own made as the game's is (8-bit colour, 24-bit depth):
/// the window has no depth buffer, where a depth test would pass everything for nothing.
class QuadFrame {
  public:
    explicit QuadFrame(const char* colour) {
        const char* vs =
            "#version 330 core\n"
            "uniform float z;\nout vec2 v;\n"
            "const vec2 p[3] = vec2[](vec2(-1,-1), vec2(3,-1), vec2(-1,3));\n"
            "void main() { v = p[gl_VertexID] * 0.5 + 0.5; gl_Position = vec4(p[gl_VertexID], z, "
            "1); }\n";
        const std::string fs = std::string("#version 330 core\nin vec2 v;\nout vec4 c;\n") + colour;
        program_ = glCreateProgram();
        for (auto [kind, text] :
             {std::pair{GL_VERTEX_SHADER, vs}, {GL_FRAGMENT_SHADER, fs.c_str()}}) {
            const GLuint shader = glCreateShader(kind);
            glShaderSource(shader, 1, &text, nullptr);
            glCompileShader(shader);
            glAttachShader(program_, shader);
            glDeleteShader(shader);
        }
        glLinkProgram(program_);
        depth_ = glGetUniformLocation(program_, "z");
        glGenVertexArrays(1, &vao_);
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(2, buffers_);
        glBindRenderbuffer(GL_RENDERBUFFER, buffers_[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glBindRenderbuffer(GL_RENDERBUFFER, buffers_[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  buffers_[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  buffers_[1]);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    ~QuadFrame() {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(2, buffers_);
        glDeleteVertexArrays(1, &vao_);
        glDeleteProgram(program_);
    }
    /// Clears the screen and draws `fragments` fragments of 1280 x 720 screens, each screen
    /// nearer than the last (every fragment passes the depth test) or, `nearestFirst`, farther
    /// (all but the first screen's fail it). `prePass` lays the depth of all of them first,
    /// colour off, and then shades where the depth is equal: only the nearest is shaded.
    void draw(double fragments, bool nearestFirst = false, bool prePass = false) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glViewport(0, 0, kWidth, kHeight);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program_);
        glBindVertexArray(vao_);
        if (prePass) {
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glDepthFunc(GL_LESS);
            screens(fragments, nearestFirst);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glDepthMask(GL_FALSE);
            glDepthFunc(GL_EQUAL);
        } else {
            glDepthFunc(GL_LESS);
        }
        screens(fragments, nearestFirst);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
        glUseProgram(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

  private:
    void screens(double fragments, bool nearestFirst) {
        const double screen = double(kWidth) * kHeight;
        float z = nearestFirst ? -0.9f : 0.9f;
        const float step = nearestFirst ? 0.1f : -0.1f;
        for (double left = fragments; left > 0.0; left -= screen, z += step) {
            glUniform1f(depth_, z);
            const bool part = left < screen;
            if (part) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(0, 0, kWidth, std::max(1, int(left / kWidth)));
            }
            glDrawArrays(GL_TRIANGLES, 0, 3);
            if (part) glDisable(GL_SCISSOR_TEST);
        }
    }
    static constexpr int kWidth = 1280, kHeight = 720;
    GLuint program_ = 0, vao_ = 0, framebuffer_ = 0;
    GLuint buffers_[2] = {0, 0};
    GLint depth_ = -1;
};

/// The least a frame of `fragments` shaded fragments could cost this GL: full-screen quads, each
/// nearer than the last so that every fragment passes the depth test and is shaded, with a
/// shader that writes one colour. The depth test also keeps llvmpipe from dropping a tile's
/// earlier draws when an opaque one covers it whole, which would shade only the last quad.
QuadFrame& trivialFrame() {
    static QuadFrame trivial("void main() { c = vec4(0.5, 0.4, 0.3, 1.0); }\n");
    return trivial;
}

/// A shader as dear as the ground's: value noise at two scales from a sine hash, and the fog.
QuadFrame& costlyFrame() {
    static QuadFrame costly(
        "float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }\n"
        "float noise(vec2 p) {\n"
        "  vec2 i = floor(p), f = fract(p); vec2 u = f * f * (3.0 - 2.0 * f);\n"
        "  return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x),\n"
        "             mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y); }\n"
        "void main() {\n"
        "  vec2 p = v * vec2(400.0, 200.0);\n"
        "  float m = noise(p * 0.23) * 0.6 + noise(p * 1.9) * 0.4;\n"
        "  float fog = exp(-dot(p, p) * 1e-5);\n"
        "  c = vec4(vec3(0.4, 0.5, 0.3) * (0.78 + 0.36 * m) * fog, 1.0); }\n");
    return costly;
}

/// A level after its briefing was tapped away, drawn by a hidden window of the bench's own.
struct Level {
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("longshot-bench-" + std::to_string(::getpid()));
    engine::Runtime rt;
    std::unique_ptr<engine::Backend> backend;
    std::unique_ptr<FrameQueries> queries;
    std::string error;
    int current = -1;

    Level() {
        backend = engine::Backend::open({1280, 720, "bench", true}, error);
        if (!backend) return;
        app::installAll(rt, std::filesystem::path(LONGSHOT_SOURCE_DIR) / "content");
        if (!rt.service<engine::Content>()->attach()) {
            error = "the content does not load";
            return;
        }
        rt.store().open(data / "prefs.json", &rt.log());
        // A player who has seen the chest offer once: it does not come up a few seconds into
        // the level and lie over the frames measured.
        rt.store().setInt("HasBeenShowChestPanel", 1);
        engine::app().setScreenSize(1280, 720);
        backend->attach(rt);
        countDrawCalls();
        queries = std::make_unique<FrameQueries>();
    }
    /// Plays `index` up to its first aimed frame, unless it is playing already.
    void enter(int index) {
        if (index == current) return;
        current = index;
        rt.scenes().load(index);
        frames(30);
        engine::scriptedInput().press({900.f, 200.f});
        frames(2);
        engine::scriptedInput().release();
        frames(60);
    }
    ~Level() { std::filesystem::remove_all(data); }

    /// Empty when the frame shows what it should: the level itself, scoped or not, with no
    /// panel over it.
    std::string wrongView(bool scoped) const {
        for (const Orvane::AdModule::ChestPanel* panel :
             rt.findObjectsOfType<Orvane::AdModule::ChestPanel>())
            if (panel->gameObject().activeInHierarchy()) return "the chest offer is showing";
        const std::vector<Gun*> guns = rt.findObjectsOfType<Gun>();
        if (guns.empty()) return "the level has no rifle";
        const engine::GameObject* overlay = guns.front()->ScopeView.get();
        const bool shown = overlay && overlay->activeInHierarchy();
        if (shown != scoped) return scoped ? "the scope is not up" : "the scope is up";
        return {};
    }

    /// What one frame took, in milliseconds: the whole of it, the render alone (submission
    /// and shading) and the submission alone (the main thread's share before the GL finishes).
    struct Times {
        double frame, render, submit;
    };
    Times frame() {
        const double start = backend->seconds();
        backend->pollEvents();
        rt.frame(kStep);
        const double drawn = backend->seconds();
        backend->draw();
        const double submitted = backend->seconds();
        backend->finish();
        const double end = backend->seconds();
        return {(end - start) * 1000.0, (end - drawn) * 1000.0, (submitted - drawn) * 1000.0};
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
};

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

/// `name`_min_ms, _median_ms, _p99_ms and _max_ms of `ms`.
void spread(benchmark::State& state, const std::string& name, const std::vector<double>& ms) {
    state.counters[name + "_min_ms"] = percentile(ms, 0.0);
    state.counters[name + "_median_ms"] = percentile(ms, 0.5);
    state.counters[name + "_p99_ms"] = percentile(ms, 0.99);
    state.counters[name + "_max_ms"] = percentile(ms, 1.0);
}

Level& sharedLevel() {
    static Level shared;  // one window for the whole program
    return shared;
}

// The fragment-shader runs of each measured frame when the floors were set: a frame that comes
// to shade more (a pre-pass, say) has them counted against it, not added to its floor.
double floorFragments(int index, bool scoped, double measured) {
    if (index == 2) return scoped ? 2.86e6 : 2.35e6;
    if (index == kBusiestLevel) return scoped ? 3.03e6 : 2.54e6;
    return measured;
}

// The trivial-shader frame at the frame's fragment count, timed as many times in the same
// window, and the render's median (the game's update left out: the floor only draws) over the
// floor's.
void floorBeside(benchmark::State& state, Level& level, int index, bool scoped, double fragments,
                 const std::vector<double>& renderMs) {
    GLint program = 0, vao = 0, fbo = 0, viewport[4] = {0, 0, 0, 0};
    GLfloat clear[4] = {0.f, 0.f, 0.f, 0.f};
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    GLint depthFunc = GL_LESS;
    GLboolean depthMask = GL_TRUE;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    const GLenum caps[] = {GL_DEPTH_TEST, GL_BLEND, GL_CULL_FACE, GL_SCISSOR_TEST};
    bool enabled[4];
    for (int i = 0; i < 4; ++i) enabled[i] = glIsEnabled(caps[i]);

    QuadFrame& trivial = trivialFrame();
    const double shaded = floorFragments(index, scoped, fragments);
    std::vector<double> ms;
    for (std::size_t i = 0; i < renderMs.size(); ++i) {
        const double start = level.backend->seconds();
        trivial.draw(shaded);
        level.backend->finish();
        ms.push_back((level.backend->seconds() - start) * 1000.0);
    }

    for (int i = 0; i < 4; ++i) (enabled[i] ? glEnable : glDisable)(caps[i]);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    glDepthFunc(GLenum(depthFunc));
    glDepthMask(depthMask);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(fbo));
    glBindVertexArray(GLuint(vao));
    glUseProgram(GLuint(program));

    // What the GL says it shaded of the floor: every fragment asked for, none dropped.
    double triangles = 0.0, ran = 0.0, passed = 0.0;
    level.queries->begin();
    trivial.draw(shaded);
    level.queries->end(triangles, ran, passed);

    const double floor = percentile(ms, 0.5);
    state.counters["floor_fragments"] = shaded;
    state.counters["floor_fragments_shaded"] = ran;
    spread(state, "floor", ms);
    state.counters["ratio_to_floor"] = floor > 0.0 ? percentile(renderMs, 0.5) / floor : 0.0;
}

/// `kind` names the pictures LONGSHOT_BENCH_SHOTS keeps.
void measure(benchmark::State& state, const std::string& kind) {
    const int index = int(state.range(0));
    const bool scoped = state.range(1) != 0;
    Level* level = &sharedLevel();
    if (!level->backend || !level->error.empty()) {
        state.SkipWithError(level->error.c_str());
        return;
    }
    level->enter(index);
    if (scoped) {
        engine::scriptedInput().press({640.f, 360.f});
        level->frames(120);  // the scope-in animation and zoom
    }
    std::vector<double> frameMs, renderMs, submitMs;
    for (auto _ : state) {
        const Level::Times t = level->frame();
        frameMs.push_back(t.frame);
        renderMs.push_back(t.render);
        submitMs.push_back(t.submit);
    }
    // What one frame asks of the GL, from one more frame drawn under the counters.
    double triangles = 0.0, fragments = 0.0, passed = 0.0;
    level->backend->pollEvents();
    level->rt.frame(kStep);
    gDrawCalls = 0;
    level->queries->begin();
    level->backend->draw();
    level->queries->end(triangles, fragments, passed);
    const long draws = gDrawCalls;
    level->backend->finish();
    const std::string wrong = level->wrongView(scoped);
    // LONGSHOT_BENCH_SHOTS=DIR keeps a picture of each measured frame, to look at.
    if (const char* dir = std::getenv("LONGSHOT_BENCH_SHOTS")) {
        std::string why;
        const std::string name =
            kind + "-level" + std::to_string(index) + (scoped ? "-scoped" : "-plain") + ".png";
        if (!level->backend->saveScreenshot(std::filesystem::path(dir) / name, why))
            std::fprintf(stderr, "bench_render: %s\n", why.c_str());
    }
    if (scoped) {
        engine::scriptedInput().release();
        level->frames(240);
    }
    if (!wrong.empty()) {
        state.SkipWithError(("the measured frame is not the one asked for: " + wrong).c_str());
        return;
    }
    state.SetLabel(level->backend->window().glDescription() + "; fragments are " +
                   level->queries->fragmentKind());
    state.counters["draw_calls"] = double(draws);
    state.counters["triangles"] = triangles;
    state.counters["fragments"] = fragments;
    state.counters["overdraw"] = fragments / (1280.0 * 720.0);
    state.counters["depth_passed"] = passed;
    spread(state, "frame", frameMs);
    spread(state, "render", renderMs);
    state.counters["submit_median_ms"] = percentile(submitMs, 0.5);
    state.counters["frames"] = double(frameMs.size());
    floorBeside(state, *level, index, scoped, fragments, renderMs);
}

// Arguments: the level's build index, then 0 for the plain frame or 1 for the scoped one.
void BM_LevelFrame(benchmark::State& state) {
    measure(state, "frame");
}
BENCHMARK(BM_LevelFrame)
    ->ArgNames({"level", "scoped"})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Args({kBusiestLevel, 0})
    ->Args({kBusiestLevel, 1})
    ->Iterations(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Level 2 once twenty bodies have fallen around its guard and come to rest: they stay until the
// level ends, so their cost is every later frame's.
void BM_RestingRagdolls(benchmark::State& state) {
    Level& level = sharedLevel();
    if (!level.backend || !level.error.empty()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    level.current = -1;
    level.enter(int(state.range(0)));
    engine::GameObject* guard = level.rt.findWithTag("Enemey");
    engine::GameObject* ragdoll =
        level.rt.service<engine::Content>()->prefab("prefabs/ragdoll_enemy");
    if (!guard || !ragdoll) {
        state.SkipWithError("no guard or no ragdoll");
        return;
    }
    const engine::Vec3 at = guard->transform().position();
    for (int i = 0; i < 20; ++i) {
        const engine::Vec3 p =
            at + engine::Vec3(-3.f + 1.5f * float(i % 5), 0.f, -1.5f + 1.5f * float(i / 5));
        engine::GameObject& body = level.rt.instantiate(*ragdoll, p, engine::Quat(1, 0, 0, 0));
        body.getComponent<engine::Ragdoll>()->push({0.f, 0.f, 1.5f});
    }
    level.frames(480);  // 4 s: fallen and at rest
    measure(state, "ragdolls");
    level.current = -1;  // the next bench loads the level afresh
}
BENCHMARK(BM_RestingRagdolls)
    ->ArgNames({"level", "scoped"})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Iterations(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What this GL does with fragments that fail the depth test: three screens of fragments shaded
// by a trivial or a costly shader, drawn so that every fragment passes (each screen nearer than
// the last), so that all but the first screen's fail (nearest first), or after a depth-only
// pass (only the nearest is shaded, where the depth is equal). ms_per_screen is the time over
// the screens of fragments rasterised.
void BM_DepthFailingFragments(benchmark::State& state) {
    Level& level = sharedLevel();
    if (!level.backend || !level.error.empty()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    const bool costly = state.range(0) != 0;
    const int order = int(state.range(1));
    QuadFrame& quads = costly ? costlyFrame() : trivialFrame();
    constexpr double kScreens = 3.0;
    const double fragments = kScreens * 1280.0 * 720.0;
    std::vector<double> ms;
    for (auto _ : state) {
        const double start = level.backend->seconds();
        quads.draw(fragments, order != 0, order == 2);
        level.backend->finish();
        ms.push_back((level.backend->seconds() - start) * 1000.0);
    }
    double triangles = 0.0, ran = 0.0, passed = 0.0;
    level.queries->begin();
    quads.draw(fragments, order != 0, order == 2);
    level.queries->end(triangles, ran, passed);
    spread(state, "draw", ms);
    const double rasterised = kScreens * (order == 2 ? 2.0 : 1.0);
    state.counters["ms_per_screen"] = percentile(ms, 0.5) / rasterised;
    state.counters["fragments"] = ran;
    state.counters["depth_passed"] = passed;
}
BENCHMARK(BM_DepthFailingFragments)
    ->ArgNames({"costly", "order"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// With no display at all, the same program again inside a virtual one.
void runUnderXvfbIfHeadless(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if ((display && *display) || std::getenv("LONGSHOT_BENCH_IN_XVFB")) return;
    setenv("LONGSHOT_BENCH_IN_XVFB", "1", 1);
    std::vector<std::string> args{"xvfb-run", "-a", "-s", "-screen 0 1280x720x24",
                                  std::filesystem::read_symlink("/proc/self/exe").string()};
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    std::vector<char*> raw;
    for (std::string& a : args) raw.push_back(a.data());
    raw.push_back(nullptr);
    execvp("xvfb-run", raw.data());
    // No xvfb-run: go on; the benchmarks report that there is no display.
}

}  // namespace

int main(int argc, char** argv) {
    runUnderXvfbIfHeadless(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
