#pragma once
// A rectangle of a given size in the object's own units, in a plain colour or textured by the
// material: backgrounds, the beam, simple sprites. The pivot is the point of the rectangle that sits
// at the object's position ((0.5, 0.5) the centre, (0.5, 1) the middle of the top edge).
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

class QuadRenderer : public ComponentOf<QuadRenderer, Renderer> {
public:
    Vec2 size() const { return m_size; }
    void SetSize(Vec2 units) { m_size = units; }
    Vec2 pivot() const { return m_pivot; }
    void SetPivot(Vec2 normalized) { m_pivot = normalized; }
    /// Multiplies the material's tint (the quad's own colour without a material).
    Color color() const { return m_color; }
    void SetColor(Color color) { m_color = color; }

    void Draw(RenderContext& context) const override;

private:
    Vec2 m_size{1, 1};
    Vec2 m_pivot{0.5f, 0.5f};
    Color m_color;
};

}  // namespace engine
