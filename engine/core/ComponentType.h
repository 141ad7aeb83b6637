#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <utility>

#include "engine/core/Object.h"

namespace engine {

class Component;
class FieldReader;

/// Maps handles of an original subtree to the handles of its copy.
class RefRemap {
  public:
    void add(Handle from, Handle to) { map_[from] = to; }
    /// The copy of `h` when `h` is inside the copied subtree, else `h` itself.
    Handle operator()(Handle h) const {
        auto it = map_.find(h);
        return it == map_.end() ? h : it->second;
    }

  private:
    std::unordered_map<Handle, Handle> map_;
};

/// One authored field of a component type, type-erased.
class FieldInfo {
  public:
    explicit FieldInfo(std::string name) : name_(std::move(name)) {}
    virtual ~FieldInfo() = default;
    const std::string& name() const { return name_; }
    bool isRequired() const { return required_; }
    void setRequired() { required_ = true; }

    /// Authoring metadata: the setting's display label, its tooltip, and the header of the group
    /// this field opens (each empty when not given).
    const std::string& label() const { return label_; }
    const std::string& tooltip() const { return tooltip_; }
    const std::string& header() const { return header_; }
    void setLabel(std::string label) { label_ = std::move(label); }
    void setTooltip(std::string tooltip) { tooltip_ = std::move(tooltip); }
    void setHeader(std::string header) { header_ = std::move(header); }
    /// A field the code sets at run time: content may not give it, and listings leave it out.
    bool isHidden() const { return hidden_; }
    void setHidden() { hidden_ = true; }
    /// Reads the JSON value into the field of `c`; problems go to `reader`.
    virtual void read(Component& c, const nlohmann::json& value, FieldReader& reader) const = 0;
    /// Copies the field from `src` to `dst`, remapping references inside the copied subtree.
    virtual void copy(Component& dst, const Component& src, const RefRemap& remap) const = 0;
    /// Puts the field of `c` back to its declared default, if one was given.
    virtual void applyDefault(Component& c) const = 0;
    /// For required fields: whether `c` holds a value (a live reference, a non-empty text).
    virtual bool isSet(const Component& c) const = 0;
    /// Short name of the value type, for messages ("float", "reference to GameObject").
    virtual std::string typeName() const = 0;
    /// The field's value in `c` as content writes it (null for a reference or an asset).
    virtual nlohmann::json value(const Component& c) const = 0;
    /// The names an enumeration's values may be written as, in value order; else empty.
    virtual std::vector<std::string> valueNames() const { return {}; }
    /// The lowest and highest value content may give this number, when the type's check keeps
    /// it to a range.
    const std::optional<std::pair<double, double>>& range() const { return range_; }
    void setRange(double lowest, double highest) { range_ = {lowest, highest}; }

  private:
    std::string name_;
    bool required_ = false;
    bool hidden_ = false;
    std::string label_;
    std::string tooltip_;
    std::string header_;
    std::optional<std::pair<double, double>> range_;
};

/// An authoring attribute of a field (a display label, ...), applied to the field's metadata.
class FieldAttribute {
  public:
    virtual ~FieldAttribute() = default;
    /// Writes what this attribute says into `field`.
    virtual void applyTo(FieldInfo& field) const = 0;
};

/// Everything the runtime knows of a component type: how to make, copy and call it.
struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    int startPriority = 0;
    bool hasUpdate = false;
    bool hasFixedUpdate = false;
    bool hasLateUpdate = false;
    bool allowMultiple = true;
    std::vector<std::unique_ptr<FieldInfo>> fields;
    /// Operations reachable by name (delayed calls, authored button bindings).
    std::map<std::string, std::function<void(Component&)>, std::less<>> methods;
    /// Operations that the host may call with one text argument.
    std::map<std::string, std::function<void(Component&, const std::string&)>, std::less<>>
        messages;
    /// Content checks beyond single fields (a positive size, a known clip): each problem is one
    /// line of text. Run on every component a content file builds.
    std::function<void(const Component&, std::vector<std::string>& problems)> check;

    /// The field called `n`, or null.
    const FieldInfo* field(std::string_view n) const {
        for (auto& f : fields)
            if (f->name() == n) return f.get();
        return nullptr;
    }
};

/// Every component type of a runtime, by name and by C++ type.
class Registry {
  public:
    /// Adds a type; a second type with the same name is a programming error.
    ComponentType& add(std::unique_ptr<ComponentType> type);
    /// The type called `name`, or null.
    const ComponentType* find(std::string_view name) const;
    /// The type registered for the C++ type `t`, or null.
    const ComponentType* find(std::type_index t) const;
    /// Every registered type, by name.
    const std::map<std::string, std::unique_ptr<ComponentType>, std::less<>>& types() const {
        return byName_;
    }

  private:
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
    std::unordered_map<std::type_index, ComponentType*> byType_;
};

}  // namespace engine
