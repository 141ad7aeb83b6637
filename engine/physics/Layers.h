#pragma once
#include <cstdint>

namespace engine {

/// One bit per layer (GameObject::layer() 0..31).
using LayerMask = std::uint32_t;

inline constexpr LayerMask kAllLayers = 0xffffffffu;
/// The layer that rays skip unless they ask for it by mask.
inline constexpr int kIgnoreRaycastLayer = 2;
/// Bodies on this layer (ragdoll parts) meet only solids that do not move by themselves
/// (static and kinematic ones) and each other: no trigger sees them and bullets pass through.
inline constexpr int kRagdollLayer = 9;
/// Every layer but the ignore-raycast one: what rays hit when no mask is given.
inline constexpr LayerMask kDefaultRaycastLayers = ~(LayerMask(1) << kIgnoreRaycastLayer);

/// True when `layer` is in `mask`; a layer outside 0..31 is only in the all-layers mask.
inline bool inLayerMask(int layer, LayerMask mask) {
    if (layer < 0 || layer > 31) return mask == kAllLayers;
    return (mask >> layer) & 1u;
}

}  // namespace engine
