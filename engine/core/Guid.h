#pragma once
#include <string>

namespace engine {

class Random;

/// A new random identifier in the 36-character form "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".
std::string newGuid(Random& source);

}  // namespace engine
