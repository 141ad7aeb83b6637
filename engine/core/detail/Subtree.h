#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine::detail {

/// `root` and its descendants, parents before children.
template <class Node>
void collectSubtree(Node& root, std::vector<Node*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform().children())
        collectSubtree<Node>(child->gameObject(), out);
}

}  // namespace engine::detail
