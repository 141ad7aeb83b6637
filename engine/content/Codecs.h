/*
 * Gives each field type a Codec specialisation with the same five static functions, so generic
 * code can name, read, copy, test and print a value without knowing its type. Reading takes JSON
 * and a FieldReader, which collects errors with their place and looks up references and assets. A
 * failed read of a scalar or vector leaves the field as it was. Copying passes object handles
 * through a RefRemap, and the array codec hands each element to the codec of its element type.
 */
#pragma once
// How each field value type is read from JSON, copied by instantiate and checked as required.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Event.h"
#include "engine/core/Trace.h"
#include "engine/math/Math.h"

namespace engine {

// Declared but never defined, so a field whose type has no specialisation fails to compile. Enable
// is the slot through which the integer and floating-point versions select themselves.
template <class V, class Enable = void>
struct Codec;

/// `j` as an integer of type `V` when it is one and fits, without wrapping.
template <class V>
std::optional<V> fittingInteger(const nlohmann::json& j) {
    // Unsigned numbers are handled first, because one above the int64_t maximum would turn
    // negative if fetched as signed. For an int8_t, 200 exceeds 127 and gives nullopt, while 100
    // passes.
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<V>::max())) return std::nullopt;
        return V(u);
    }
    // A number written with a fraction or exponent is a float to the parser, so 3.0 is refused
    // although it is whole.
    if (!j.is_number_integer()) return std::nullopt;
    const auto i = j.get<std::int64_t>();
    if constexpr (std::is_signed_v<V>) {
        if (i < std::int64_t(std::numeric_limits<V>::min()) ||
            i > std::int64_t(std::numeric_limits<V>::max()))
            return std::nullopt;
    } else {
        // The sign must be tested before the cast: for a uint64_t field, -1 would become exactly
        // the maximum and pass the second test.
        if (i < 0 || std::uint64_t(i) > std::uint64_t(std::numeric_limits<V>::max()))
            return std::nullopt;
    }
    return V(i);
}

/// `j` as a finite number of type `V` when it is a number within that type's range.
template <class V>
std::optional<V> fittingNumber(const nlohmann::json& j) {
    if (!j.is_number()) return std::nullopt;
    const double d = j.get<double>();
    // The range is tested as a double before narrowing, since converting an out-of-range double to
    // float is undefined. 1e39 is above the float maximum of about 3.4e38 and gives nullopt.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<V>::max()))
        return std::nullopt;
    return V(d);
}

template <>
struct Codec<bool> {
    static std::string name() { return "boolean"; }
    // No conversion is attempted: 0, 1 and "true" are errors and leave v unchanged.
    static void read(bool& v, const nlohmann::json& j, FieldReader& r) {
        if (j.is_boolean())
            v = j.get<bool>();
        else
            r.error("expected a boolean");
    }
    static void copy(bool& d, const bool& s, const RefRemap&) { d = s; }
    // False is as valid a value as true, so this test cannot tell a written false from a default
    // one. The number and vector codecs answer the same way.
    static bool isSet(const bool&) { return true; }
    static nlohmann::json value(const bool& v) { return v; }
};

// bool is an integral type too but has its own codec above. Character types land here, so a char
// field is written as a number.
template <class V>
struct Codec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    static std::string name() { return "integer"; }
    static void read(V& v, const nlohmann::json& j, FieldReader& r) {
        // The range goes into the message when the input is an integer that does not fit: 300 for
        // a uint8_t reports "from 0 to 255", while 1.5 or a text gets the shorter message.
        if (auto n = fittingInteger<V>(j))
            v = *n;
        else if (j.is_number_integer())
            r.error("expected an integer from " + std::to_string(std::numeric_limits<V>::min()) +
                    " to " + std::to_string(std::numeric_limits<V>::max()));
        else
            r.error("expected an integer");
    }
    static void copy(V& d, const V& s, const RefRemap&) { d = s; }
    static nlohmann::json value(const V& v) { return v; }
    static bool isSet(const V&) { return true; }
};

template <class V>
struct Codec<V, std::enable_if_t<std::is_floating_point_v<V>>> {
    static std::string name() { return "number"; }
    static void read(V& v, const nlohmann::json& j, FieldReader& r) {
        // A number can fail for a float by being too large, but for a double only by not being
        // finite, hence the separate messages.
        if (auto n = fittingNumber<V>(j))
            v = *n;
        else
            r.error(!j.is_number()             ? "expected a number"
                    : std::is_same_v<V, float> ? "expected a number within the range of a float"
                                               : "expected a finite number");
    }
    static void copy(V& d, const V& s, const RefRemap&) { d = s; }
    static nlohmann::json value(const V& v) {
        if constexpr (std::is_same_v<V, float>)
            return traceNumber(v);
        else
            return v;
    }
    static bool isSet(const V&) { return true; }
};

template <>
struct Codec<std::string> {
    static std::string name() { return "text"; }
    static void read(std::string& v, const nlohmann::json& j, FieldReader& r) {
        if (j.is_string())
            v = j.get<std::string>();
        else
            r.error("expected a text");
    }
    static void copy(std::string& d, const std::string& s, const RefRemap&) { d = s; }
    // An empty text counts as not set, so writing "" does not satisfy a required field.
    static bool isSet(const std::string& v) { return !v.empty(); }
    static nlohmann::json value(const std::string& v) { return v; }
};

namespace detail {
// Reads minCount to N floats into out and returns whether all were good. Elements beyond the
// array's length keep what the caller put there. On a bad element the earlier ones are already
// written, so callers read into a local array and use it only on true.
template <int N>
bool readFloats(float* out, const nlohmann::json& j, FieldReader& r, int minCount = N) {
    if (!j.is_array() || int(j.size()) < minCount || int(j.size()) > N) {
        r.error(minCount == N ? "expected an array of " + std::to_string(N) + " numbers"
                              : "expected an array of " + std::to_string(minCount) + " to " +
                                    std::to_string(N) + " numbers");
        return false;
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        auto n = fittingNumber<float>(j[i]);
        if (!n) {
            // Adds the index to the error's place: in [1, "x", 3] the error points at element 1,
            // and reading stops there.
            ReaderScope s(r, std::to_string(i));
            r.error(j[i].is_number() ? "expected a number within the range of a float"
                                     : "expected a number");
            return false;
        }
        out[i] = *n;
    }
    return true;
}
}  // namespace detail

template <>
struct Codec<Vec2> {
    static std::string name() { return "vector of 2"; }
    static void read(Vec2& v, const nlohmann::json& j, FieldReader& r) {
        float f[2];
        if (detail::readFloats<2>(f, j, r)) v = {f[0], f[1]};
    }
    static void copy(Vec2& d, const Vec2& s, const RefRemap&) { d = s; }
    static bool isSet(const Vec2&) { return true; }
    static nlohmann::json value(const Vec2& v) { return {traceNumber(v.x), traceNumber(v.y)}; }
};

template <>
struct Codec<Vec3> {
    static std::string name() { return "vector of 3"; }
    static void read(Vec3& v, const nlohmann::json& j, FieldReader& r) {
        float f[3];
        if (detail::readFloats<3>(f, j, r)) v = {f[0], f[1], f[2]};
    }
    static void copy(Vec3& d, const Vec3& s, const RefRemap&) { d = s; }
    static bool isSet(const Vec3&) { return true; }
    static nlohmann::json value(const Vec3& v) {
        return {traceNumber(v.x), traceNumber(v.y), traceNumber(v.z)};
    }
};

/// Colours and 4-vectors: [r, g, b] (alpha 1) or [r, g, b, a].
template <>
struct Codec<Vec4> {
    static std::string name() { return "vector of 4"; }
    static void read(Vec4& v, const nlohmann::json& j, FieldReader& r) {
        // The preset 1 is the default alpha: [0.2, 0.4, 0.6] fills the first three and leaves it,
        // four numbers overwrite it, and two or five are refused.
        float f[4] = {0, 0, 0, 1};
        if (detail::readFloats<4>(f, j, r, 3)) v = {f[0], f[1], f[2], f[3]};
    }
    static void copy(Vec4& d, const Vec4& s, const RefRemap&) { d = s; }
    static bool isSet(const Vec4&) { return true; }
    static nlohmann::json value(const Vec4& v) {
        return {traceNumber(v.x), traceNumber(v.y), traceNumber(v.z), traceNumber(v.w)};
    }
};

/// Rotations are written as Euler degrees [pitch, yaw, roll].
template <>
struct Codec<Quat> {
    static std::string name() { return "rotation"; }
    static void read(Quat& v, const nlohmann::json& j, FieldReader& r) {
        float f[3];
        if (detail::readFloats<3>(f, j, r)) v = euler({f[0], f[1], f[2]});
    }
    static void copy(Quat& d, const Quat& s, const RefRemap&) { d = s; }
    static bool isSet(const Quat&) { return true; }
    // The angles may differ from the authored ones, because several Euler triples describe the
    // same rotation.
    static nlohmann::json value(const Quat& v) { return Codec<Vec3>::value(eulerAngles(v)); }
};

// Describes what a reference to T may point at: pick gets the T belonging to a game object, and
// accepts tests whether a given object is a T. A GameObject picks itself; for a component type,
// pick asks getComponent.
template <class T>
RefTarget refTargetFor() {
    RefTarget t;
    if constexpr (std::is_same_v<T, GameObject>) {
        t.typeName = "GameObject";
        t.pick = [](GameObject& o) -> Object* { return &o; };
        t.accepts = [](Object& o) { return dynamic_cast<GameObject*>(&o) != nullptr; };
    } else {
        t.typeName = typeid(T).name();
        t.pick = [](GameObject& o) -> Object* { return o.getComponent<T>(); };
        t.accepts = [](Object& o) { return dynamic_cast<T*>(&o) != nullptr; };
    }
    return t;
}

template <class T>
struct Codec<Ref<T>> {
    static std::string name() { return "reference"; }
    static void read(Ref<T>& v, const nlohmann::json& j, FieldReader& r) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        // The callback holds v by reference and may run after this function has returned, so the
        // field must stay at its address until references are resolved. The static_cast checks
        // nothing and needs an object that accepts would approve. An empty result means no error.
        r.reference(j, refTargetFor<T>(), [&v](Object& o) -> std::string {
            v = Ref<T>(static_cast<T*>(&o));
            return "";
        });
    }
    // The handle goes through m, which decides what the copy refers to; copying the Ref itself
    // would keep it on the source's target.
    static void copy(Ref<T>& d, const Ref<T>& s, const RefRemap& m) {
        d = Ref<T>::fromHandle(m(s.handle()));
    }
    static bool isSet(const Ref<T>& v) { return bool(v); }
    /// A component as created holds no reference yet.
    static nlohmann::json value(const Ref<T>&) { return nullptr; }
};

/// Shared read-only assets (clips, sprites): { "asset": "audio/shot" }.
template <class T>
struct Codec<std::shared_ptr<const T>> {
    static std::string name() { return "asset"; }
    static void read(std::shared_ptr<const T>& v, const nlohmann::json& j, FieldReader& r) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        // contains must come before the lookup, because operator[] on a const object with a
        // missing key is undefined. The size test refuses additional keys.
        if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string() || j.size() != 1) {
            r.error("expected { \"asset\": \"path\" }");
            return;
        }
        // The cast is unchecked and relies on the loader registered for typeid(T) having made a T.
        // A null asset leaves the field null.
        v = std::static_pointer_cast<const T>(r.asset(typeid(T), j["asset"].get<std::string>()));
    }
    static void copy(std::shared_ptr<const T>& d, const std::shared_ptr<const T>& s,
                     const RefRemap&) {
        // Shares the asset with the source; its contents are not duplicated.
        d = s;
    }
    static bool isSet(const std::shared_ptr<const T>& v) { return v != nullptr; }
    static nlohmann::json value(const std::shared_ptr<const T>&) { return nullptr; }
};

// V cannot be bool, because the proxies of std::vector<bool> do not bind to the bool& that its
// codec takes.
template <class V>
struct Codec<std::vector<V>> {
    static std::string name() { return "array of " + Codec<V>::name(); }
    static void read(std::vector<V>& v, const nlohmann::json& j, FieldReader& r) {
        if (!j.is_array()) {
            r.error("expected an array");
            return;
        }
        // Sized before reading, so deferred references can hold on to the elements.
        v.clear();
        v.resize(j.size());
        // A bad element does not stop the loop: [1, "x", 3] read as integers gives {1, 0, 3} and
        // one error at index 1.
        for (std::size_t i = 0; i < j.size(); ++i) {
            ReaderScope s(r, std::to_string(i));
            Codec<V>::read(v[i], j[i], r);
        }
    }
    static void copy(std::vector<V>& d, const std::vector<V>& s, const RefRemap& m) {
        // Clearing first gives each element a fresh default before its codec fills it. d and s
        // must be different vectors.
        d.clear();
        d.resize(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) Codec<V>::copy(d[i], s[i], m);
    }
    static bool isSet(const std::vector<V>& v) { return !v.empty(); }
    static nlohmann::json value(const std::vector<V>& v) {
        nlohmann::json out = nlohmann::json::array();
        for (const V& e : v) out.push_back(Codec<V>::value(e));
        return out;
    }
};

/// Authored bindings: [ { "target": { "ref": "Level#bulletcounter" }, "method": "nextlevel" } ].
template <>
struct Codec<Event> {
    static std::string name() { return "event bindings"; }
    static void read(Event& v, const nlohmann::json& j, FieldReader& r) {
        if (!j.is_array()) {
            r.error("expected an array of { \"target\": ..., \"method\": ... }");
            return;
        }
        v.authored.clear();
        // Sized once up front: the callbacks below keep references to these elements, which a
        // later resize would leave dangling.
        v.authored.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            ReaderScope s(r, std::to_string(i));
            const auto& b = j[i];
            if (!b.is_object() || !b.contains("target") || !b.contains("method") ||
                !b["method"].is_string() || b.size() != 2) {
                r.error("expected { \"target\": { \"ref\": ... }, \"method\": \"name\" }");
                // The refused entry stays in the list as a default AuthoredCall, so the indexes of
                // the others still match the file.
                continue;
            }
            AuthoredCall& call = v.authored[i];
            call.method = b["method"].get<std::string>();
            ReaderScope t(r, "target");
            // Without "#Type" the binding goes to the first component that has the method.
            RefTarget target = refTargetFor<Component>();
            // Falls back to the first component when none has the method, so the callback below
            // can name a type in its error. Null is returned only for an object without
            // components.
            target.pick = [method = call.method](GameObject& o) -> Object* {
                for (auto& c : o.components())
                    if (c->type().methods.count(method)) return c.get();
                return o.components().empty() ? nullptr : o.components().front().get();
            };
            r.reference(b["target"], target, [&call](Object& o) -> std::string {
                auto& c = static_cast<Component&>(o);
                // Checked again here because the fallback, or a reference naming a component type,
                // can yield a component without this method. The returned text is the error.
                if (c.type().methods.find(call.method) == c.type().methods.end())
                    return c.type().name + " has no method \"" + call.method + "\"";
                call.target = Ref<Component>(&c);
                return "";
            });
        }
    }
    static void copy(Event& d, const Event& s, const RefRemap& m) {
        d.authored = s.authored;
        // The copied calls still hold the source's handles, so each target is remapped like a
        // plain reference.
        for (auto& c : d.authored) c.target = Ref<Component>::fromHandle(m(c.target.handle()));
    }
    static bool isSet(const Event& v) { return !v.authored.empty(); }
    static nlohmann::json value(const Event&) { return nlohmann::json::array(); }
};

}  // namespace engine
