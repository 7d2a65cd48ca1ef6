#pragma once
// Base of everything drawn in the world. An enabled renderer on an active object is in the
// registry the render system draws from; drawing order is sortingOrder (lower first), then world z
// (larger z is further away and drawn first), then creation order (older first). A copy made by
// Instantiate is a new renderer: it shares the material and draws after its original.
// A new kind derives as `class Sprite : public ComponentOf<Sprite, Renderer>` and implements Draw;
// renderers get no per-frame hooks unless they ask with SetTicking(true).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Material;
class RenderContext;

class Renderer : public Behaviour {
public:
    Renderer();
    Renderer(const Renderer& other);
    ~Renderer() override;

    /// Enabled renderers on active objects, in drawing order.
    static std::vector<Renderer*> Sorted();
    /// The same into the caller's list, whose storage is reused.
    static void Sorted(std::vector<Renderer*>& out);

    const std::shared_ptr<Material>& sharedMaterial() const { return m_material; }
    /// Switches the look; the material stays shared with whoever else uses it.
    void SetMaterial(std::shared_ptr<Material> material);
    /// A material of this renderer's own, copied from the shared one on first use (white when none),
    /// so a change to it shows on this renderer only.
    Material& InstanceMaterial();

    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    std::uint64_t creationIndex() const { return m_creationIndex; }

    /// Issues this renderer's triangles for one camera.
    virtual void Draw(RenderContext& context) const = 0;

protected:
    /// The material's tint times the renderer's own colour (white without a material).
    Color Tint(Color own = {}) const;

private:
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;
    void Unregister();

    std::shared_ptr<Material> m_material;
    bool m_ownsMaterial = false;
    int m_sortingOrder = 0;
    std::uint64_t m_creationIndex;
    int m_registryIndex = -1;
};

}  // namespace engine
