/*
 * Draws atlas sprites and whole pictures as textured quads. Each draw looks the sprite's name up
 * again through atlasSprite(), so a new name or atlas shows at the next draw; a failed lookup
 * leads to a plain quad, a successful one to the stretched, filled or nine-sliced path. Box
 * coordinates run up from the bottom while picture coordinates run down from the top, so the
 * vertical cases flip one against the other. UITexture skips the atlas and shares loaded pictures
 * by path.
 */
#include "engine/ui/UISprite.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIAtlas.h"

namespace engine::ui {

// The clamp keeps a filled quad inside the widget and its uv inside the sprite's own area of the
// atlas.
void UISprite::SetFillAmount(float amount) { m_fillAmount = std::clamp(amount, 0.0f, 1.0f); }

const UIAtlas* UISprite::atlas() const {
    return m_atlas ? m_atlas.get() : UIAtlas::Shared().get();
}

const AtlasSprite* UISprite::atlasSprite() const {
    // Having no name is a normal state: it draws plain and logs nothing.
    if (m_spriteName.empty()) return nullptr;
    const UIAtlas* atlas = this->atlas();
    const AtlasSprite* found = atlas ? atlas->Find(m_spriteName) : nullptr;
    if (!found && atlas) {
        static std::unordered_set<std::string> reported;  // once per name, not every frame
        if (reported.insert(m_spriteName).second) {
            Log::Warning("# ui: no sprite '", m_spriteName, "' in the atlas; drawn in plain colour");
        }
    }
    return found;
}

void UISprite::Draw(const UIDrawContext& context) const {
    const AtlasSprite* sprite = atlasSprite();
    const Color color = finalColor();
    Rect box = localRect();
    if (!sprite) {
        if (m_type == SpriteType::Filled) {
            (m_fillDirection == FillDirection::Horizontal ? box.width : box.height) *= m_fillAmount;
        }
        context.Quad(*this, box, color);
        return;
    }
    // A Sliced sprite whose entry has no slicing falls through to the plain stretched quad below.
    if (m_type == SpriteType::Sliced && sprite->sliced()) {
        DrawSliced(context, *sprite);
        return;
    }
    const Texture& picture = atlas()->texture();
    const float tw = static_cast<float>(picture.Width()), th = static_cast<float>(picture.Height());
    Rect uv{sprite->x / tw, sprite->y / th, sprite->w / tw, sprite->h / th};
    if (m_type == SpriteType::Filled) {
        if (m_fillDirection == FillDirection::Horizontal) {
            box.width *= m_fillAmount;
            uv.width *= m_fillAmount;
        } else {
            box.height *= m_fillAmount;
            // With fill 0.25, y 0.5 and height 0.4, y becomes 0.8 and the height 0.1: the lower
            // edge stays at 0.9.
            uv.y += uv.height * (1 - m_fillAmount);  // v runs down: keep the bottom part
            uv.height *= m_fillAmount;
        }
    }
    context.Quad(*this, box, color, &picture, uv);
}

void UISprite::DrawSliced(const UIDrawContext& context, const AtlasSprite& sprite) const {
    const Texture& picture = atlas()->texture();
    const float tw = static_cast<float>(picture.Width()), th = static_cast<float>(picture.Height());
    const Rect box = localRect();
    // Insets in canvas units equal their pixels, shrunk when the widget is smaller than the corners.
    const float left = static_cast<float>(sprite.border[0]), top = static_cast<float>(sprite.border[1]);
    const float right = static_cast<float>(sprite.border[2]), bottom = static_cast<float>(sprite.border[3]);
    // Borders of 20 and 20 in a box 30 wide give 0.75, so each corner takes 15 and the centre 0.
    // The floor of 1 avoids dividing by zero when there are no borders.
    const float fx = std::min(1.0f, box.width / std::max(1.0f, left + right));
    const float fy = std::min(1.0f, box.height / std::max(1.0f, top + bottom));
    const float xs[4] = {box.x, box.x + left * fx, box.x + box.width - right * fx, box.x + box.width};
    const float ys[4] = {box.y, box.y + bottom * fy, box.y + box.height - top * fy, box.y + box.height};
    // Picture columns left to right, rows top to bottom (v down).
    const float us[4] = {sprite.x / tw, (sprite.x + left) / tw, (sprite.x + sprite.w - right) / tw,
                         (sprite.x + sprite.w) / tw};
    // Starts at the sprite's lower edge, the largest v, so that vs[row] belongs to ys[row].
    const float vs[4] = {(sprite.y + sprite.h) / th, (sprite.y + sprite.h - bottom) / th, (sprite.y + top) / th,
                         sprite.y / th};
    const Color color = finalColor();
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const Rect part{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            const Rect uv{us[col], vs[row + 1], us[col + 1] - us[col], vs[row] - vs[row + 1]};
            context.Quad(*this, part, color, &picture, uv);
        }
    }
}

void UITexture::SetPath(std::string path) {
    // Weak references: the table does not keep a picture alive, so once its last user drops it,
    // the next SetPath loads the file again.
    static std::unordered_map<std::string, std::weak_ptr<Texture>> loaded;
    m_path = std::move(path);
    if (auto shared = loaded[m_path].lock()) {
        m_texture = std::move(shared);
        return;
    }
    m_texture = Texture::Load(m_path);  // logs a missing file itself
    loaded[m_path] = m_texture;
}

void UITexture::Draw(const UIDrawContext& context) const {
    context.Quad(*this, localRect(), finalColor(), m_texture.get());
}

}  // namespace engine::ui
