/*
 * Converts an animator parameter to and from its JSON form, with the type deciding which field
 * holds the default. Reading reports problems through the `FieldReader` and carries on where it
 * can, so one pass may report several. An unknown type ends it early, because the default can't be
 * checked without one.
 */
#include "engine/media/AnimatorParameter.h"

#include <cmath>

namespace engine {

namespace {
// The order must match the enum: the enum value indexes this table when writing, and the matching
// index is cast back when reading.
constexpr const char* kTypeNames[] = {"float", "int", "bool", "trigger"};
}  // namespace

const char* toString(AnimatorParameterType type) {
    return kTypeNames[int(type)];
}

nlohmann::json Codec<AnimatorParameter>::value(const AnimatorParameter& v) {
    nlohmann::json out{{"name", v.name}, {"type", toString(v.type)}};
    switch (v.type) {
        case AnimatorParameterType::Float:
            out["default"] = traceNumber(v.number);
            break;
        case AnimatorParameterType::Int:
            out["default"] = v.integer;
            break;
        // Bool and trigger share `flag`.
        default:
            out["default"] = v.flag;
    }
    return out;
}

void Codec<AnimatorParameter>::read(AnimatorParameter& v, const nlohmann::json& j, FieldReader& r) {
    if (!j.is_object()) {
        r.error(
            "expected { \"name\": ..., \"type\": \"float|int|bool|trigger\", \"default\": ... }");
        return;
    }
    // Resets everything first, so a key that is left out or rejected leaves its initial value
    // rather than an earlier one.
    v = {};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "name" && it.key() != "type" && it.key() != "default") {
            ReaderScope s(r, it.key());
            r.error("unknown key; expected name, type or default");
        }
    {
        ReaderScope s(r, "name");
        if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
            r.error("expected the parameter's name");
        else
            v.name = j["name"].get<std::string>();
    }
    {
        ReaderScope s(r, "type");
        bool known = false;
        if (j.contains("type") && j["type"].is_string())
            for (int i = 0; i < 4; ++i)
                if (j["type"].get<std::string>() == kTypeNames[i]) {
                    v.type = AnimatorParameterType(i);
                    known = true;
                }
        if (!known) {
            r.error("expected one of float, int, bool, trigger");
            return;
        }
    }
    if (!j.contains("default")) return;
    ReaderScope s(r, "default");
    const nlohmann::json& d = j["default"];
    switch (v.type) {
        case AnimatorParameterType::Float:
            if (d.is_number())
                v.number = d.get<float>();
            else
                r.error("expected a number");
            break;
        case AnimatorParameterType::Int:
            // A literal such as 3.0 is refused here because it parses as a floating-point number,
            // whereas a float parameter accepts both 3 and 3.0.
            if (d.is_number_integer())
                v.integer = d.get<int>();
            else
                r.error("expected an integer");
            break;
        case AnimatorParameterType::Bool:
        case AnimatorParameterType::Trigger:
            if (d.is_boolean())
                v.flag = d.get<bool>();
            else
                r.error("expected a boolean");
            break;
    }
}

}  // namespace engine
