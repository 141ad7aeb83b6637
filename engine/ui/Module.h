#pragma once

namespace engine {

class Runtime;

/// Registers the user-interface components (Canvas, RectTransform, Image, Text, Button,
/// Scrollbar), sprite assets and the `EventSystem` service, and lets scripted clicks find
/// buttons. Needs `installInput` first.
void installUi(Runtime& runtime);

}  // namespace engine
