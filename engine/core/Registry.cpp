/*
 * Keeps component types in two maps: the one by name owns them, the one by C++ type only points
 * into it. A duplicate name throws before either map changes.
 */
#include "engine/core/ComponentType.h"

#include <stdexcept>

namespace engine {

ComponentType& Registry::add(std::unique_ptr<ComponentType> type) {
    if (byName_.count(type->name))
        throw std::logic_error("component type registered twice: " + type->name);
    // Taken before the move below empties `type`; the heap object itself stays put.
    ComponentType& ref = *type;
    byType_[ref.type] = &ref;
    byName_.emplace(ref.name, std::move(type));
    return ref;
}

const ComponentType* Registry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* Registry::find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

}  // namespace engine
