#include "engine/backend/detail/Shaders.h"

namespace engine {

namespace {

const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProj * world;
}
)";

const char* kLitFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uEye;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float sun = max(dot(n, -uSunDirection), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 lit = uColor.rgb * (ambient + uSunColor * sun * 0.75);
    float d = distance(vWorld, uEye) * uFogDensity;
    float clear = exp(-d * d);
    fragColor = vec4(mix(uFogColor, lit, clear), uColor.a);
}
)";

const char* kUnlitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uEye;
out vec2 vUv;
out vec4 vColor;
out float vDistance;
void main() {
    vUv = aUv;
    vColor = aColor;
    vDistance = distance(aPosition, uEye);
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* kUnlitFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in float vDistance;
uniform sampler2D uTexture;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    float d = vDistance * uFogDensity;
    fragColor = vec4(mix(uFogColor, c.rgb, exp(-d * d)), c.a);
}
)";

// One triangle that covers the screen; the fragment finds its view ray.
const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uEye;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uEye);
    vec3 sky = dir.y >= 0.0 ? mix(uHorizon, uZenith, pow(dir.y, 0.6))
                            : mix(uHorizon, uGround, min(1.0, -dir.y * 6.0));
    float sun = max(dot(dir, -uSunDirection), 0.0);
    sky += uSunColor * (pow(sun, 600.0) * 0.8 + pow(sun, 12.0) * 0.15);
    fragColor = vec4(sky, 1.0);
}
)";

GLint at(const gl::Program& p, const char* name) {
    return glGetUniformLocation(p.id(), name);
}

}  // namespace

std::unique_ptr<Shaders> Shaders::create(std::string& error) {
    auto s = std::make_unique<Shaders>();
    s->lit.program = gl::makeProgram(kLitVertex, kLitFragment, error);
    if (!s->lit.program) return nullptr;
    s->unlit.program = gl::makeProgram(kUnlitVertex, kUnlitFragment, error);
    if (!s->unlit.program) return nullptr;
    s->sky.program = gl::makeProgram(kSkyVertex, kSkyFragment, error);
    if (!s->sky.program) return nullptr;

    auto& l = s->lit;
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

    auto& u = s->unlit;
    u.viewProj = at(u.program, "uViewProj");
    u.eye = at(u.program, "uEye");
    u.fogColor = at(u.program, "uFogColor");
    u.fogDensity = at(u.program, "uFogDensity");
    u.texture = at(u.program, "uTexture");

    auto& k = s->sky;
    k.inverseViewProj = at(k.program, "uInverseViewProj");
    k.eye = at(k.program, "uEye");
    k.zenith = at(k.program, "uZenith");
    k.horizon = at(k.program, "uHorizon");
    k.ground = at(k.program, "uGround");
    k.sunDirection = at(k.program, "uSunDirection");
    k.sunColor = at(k.program, "uSunColor");
    return s;
}

}  // namespace engine
