#pragma once
#include <string>

#include "engine/content/Codecs.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

/// Name of a parameter type as content spells it ("float", "int", "bool", "trigger").
const char* toString(AnimatorParameterType type);

/// One declared animator parameter and its starting value, authored as
/// { "name": "isShooting", "type": "bool", "default": true } ("default" may be left out).
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    /// Starting value of a float parameter.
    float number = 0.f;
    /// Starting value of an int parameter.
    int integer = 0;
    /// Starting value of a bool or trigger parameter.
    bool flag = false;
};

template <>
struct Codec<AnimatorParameter> {
    static std::string name() { return "animator parameter"; }
    static void read(AnimatorParameter& v, const nlohmann::json& j, FieldReader& r);
    static void copy(AnimatorParameter& d, const AnimatorParameter& s, const RefRemap&) { d = s; }
    static bool isSet(const AnimatorParameter& v) { return !v.name.empty(); }
    static nlohmann::json value(const AnimatorParameter& v);
};

}  // namespace engine
