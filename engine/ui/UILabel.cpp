#include "engine/ui/UILabel.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"
#include "engine/ui/UIRoot.h"

namespace engine::ui {

const TextLayout& UILabel::Layout() const {
    const bool fixedHeight = m_overflow == TextOverflow::Shrink || m_overflow == TextOverflow::ClampContent;
    return LayoutText(m_text, m_fontSize, width(), fixedHeight ? height() : 0, m_overflow);
}

void UILabel::Refit() {
    if (m_overflow == TextOverflow::ResizeFreely) {
        SetSize(Layout().printedSize);
    } else if (m_overflow == TextOverflow::ResizeHeight) {
        SetHeight(Layout().printedSize.y);
    }
}

void UILabel::Draw(const UIDrawContext& context) const {
    const TextLayout layout = Layout();  // a copy: rendering may trim the cache
    if (layout.lines.empty() || layout.fontSize <= 0) return;
    // Render at the on-screen size so glyphs map one to one onto pixels.
    const float scale = UIRoot::Scale() * std::sqrt(std::abs(transform()->lossyScale().x * transform()->lossyScale().y));
    const int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(layout.fontSize) * scale)));
    const std::shared_ptr<Texture> picture = RenderText(layout, pixelSize, m_alignment);
    if (!picture) return;
    const float ratio = static_cast<float>(layout.fontSize) / static_cast<float>(pixelSize);
    const Vec2 drawn = picture->Size() * ratio;
    const Rect box = localRect();
    const float x = m_alignment == TextAlignment::Left    ? box.x
                    : m_alignment == TextAlignment::Right ? box.x + box.width - drawn.x
                                                          : box.x + (box.width - drawn.x) / 2;
    const float y = box.y + (box.height - drawn.y) / 2;
    context.Quad(*this, {x, y, drawn.x, drawn.y}, finalColor(), picture.get());
}

}  // namespace engine::ui
