/*
 * Builds materials from a colour, texture and name, either directly or already held by a
 * shared_ptr; alpha starts at its default of 1.
 */
#include "engine/render/Material.h"

namespace engine {

Material::Material(Color color, std::shared_ptr<const Texture> texture, std::string name)
    : m_color(color), m_texture(std::move(texture)), m_name(std::move(name)) {}

std::shared_ptr<Material> Material::Create(Color color, std::shared_ptr<const Texture> texture,
                                           std::string name) {
    return std::make_shared<Material>(color, std::move(texture), std::move(name));
}

}  // namespace engine
