/*
 * Draws the mesh held by the object's MeshFilter, looking the filter up when needed and keeping a
 * reference to it between draws.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"

namespace engine {

const MeshFilter* MeshRenderer::filter() const {
    const MeshFilter* filter = m_filter.Get();
    // The kept reference counts only while its filter sits on this same object; otherwise it is
    // looked up again, so an object without a filter repeats the search at each draw.
    if (filter == nullptr || filter->GetObject() != GetObject()) {
        m_filter = GetComponent<MeshFilter>();
        filter = m_filter.Get();
    }
    return filter;
}

void MeshRenderer::Draw(RenderContext& context) const {
    const MeshFilter* meshFilter = filter();
    if (meshFilter == nullptr || !meshFilter->mesh()) return;
    const MeshData& mesh = *meshFilter->mesh();
    const Texture* texture = sharedMaterial() ? sharedMaterial()->texture().get() : nullptr;
    context.DrawTriangles(mesh.vertices, mesh.uvs, mesh.indices, transform()->localToWorld(), Tint(),
                          texture);
}

}  // namespace engine
