/*
 * Keeps the registry of enabled renderers, sorts it for drawing and looks after each renderer's
 * material. m_registryIndex is the renderer's slot, or -1 outside the registry, and must change
 * together with it. Leaving shuffles the registry, so its own order means nothing and drawing goes
 * through Sorted.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"

namespace engine {
namespace {

std::uint64_t NextRendererIndex() {
    static std::uint64_t next = 1;
    return next++;
}

// Renderers between OnEnable and OnDisable; each knows its slot, so leaving is O(1).
std::vector<Renderer*>& Registry() {
    static std::vector<Renderer*> registry;
    return registry;
}

}  // namespace

Renderer::Renderer() : m_creationIndex(NextRendererIndex()) {
    SetTicking(false);
}

// The registry slot and material ownership are left at their defaults: the copy is unregistered
// until enabled, and copies the material before changing it through InstanceMaterial.
Renderer::Renderer(const Renderer& other)
    : Behaviour(other),
      m_material(other.m_material),
      m_sortingOrder(other.m_sortingOrder),
      m_creationIndex(NextRendererIndex()) {}

Renderer::~Renderer() {
    Unregister();
}

void Renderer::OnEnable() {
    // A second entry for the same renderer would draw it twice and break the slot bookkeeping.
    if (m_registryIndex >= 0) return;
    m_registryIndex = static_cast<int>(Registry().size());
    Registry().push_back(this);
}

void Renderer::OnDisable() {
    Unregister();
}
void Renderer::OnDestroy() {
    Unregister();
}

// Moves the last entry into the freed slot: removing A from A, B, C leaves C, B, with C's index
// now 0. Repeated calls return at once. The reset to -1 comes last because the renderer may itself
// be the last entry.
void Renderer::Unregister() {
    if (m_registryIndex < 0) return;
    auto& registry = Registry();
    Renderer* last = registry.back();
    registry[m_registryIndex] = last;
    last->m_registryIndex = m_registryIndex;
    registry.pop_back();
    m_registryIndex = -1;
}

std::vector<Renderer*> Renderer::Sorted() {
    std::vector<Renderer*> sorted;
    Sorted(sorted);
    return sorted;
}

void Renderer::Sorted(std::vector<Renderer*>& out) {
    struct Entry {
        Renderer* renderer;
        float z;
    };
    static std::vector<Entry> entries;  // kept: drawing sorts every frame
    entries.clear();
    for (Renderer* r : Registry()) {
        // An object destroyed this frame is gone by the time anyone looks at the picture.
        if (!r->IsActiveAndEnabled() || r->GetObject()->IsDestroying()) continue;
        entries.push_back({r, r->transform()->position().z});
    }
    // For example, order 0 at z 5 comes before order 0 at z 2, and both before order 1 at z 9.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.renderer->m_sortingOrder != b.renderer->m_sortingOrder) {
            return a.renderer->m_sortingOrder < b.renderer->m_sortingOrder;
        }
        if (a.z != b.z) return a.z > b.z;
        return a.renderer->m_creationIndex < b.renderer->m_creationIndex;
    });
    out.clear();
    for (const Entry& e : entries) out.push_back(e.renderer);
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    m_material = std::move(material);
    // A material handed in counts as shared, so the next InstanceMaterial copies it again.
    m_ownsMaterial = false;
}

Material& Renderer::InstanceMaterial() {
    if (!m_ownsMaterial) {
        m_material = m_material ? std::make_shared<Material>(*m_material) : std::make_shared<Material>();
        m_ownsMaterial = true;
    }
    return *m_material;
}

Color Renderer::Tint(Color own) const {
    const Color base = m_material ? m_material->Tint() : Color{};
    return {base.r * own.r, base.g * own.g, base.b * own.b, base.a * own.a};
}

}  // namespace engine
