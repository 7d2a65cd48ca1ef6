#pragma once
// Which colliders an overlap query reports. Every option off reports every layer, triggers included.
#include <cstdint>

namespace engine {

struct ContactFilter2D {
    bool useLayerMask = false;
    std::uint32_t layerMask = ~0u;
    bool ignoreTriggers = false;
    /// With useDepth, only objects whose z position lies in [minDepth, maxDepth].
    bool useDepth = false;
    float minDepth = 0, maxDepth = 0;

    static ContactFilter2D NoFilter() { return {}; }
    ContactFilter2D& SetLayerMask(std::uint32_t mask) {
        useLayerMask = true;
        layerMask = mask;
        return *this;
    }
    ContactFilter2D& SetDepth(float minZ, float maxZ) {
        useDepth = true;
        minDepth = minZ;
        maxDepth = maxZ;
        return *this;
    }
};

}  // namespace engine
