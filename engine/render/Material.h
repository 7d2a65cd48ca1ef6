#pragma once
// A look shared by many renderers: colour, optional texture and alpha. Renderers hold it by
// shared_ptr, so changing one material changes every renderer that uses it, and a renderer switches
// look by pointing at another material.
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class Texture;

class Material {
public:
    Material() = default;
    explicit Material(Color color, std::shared_ptr<const Texture> texture = nullptr, std::string name = {});
    static std::shared_ptr<Material> Create(Color color, std::shared_ptr<const Texture> texture = nullptr,
                                            std::string name = {});

    Color color() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    /// Multiplies the colour's own alpha (fades without losing the colour's alpha).
    float alpha() const { return m_alpha; }
    void SetAlpha(float alpha) { m_alpha = alpha; }
    const std::shared_ptr<const Texture>& texture() const { return m_texture; }
    void SetTexture(std::shared_ptr<const Texture> texture) { m_texture = std::move(texture); }
    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    /// What vertices are multiplied by: the colour with alpha applied.
    Color Tint() const { return {m_color.r, m_color.g, m_color.b, m_color.a * m_alpha}; }

private:
    Color m_color;
    float m_alpha = 1;
    std::shared_ptr<const Texture> m_texture;
    std::string m_name;
};

}  // namespace engine
