#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Service.h"

namespace engine {

class Camera;

/// The enabled cameras of a runtime, kept as they are enabled so the renderer need not search.
class Cameras : public Service {
  public:
    /// `camera` became enabled and active.
    void add(const Camera& camera);
    /// `camera` stopped being enabled and active.
    void remove(const Camera& camera);
    /// The live cameras by depth, equal depths in the order they were enabled.
    std::vector<Camera*> byDepth() const;

  private:
    std::vector<Ref<Camera>> cameras_;
};

}  // namespace engine
