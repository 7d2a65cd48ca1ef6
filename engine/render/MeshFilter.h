#pragma once
// Holds the mesh a MeshRenderer on the same object draws. The mesh is immutable and shared: copies
// of the object share it until one of them is given a new mesh.
#include <memory>

#include "engine/core/Component.h"
#include "engine/poly/PolygonMesh.h"

namespace engine {

class MeshFilter : public ComponentOf<MeshFilter, Component> {
public:
    MeshFilter() { SetTicking(false); }

    /// Null when no mesh has been set.
    const std::shared_ptr<const MeshData>& mesh() const { return m_mesh; }
    void SetMesh(std::shared_ptr<const MeshData> mesh) { m_mesh = std::move(mesh); }
    void SetMesh(MeshData mesh) { m_mesh = std::make_shared<const MeshData>(std::move(mesh)); }

private:
    std::shared_ptr<const MeshData> m_mesh;
};

}  // namespace engine
