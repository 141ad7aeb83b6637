#pragma once
// Inside the content loader: a fast first reading of JSON text. Not for use outside engine/content.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine::detail {

/// The document `text` holds, read by RapidJSON into the same values nlohmann's parser makes;
/// nothing when the text is not plain well-formed JSON nested at most `depthLimit` deep (or is
/// anything nlohmann might read otherwise): that parser then decides and says what is wrong.
std::optional<nlohmann::json> quickParse(const std::string& text, int depthLimit);

}  // namespace engine::detail
