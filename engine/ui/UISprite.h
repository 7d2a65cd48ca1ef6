#pragma once
// A named sprite of an atlas (the shared one unless it was given its own), stretched, nine-sliced
// (corners kept, edges and centre stretched) or partly filled; without the name in the atlas, a
// plain-coloured rectangle.
#include <memory>
#include <string>

#include "engine/ui/UIWidget.h"

namespace engine::ui {

struct AtlasSprite;
class UIAtlas;

enum class SpriteType { Simple, Sliced, Filled };
enum class FillDirection { Horizontal, Vertical };

class UISprite : public ComponentOf<UISprite, UIWidget> {
public:
    const std::string& spriteName() const { return m_spriteName; }
    void SetSpriteName(std::string name) { m_spriteName = std::move(name); }
    SpriteType type() const { return m_type; }
    void SetType(SpriteType type) { m_type = type; }
    /// 0..1, the part drawn with Filled (from the left, or from the bottom).
    float fillAmount() const { return m_fillAmount; }
    void SetFillAmount(float amount);
    FillDirection fillDirection() const { return m_fillDirection; }
    void SetFillDirection(FillDirection direction) { m_fillDirection = direction; }

    /// The atlas the name is looked up in: its own when it was given one, else the shared one.
    const UIAtlas* atlas() const;
    void SetAtlas(std::shared_ptr<const UIAtlas> atlas) { m_atlas = std::move(atlas); }
    /// The atlas entry drawn, or null (plain colour).
    const AtlasSprite* atlasSprite() const;

    void Draw(const UIDrawContext& context) const override;

private:
    void DrawSliced(const UIDrawContext& context, const AtlasSprite& sprite) const;

    std::string m_spriteName;
    std::shared_ptr<const UIAtlas> m_atlas;
    SpriteType m_type = SpriteType::Simple;
    float m_fillAmount = 1;
    FillDirection m_fillDirection = FillDirection::Horizontal;
};

/// A whole picture file (or a picture made at run time, such as a download).
class UITexture : public ComponentOf<UITexture, UIWidget> {
public:
    const std::string& path() const { return m_path; }
    /// Widgets showing one path share one loaded picture; a missing file is logged and drawn plain.
    void SetPath(std::string path);
    const std::shared_ptr<Texture>& texture() const { return m_texture; }
    void SetTexture(std::shared_ptr<Texture> texture) { m_texture = std::move(texture); }

    void Draw(const UIDrawContext& context) const override;

private:
    std::string m_path;
    std::shared_ptr<Texture> m_texture;
};

}  // namespace engine::ui
