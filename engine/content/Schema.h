#pragma once
// A component type describes itself once, next to its class:
//   static void describe(engine::Schema<Gun>& s) {
//       s.field("ScopeFOV", &Gun::ScopeFOV).defaultValue(15.f);
//       s.method("holdanim", &Gun::holdanim);
//   }
// and is registered with engine::registerComponent<Gun>(registry, "Gun").
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/content/Codecs.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"

namespace engine {

namespace detail {

template <class T, class V>
class MemberField final : public FieldInfo {
  public:
    MemberField(std::string name, V T::*member) : FieldInfo(std::move(name)), member_(member) {}

    void read(Component& c, const nlohmann::json& j, FieldReader& r) const override {
        ReaderScope s(r, name());
        if constexpr (std::is_enum_v<V>) {
            readEnum(static_cast<T&>(c).*member_, j, r);
        } else {
            Codec<V>::read(static_cast<T&>(c).*member_, j, r);
        }
    }
    void copy(Component& dst, const Component& src, const RefRemap& m) const override {
        if constexpr (std::is_enum_v<V>)
            static_cast<T&>(dst).*member_ = static_cast<const T&>(src).*member_;
        else
            Codec<V>::copy(static_cast<T&>(dst).*member_, static_cast<const T&>(src).*member_, m);
    }
    void applyDefault(Component& c) const override {
        if (default_) static_cast<T&>(c).*member_ = *default_;
    }
    bool isSet(const Component& c) const override {
        if constexpr (std::is_enum_v<V>)
            return true;
        else
            return Codec<V>::isSet(static_cast<const T&>(c).*member_);
    }
    nlohmann::json value(const Component& c) const override {
        const V& v = static_cast<const T&>(c).*member_;
        if constexpr (std::is_enum_v<V>) {
            const auto i = std::size_t(static_cast<std::underlying_type_t<V>>(v));
            if (i < names_.size()) return names_[i];
            return static_cast<std::underlying_type_t<V>>(v);
        } else {
            return Codec<V>::value(v);
        }
    }
    std::vector<std::string> valueNames() const override { return names_; }
    std::string typeName() const override {
        if constexpr (std::is_enum_v<V>)
            return "enumeration";
        else
            return Codec<V>::name();
    }

    std::optional<V> default_;
    std::vector<std::string> names_;  // enumeration names, index = value

  private:
    void readEnum(V& v, const nlohmann::json& j, FieldReader& r) const {
        using U = std::underlying_type_t<V>;
        if (j.is_number_integer()) {
            const auto n = fittingInteger<U>(j);
            if (!n || (!names_.empty() && (*n < 0 || std::size_t(*n) >= names_.size())))
                r.error(names_.empty()
                            ? "expected an integer"
                            : "expected a value from 0 to " + std::to_string(names_.size() - 1));
            else
                v = static_cast<V>(*n);
            return;
        }
        if (j.is_string() && !names_.empty()) {
            for (std::size_t i = 0; i < names_.size(); ++i)
                if (names_[i] == j.get<std::string>()) {
                    v = static_cast<V>(static_cast<U>(i));
                    return;
                }
        }
        std::string list;
        for (auto& n : names_) list += (list.empty() ? "" : ", ") + n;
        r.error(names_.empty() ? "expected an integer" : "expected one of " + list);
    }

    V T::*member_;
};

}  // namespace detail

/// Options of one declared field.
template <class T, class V>
class FieldBuilder {
  public:
    explicit FieldBuilder(detail::MemberField<T, V>& f) : f_(f) {}
    /// Value given to the field when a component is created.
    FieldBuilder& defaultValue(V v) {
        f_.default_ = std::move(v);
        return *this;
    }
    /// Content must give this field (a live reference, a non-empty value).
    FieldBuilder& required() {
        f_.setRequired();
        return *this;
    }
    /// The label the authoring tools show for this setting.
    FieldBuilder& label(std::string text) {
        f_.setLabel(std::move(text));
        return *this;
    }
    /// Applies an authoring attribute (a label attribute, ...).
    FieldBuilder& attribute(const FieldAttribute& a) {
        a.applyTo(f_);
        return *this;
    }
    /// The hint the authoring tools show over this setting.
    FieldBuilder& tooltip(std::string text) {
        f_.setTooltip(std::move(text));
        return *this;
    }
    /// Opens a group of settings under `text`, starting with this one.
    FieldBuilder& header(std::string text) {
        f_.setHeader(std::move(text));
        return *this;
    }
    /// Kept from authoring: the code sets it at run time, content may not.
    FieldBuilder& hidden() {
        f_.setHidden();
        return *this;
    }
    /// The range the type's check keeps this number to, for the reference of components.
    FieldBuilder& range(double lowest, double highest) {
        static_assert(std::is_arithmetic_v<V>, "range() is for number fields");
        f_.setRange(lowest, highest);
        return *this;
    }
    /// Names of an enumeration's values, in value order; content may write either.
    FieldBuilder& names(std::vector<std::string> n) {
        static_assert(std::is_enum_v<V>, "names() is for enumeration fields");
        f_.names_ = std::move(n);
        return *this;
    }

  private:
    detail::MemberField<T, V>& f_;
};

/// The description of component type `T`: its fields, named methods and host messages.
template <class T>
class Schema {
  public:
    explicit Schema(ComponentType& type) : type_(type) {}

    /// An authored field backed by `member`.
    template <class V>
    FieldBuilder<T, V> field(std::string name, V T::*member) {
        auto f = std::make_unique<detail::MemberField<T, V>>(std::move(name), member);
        auto& ref = *f;
        type_.fields.push_back(std::move(f));
        return FieldBuilder<T, V>(ref);
    }
    /// An operation callable by name (delayed calls, authored bindings).
    void method(std::string name, void (T::*fn)()) {
        type_.methods[std::move(name)] = [fn](Component& c) { (static_cast<T&>(c).*fn)(); };
    }
    /// An operation the host may call with one text argument.
    void message(std::string name, void (T::*fn)(const std::string&)) {
        type_.messages[std::move(name)] = [fn](Component& c, const std::string& arg) {
            (static_cast<T&>(c).*fn)(arg);
        };
    }
    void message(std::string name, void (T::*fn)(std::string)) {
        type_.messages[std::move(name)] = [fn](Component& c, const std::string& arg) {
            (static_cast<T&>(c).*fn)(arg);
        };
    }
    /// A content check of the whole component; `fn` appends one line per problem.
    void check(std::function<void(const T&, std::vector<std::string>&)> fn) {
        type_.check = [fn = std::move(fn)](const Component& c, std::vector<std::string>& problems) {
            fn(static_cast<const T&>(c), problems);
        };
    }
    /// Start steps of lower priorities run first (default 0).
    void startPriority(int p) { type_.startPriority = p; }
    /// At most one component of this type per object (the loader reports a second).
    void disallowMultiple() { type_.allowMultiple = false; }

  private:
    ComponentType& type_;
};

namespace detail {
template <class T, class M>
constexpr bool declares = !std::is_same_v<M, void (Component::*)()>;
}  // namespace detail

/// Registers `T` under `name`, described by `T::describe(Schema<T>&)` when it has one.
template <class T>
ComponentType& registerComponent(Registry& registry, std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    auto type = std::make_unique<ComponentType>();
    ComponentType* raw = type.get();
    type->name = std::move(name);
    type->type = typeid(T);
    type->hasUpdate = detail::declares<T, decltype(&T::update)>;
    type->hasFixedUpdate = detail::declares<T, decltype(&T::fixedUpdate)>;
    type->hasLateUpdate = detail::declares<T, decltype(&T::lateUpdate)>;
    type->create = [raw]() -> std::unique_ptr<Component> {
        auto c = std::make_unique<T>();
        for (auto& f : raw->fields) f->applyDefault(*c);
        return c;
    };
    if constexpr (requires(Schema<T> & s) { T::describe(s); }) {
        Schema<T> s(*type);
        T::describe(s);
    }
    return registry.add(std::move(type));
}

}  // namespace engine
