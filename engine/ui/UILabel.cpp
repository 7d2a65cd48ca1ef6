/*
 * Lays text out in reference pixels, renders that layout to a picture at screen resolution, and
 * draws the picture scaled back into the label's box. Layout and Picture share one memo, so
 * unchanged frames reuse both results. Layout has to run before Picture, which renders whatever
 * layout the memo holds.
 */
#include "engine/ui/UILabel.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"
#include "engine/ui/UIRoot.h"

namespace engine::ui {

const TextLayout& UILabel::Layout() const {
    const bool fixedHeight = m_overflow == TextOverflow::Shrink || m_overflow == TextOverflow::ClampContent;
    // A zero leaves that axis unlimited: no wrapping for ResizeFreely, no height limit unless the
    // overflow is Shrink or ClampContent.
    const Vec2 box{m_overflow == TextOverflow::ResizeFreely ? 0 : width(), fixedHeight ? height() : 0};
    Memo& m = m_memo;
    if (m.fontSize != m_fontSize || m.box != box || m.overflow != m_overflow || m.text != m_text) {
        m.layout = LayoutText(m_text, m_fontSize, box.x, box.y, m_overflow);
        m.text = m_text;
        m.fontSize = m_fontSize;
        m.box = box;
        m.overflow = m_overflow;
        // The picture was made from the old layout, so Picture must render again.
        m.picture.reset();
    }
    return m.layout;
}

std::shared_ptr<Texture> UILabel::Picture(int pixelSize) const {
    Memo& m = m_memo;
    if (!m.picture || m.pixelSize != pixelSize || m.alignment != m_alignment) {
        m.picture = RenderText(m.layout, pixelSize, m_alignment);
        m.pixelSize = pixelSize;
        m.alignment = m_alignment;
    }
    return m.picture;
}

bool UILabel::TextFits() const {
    if (m_overflow == TextOverflow::ResizeFreely) return true;
    // Half a pixel of slack: sizes come from rounded glyph metrics.
    constexpr float kSlack = 0.5f;
    const TextLayout& layout = Layout();
    if (layout.printedSize.x > width() + kSlack) return false;
    if (m_overflow == TextOverflow::ResizeHeight) return true;
    if (layout.printedSize.y > height() + kSlack) return false;
    // Laid out again at the same font size without a height limit, to expose dropped lines: 5
    // lines here against 3 in the box means the text does not fit.
    const TextLayout& whole = LayoutText(m_text, layout.fontSize, width(), 0, TextOverflow::ResizeHeight);
    return whole.lines.size() == layout.lines.size();
}

// Layout ignores the dimensions set here in the matching mode, so the resize does not invalidate
// the memo.
void UILabel::Refit() {
    if (m_overflow == TextOverflow::ResizeFreely) {
        SetSize(Layout().printedSize);
    } else if (m_overflow == TextOverflow::ResizeHeight) {
        SetHeight(Layout().printedSize.y);
    }
}

void UILabel::Draw(const UIDrawContext& context) const {
    const TextLayout& layout = Layout();
    if (layout.lines.empty() || layout.fontSize <= 0) return;
    // Render at the on-screen size so glyphs map one to one onto pixels.
    const float scale = UIRoot::Scale() * std::sqrt(std::abs(transform()->lossyScale().x * transform()->lossyScale().y));
    // At least 1, since the ratio below divides by it. Font size 32 at scale 1.5 renders at 48,
    // and the ratio 32/48 brings a picture 300 wide back to 200.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(layout.fontSize) * scale)));
    const std::shared_ptr<Texture> picture = Picture(pixelSize);
    if (!picture) return;
    const float ratio = static_cast<float>(layout.fontSize) / static_cast<float>(pixelSize);
    const Vec2 drawn = picture->Size() * ratio;
    const Rect box = localRect();
    // Centred text wider than its box overhangs both sides equally: 140 in a box of 100 starts 20
    // left of it.
    const float x = m_alignment == TextAlignment::Left    ? box.x
                    : m_alignment == TextAlignment::Right ? box.x + box.width - drawn.x
                                                          : box.x + (box.width - drawn.x) / 2;
    const float y = box.y + (box.height - drawn.y) / 2;
    context.Quad(*this, {x, y, drawn.x, drawn.y}, finalColor(), picture.get());
}

}  // namespace engine::ui
