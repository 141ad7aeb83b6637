#pragma once
#include <string>
#include <vector>

#include "engine/ui/HostOverlay.h"

namespace app {

/// The shapes a watched run draws over the game on a screen of `screen` pixels: the problems
/// of the last save in a panel along the top, else (with `notice`) "已重新加载" in the top right.
std::vector<engine::OverlayShape> watchOverlay(const std::vector<std::string>& problems,
                                               bool notice, engine::Vec2 screen);

}  // namespace app
