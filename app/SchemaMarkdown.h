#pragma once
#include <string>

#include "engine/core/ComponentType.h"

namespace app {

/// The Markdown reference of every component type of `registry`: each field with its type,
/// default, range and label, the operations buttons and host messages may call, and an example.
std::string schemaMarkdown(const engine::Registry& registry);

}  // namespace app
