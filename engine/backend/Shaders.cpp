/*
 * Holds the GLSL for lit meshes, unlit geometry and the sky, and builds every variant of it.
 * Shaders::create puts a shared header and a few #define lines before each source, compiles the
 * variants, and then stores the uniform locations of each program. It needs a current GL context
 * and gives up at the first program that fails. Drawing code can ask sunShows whether the view
 * needs the sky variant with the sun or can use the cheaper one without it.
 */
#include "engine/backend/detail/Shaders.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// Compiled once per surface (SURFACE 0 plain, 1 facade, 2 ground, 3 glow) and per shape
// (FLAT 1 for meshes whose faces are flat, lit per face): a branch on a uniform would cost
// every pixel of the software rasteriser both sides.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform vec3 uScale;
out vec3 vWorld;
out vec3 vLocal;
#if FLAT
// Every face of a flat mesh has one normal, so its light is the same all over it.
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
flat out vec3 vNormal;
flat out vec3 vLight;
flat out vec3 vLocalNormal;
#if SURFACE == 1
// On a flat wall the storey-and-bay grid is linear across the face: the cell (x, y), the
// height up the wall and the distance across it from the middle.
out vec4 vFacade;
#endif
#else
out vec3 vNormal;
out vec3 vLocalNormal;
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vLocal = aPosition * uScale;
    vLocalNormal = aNormal;
#if FLAT
    vec3 n = normalize(uNormalMatrix * aNormal);
    vNormal = n;
    float sun = max(dot(n, -uSunDirection), 0.0);
    vLight = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5) + uSunColor * sun * 0.75;
#if SURFACE == 1
    float across = abs(aNormal.x) > 0.5 ? vLocal.z : vLocal.x;
    float up = vLocal.y + 0.5 * uScale.y;
    float width = abs(aNormal.x) > 0.5 ? uScale.z : uScale.x;
    float bay = width / max(1.0, floor(width / 2.4));
    vFacade = vec4((across + 0.5 * width) / bay, up / 3.0, up, across);
#endif
#else
    vNormal = uNormalMatrix * aNormal;
#endif
    gl_Position = uViewProj * world;
}
)";

// The facade tests run in order of priority: the coping comes first, so no window cuts into the
// top 0.35 units, and windows start above 3 units, which leaves the ground storey to the door. A
// wall 10 wide has floor(10 / 2.4) = 4 bays of 2.5; a point 1.25 right of the middle and 4.5 up
// lies at cell (2.5, 1.5), inside a pane. The normal goes into the hash so that walls facing
// different ways light different windows. Glow is added after the light, so it shows at night, but
// fog still covers it.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vLocal;
#if FLAT
flat in vec3 vNormal;
flat in vec3 vLight;
flat in vec3 vLocalNormal;
#if SURFACE == 1
in vec4 vFacade;
#endif
#else
in vec3 vNormal;
in vec3 vLocalNormal;
#endif
uniform vec3 uScale;
uniform float uWindowLights;
uniform vec4 uColor;
uniform vec3 uEye;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;
float hash(vec2 p) {
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x),
               mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y);
}
void main() {
#if FLAT
    vec3 n = vNormal;
    vec3 light = vLight;
#else
    vec3 n = normalize(vNormal);
    float sun = max(dot(n, -uSunDirection), 0.0);
    vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5) + uSunColor * sun * 0.75;
#endif
    vec3 albedo = uColor.rgb;
    vec3 glow = vec3(0.0);
#if SURFACE == 1
    // A building: storeys of 3 units, bays of 2.4; glass, a door in the middle bay, a coping.
    if (abs(vLocalNormal.y) < 0.5) {
#if FLAT
        vec2 cell = vFacade.xy;
        float up = vFacade.z;
        float across = vFacade.w;
#else
        float across = abs(vLocalNormal.x) > 0.5 ? vLocal.z : vLocal.x;
        float up = vLocal.y + 0.5 * uScale.y;
        float width = abs(vLocalNormal.x) > 0.5 ? uScale.z : uScale.x;
        float bays = max(1.0, floor(width / 2.4));
        float bay = width / bays;
        vec2 cell = vec2((across + 0.5 * width) / bay, up / 3.0);
#endif
        vec2 f = fract(cell);
        if (up > uScale.y - 0.35) {
            albedo = albedo * 1.35 + 0.05;
        } else if (up > 3.0 && f.x > 0.22 && f.x < 0.78 && f.y > 0.28 && f.y < 0.82) {
            vec2 id = floor(cell) + vLocalNormal.xz * 17.0;
            albedo = vec3(0.10, 0.13, 0.18);
            if (hash(id) < uWindowLights * 0.65) glow = vec3(1.0, 0.82, 0.48) * (0.6 + 0.4 * hash(id + 3.1));
        } else if (up < 2.2 && abs(across) < 0.55 && uScale.y > 2.5) {
            albedo = vec3(0.24, 0.15, 0.09);
        } else if (f.y < 0.04) {
            albedo *= 0.85;
        }
    }
#elif SURFACE == 2
    // Ground: mottled at two scales, with the joints of slabs two units across.
    vec2 p = vWorld.xz;
    float m = noise(p * 0.23) * 0.6 + noise(p * 1.9) * 0.4;
    albedo *= 0.78 + 0.36 * m;
    vec2 joint = abs(fract(p * 0.5) - 0.5);
    if (n.y > 0.5 && min(joint.x, joint.y) < 0.012) albedo *= 0.82;
#elif SURFACE == 3
    glow = uColor.rgb;
#endif
    vec3 lit = albedo * light + glow;
    // exp(-(distance * density)^2), without the square root of the distance.
    vec3 ray = vWorld - uEye;
    float clear = exp(-dot(ray, ray) * (uFogDensity * uFogDensity));
    fragColor = vec4(mix(uFogColor, lit, clear), uColor.a);
}
)";

// Compiled with FOG 1 for the world and FOG 0 for the interface, which has none; TEXTURE 0
// for plain colour, drawn where the texture would be the white one.
const char* kUnlitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
#if FOG
uniform vec3 uEye;
out float vDistance;
#endif
void main() {
    vUv = aUv;
    vColor = aColor;
#if FOG
    vDistance = distance(aPosition, uEye);
#endif
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// The fog follows the same curve as in the lit shader, so both kinds of geometry fade alike at
// equal distance: at density 0.01 and 100 units, exp(-1) leaves about 37% of the colour. Change
// the two together. Fog leaves alpha alone, so blending is not affected by distance.
const char* kUnlitFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
#if FOG
in float vDistance;
uniform vec3 uFogColor;
uniform float uFogDensity;
#endif
void main() {
#if TEXTURE
    vec4 c = texture(uTexture, vUv) * vColor;
#else
    vec4 c = vColor;
#endif
#if FOG
    float d = vDistance * uFogDensity;
    fragColor = vec4(mix(uFogColor, c.rgb, exp(-d * d)), c.a);
#else
    fragColor = c;
#endif
}
)";

// One triangle that covers the screen at the far plane, behind everything drawn before it.
// The view ray to a corner's far point, scaled by that point's w, is linear across the screen,
// so the corners carry it and each fragment only normalises.
const char* kSkyVertex = R"(uniform mat4 uInverseViewProj;
uniform vec3 uEye;
out vec3 vRay;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInverseViewProj * vec4(p, 1.0, 1.0);
    // far.xyz / far.w - eye, times |far.w|: the same direction without a division a pixel.
    vRay = (far.xyz - uEye * far.w) * sign(far.w);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Below the horizon the ground colour is reached at dir.y = -1/6, about 10 degrees down; above it,
// dir.y = 0.1 is already a quarter of the way to the zenith. The exponents add up as 512 + 64 + 16
// + 8 = 600 and 4 + 4 + 4 = 12. The floors keep the results near 1e-28 and 1e-24, well above the
// smallest normal float at about 1e-38. A wider or stronger glare also needs a lower
// kSunlessCosine, or sunShows would drop a sun that can be seen.
const char* kSkyFragment = R"(in vec3 vRay;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vRay);
    bool up = dir.y >= 0.0;
    vec3 sky = mix(uHorizon, up ? uZenith : uGround,
                   up ? pow(dir.y, 0.6) : min(1.0, -dir.y * 6.0));
#if SUN
    float sun = max(dot(dir, -uSunDirection), 0.0);
    // sun^600 and sun^12 by squaring, as a pow costs a logarithm and an exponential a pixel.
    // Far from the sun both are below what a colour byte shows; they are kept from
    // underflowing there, which would make every multiplication slow.
    float glare = max(sun, 0.01), disc = max(sun, 0.9);
    float g4 = glare * glare;
    g4 *= g4;
    float d8 = disc * disc;
    d8 *= d8;
    d8 *= d8;
    float d16 = d8 * d8, d64 = d16 * d16;
    d64 *= d64;
    float d512 = d64 * d64;
    d512 *= d512;
    d512 *= d512;
    sky += uSunColor * ((d512 * d64 * d16 * d8) * 0.8 + (g4 * g4 * g4) * 0.15);
#endif
    fragColor = vec4(sky, 1.0);
}
)";

// Gives -1 for a uniform the variant does not use, such as uWindowLights outside the facades. GL
// ignores values set at location -1, so a caller may set the same uniforms on every variant.
GLint at(const gl::Program& p, const char* name) {
    return glGetUniformLocation(p.id(), name);
}

}  // namespace

std::unique_ptr<Shaders> Shaders::create(std::string& error) {
    auto s = std::make_unique<Shaders>();
    for (std::size_t i = 0; i < s->lits.size(); ++i) {
        // The index is flat * kSurfaces + surface: with four surfaces, program 6 is flat ground.
        // Code that picks a program must count the same way. Both stages get the same defines,
        // because the variables passed between them change with SURFACE and FLAT and would not
        // link if they differed.
        const std::string head = std::string(gl::kShaderHeader) + "#define SURFACE " +
                                 std::to_string(i % kSurfaces) + "\n#define FLAT " +
                                 std::to_string(i / kSurfaces) + "\n";
        s->lits[i].program =
            gl::makeProgram((head + kLitVertex).c_str(), (head + kLitFragment).c_str(), error);
        if (!s->lits[i].program) return nullptr;
    }
    const std::pair<Unlit*, const char*> unlits[] = {
        {&s->unlit, "#define FOG 1\n#define TEXTURE 1\n"},
        {&s->screen, "#define FOG 0\n#define TEXTURE 1\n"},
        {&s->solid, "#define FOG 0\n#define TEXTURE 0\n"}};
    // The interface variants have no fog, so their uEye, uFogColor and uFogDensity come out as -1
    // below, and so does uTexture for solid.
    for (const auto& [u, defines] : unlits) {
        const std::string head = std::string(gl::kShaderHeader) + defines;
        u->program =
            gl::makeProgram((head + kUnlitVertex).c_str(), (head + kUnlitFragment).c_str(), error);
        if (!u->program) return nullptr;
    }
    for (auto [k, sun] :
         {std::pair{&s->sky, "#define SUN 1\n"}, {&s->sunlessSky, "#define SUN 0\n"}}) {
        // The sky sources start on the first line of their string, so the newline that ends the
        // define is what keeps it apart from the code.
        const std::string head = std::string(gl::kShaderHeader) + sun;
        k->program =
            gl::makeProgram((head + kSkyVertex).c_str(), (head + kSkyFragment).c_str(), error);
        if (!k->program) return nullptr;
    }

    // Locations belong to a single program, so each variant is looked up on its own even where the
    // names are the same. By now every program has been built.
    for (auto& l : s->lits) {
        l.model = at(l.program, "uModel");
        l.normalMatrix = at(l.program, "uNormalMatrix");
        l.viewProj = at(l.program, "uViewProj");
        l.color = at(l.program, "uColor");
        l.eye = at(l.program, "uEye");
        l.sunDirection = at(l.program, "uSunDirection");
        l.sunColor = at(l.program, "uSunColor");
        l.skyAmbient = at(l.program, "uSkyAmbient");
        l.groundAmbient = at(l.program, "uGroundAmbient");
        l.fogColor = at(l.program, "uFogColor");
        l.fogDensity = at(l.program, "uFogDensity");
        l.scale = at(l.program, "uScale");
        l.windowLights = at(l.program, "uWindowLights");
    }

    for (Unlit* u : {&s->unlit, &s->screen, &s->solid}) {
        u->viewProj = at(u->program, "uViewProj");
        u->eye = at(u->program, "uEye");
        u->fogColor = at(u->program, "uFogColor");
        u->fogDensity = at(u->program, "uFogDensity");
        u->texture = at(u->program, "uTexture");
    }

    for (Sky* k : {&s->sky, &s->sunlessSky}) {
        k->inverseViewProj = at(k->program, "uInverseViewProj");
        k->eye = at(k->program, "uEye");
        k->zenith = at(k->program, "uZenith");
        k->horizon = at(k->program, "uHorizon");
        k->ground = at(k->program, "uGround");
        k->sunDirection = at(k->program, "uSunDirection");
        k->sunColor = at(k->program, "uSunColor");
    }
    return s;
}

// Works in radians, with halfDiagonal the angle from the middle of the view to a corner. Both
// vectors must have unit length, as their dot product is taken for a cosine. sunDirection points
// away from the sun, hence the minus.
bool Shaders::sunShows(Vec3 forward, float halfDiagonal, Vec3 sunDirection) {
    // The nearest any ray comes to the sun is the angle to it from the middle of the view less
    // the angle to the corners.
    const float toSun = std::acos(std::clamp(glm::dot(forward, -sunDirection), -1.f, 1.f));
    // If the limit were 60 degrees, a sun 100 degrees from the middle would be dropped for a half
    // diagonal of 35, which leaves 65, and kept for one of 45, which leaves 55. Written as a
    // negated comparison, a NaN angle answers true, so the sun is drawn.
    return !(toSun - halfDiagonal > std::acos(kSunlessCosine));
}

}  // namespace engine
