#pragma once
// The fields of the Collider base, for the schemas of the collider types.
#include <string>
#include <vector>

#include "engine/content/Schema.h"
#include "engine/physics/Collider.h"

namespace engine {

template <class T>
void Collider::describeBase(Schema<T>& s) {
    s.field("center", static_cast<Vec3 T::*>(&Collider::center_)).defaultValue(Vec3(0.f));
    s.field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger_)).defaultValue(false);
    s.check([](const T& c, std::vector<std::string>& problems) {
        if (auto p = c.sizeProblem(); !p.empty()) problems.push_back(std::move(p));
    });
}

}  // namespace engine
