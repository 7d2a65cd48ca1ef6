#pragma once
// Draws the MeshFilter's mesh of the same object with the material's colour and texture, through
// the object's world transform.
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshFilter;

class MeshRenderer : public ComponentOf<MeshRenderer, Renderer> {
public:
    void Draw(RenderContext& context) const override;

private:
    const MeshFilter* filter() const;

    // Found on first draw; a copy's reference points at the copy's own filter.
    mutable Ref<MeshFilter> m_filter;
};

}  // namespace engine
