#pragma once

namespace engine {

class Component;
class Runtime;

/// Whether `a` comes before `b` in hierarchy order, the order of `findObjectsOfType`: roots in
/// order, each object before its children, components in their object's order.
bool precedesInHierarchy(const Runtime& runtime, const Component& a, const Component& b);

}  // namespace engine
