#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// `text` made safe for one line of a terminal: valid UTF-8 is kept, control characters and
/// bytes that are not UTF-8 are written as \xNN, and anything past `maxBytes` of the input
/// becomes "...".
std::string printable(std::string_view text, std::size_t maxBytes = 160);

}  // namespace engine
