#pragma once
#include <array>
#include <memory>
#include <string>

#include "engine/backend/detail/Gl.h"
#include "engine/math/Math.h"

namespace engine {

/// The scene's light and air, shared by every camera.
struct Atmosphere {
    /// Direction the sunlight travels (unit).
    Vec3 sunDirection = glm::normalize(Vec3(0.35f, -0.8f, 0.45f));
    Vec3 sunColor{1.0f, 0.95f, 0.85f};
    /// Ambient light from above and from below.
    Vec3 skyAmbient{0.42f, 0.46f, 0.52f};
    Vec3 groundAmbient{0.26f, 0.24f, 0.22f};
    /// The sky's colours straight up, at the horizon and below it.
    Vec3 zenith{0.30f, 0.50f, 0.80f};
    Vec3 horizon{0.76f, 0.83f, 0.90f};
    Vec3 ground{0.40f, 0.40f, 0.38f};
    /// Exponential-squared fog: visibility falls to 1/e at 1/density units.
    float fogDensity = 0.008f;
    /// Share of facade windows that shine (night), 0 to 1.
    float windowLights = 0.f;
};

/// The compiled programs of the renderer and where their inputs are.
struct Shaders {
    struct Lit {
        gl::Program program;
        GLint model, normalMatrix, viewProj, color, eye, sunDirection, sunColor, skyAmbient,
            groundAmbient, fogColor, fogDensity, scale, windowLights;
    };
    static constexpr std::size_t kSurfaces = 4;
    /// One lit program per mesh surface, in the order of `MeshSurface`, for curved meshes
    /// and then for flat ones (lit per face); see `litIndex`.
    std::array<Lit, 2 * kSurfaces> lits;
    /// Where the program of `surface` (a `MeshSurface`) for flat or curved meshes is.
    static std::size_t litIndex(int surface, bool flat) {
        return std::size_t(surface) + (flat ? kSurfaces : 0);
    }
    struct Unlit {
        gl::Program program;
        GLint viewProj, eye, fogColor, fogDensity, texture;  // -1 where the program has none
    };
    /// Textured, coloured triangles in the world, with fog.
    Unlit unlit;
    /// The same on the screen (the interface and the depth of what it hides), without fog.
    Unlit screen;
    /// Plain coloured triangles on the screen: the screen program with a white texture.
    Unlit solid;
    struct Sky {
        gl::Program program;
        GLint inverseViewProj, eye, zenith, horizon, ground, sunDirection, sunColor;
    };
    /// The sky with the sun's disc and glare, and without them for a view that nowhere comes
    /// near enough the sun for them to show.
    Sky sky, sunlessSky;
    /// Largest cosine between a view ray and the sun at which the sun adds to the sky less than
    /// a thousandth of a colour step.
    static constexpr float kSunlessCosine = 0.4f;
    /// Whether any ray of a view looking along `forward` (unit), out to `halfDiagonal` radians
    /// at its corners, comes near enough the sunlight travelling along `sunDirection` (unit)
    /// for the sun to show in the sky.
    static bool sunShows(Vec3 forward, float halfDiagonal, Vec3 sunDirection);

    /// Compiles every program; null with `error` set when one fails.
    static std::unique_ptr<Shaders> create(std::string& error);
};

}  // namespace engine
