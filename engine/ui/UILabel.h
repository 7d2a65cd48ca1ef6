#pragma once
// Text on the canvas. The label lays its text out at its font size (reference pixels) within its
// width, and draws a picture rendered at the screen's scale, so text stays crisp at any window
// size. With ResizeFreely or ResizeHeight the label's size follows the printed size.
#include <memory>
#include <string>

#include "engine/ui/UIText.h"
#include "engine/ui/UIWidget.h"

namespace engine::ui {

class UILabel : public ComponentOf<UILabel, UIWidget> {
public:
    const std::string& text() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); Refit(); }
    int fontSize() const { return m_fontSize; }
    void SetFontSize(int size) { m_fontSize = size; Refit(); }
    TextAlignment alignment() const { return m_alignment; }
    void SetAlignment(TextAlignment alignment) { m_alignment = alignment; }
    TextOverflow overflow() const { return m_overflow; }
    void SetOverflow(TextOverflow overflow) { m_overflow = overflow; Refit(); }

    /// Size of the laid-out text in reference pixels (widest line by line count x line height).
    Vec2 printedSize() const { return Layout().printedSize; }
    /// The font size the text is laid out at: the label's, or less where Shrink made it fit.
    int printedFontSize() const { return Layout().fontSize; }
    /// The lines the text was broken into.
    std::vector<std::string> lines() const { return Layout().lines; }
    /// Whether all of the text shows inside the label's box: no line wider than a wrapping box,
    /// none taller than a fixed one, none dropped. A freely resizing label always fits.
    bool TextFits() const;

    void Draw(const UIDrawContext& context) const override;

private:
    const TextLayout& Layout() const;
    /// Resizing overflows take the printed size.
    void Refit();

    // The last layout and picture with what they were made from: most frames change nothing.
    struct Memo {
        std::string text;
        int fontSize = -1;
        Vec2 box;
        TextOverflow overflow = TextOverflow::ResizeFreely;
        TextLayout layout;
        int pixelSize = -1;
        TextAlignment alignment = TextAlignment::Center;
        std::shared_ptr<Texture> picture;
    };
    std::shared_ptr<Texture> Picture(int pixelSize) const;

    mutable Memo m_memo;
    std::string m_text;
    int m_fontSize = 32;
    TextAlignment m_alignment = TextAlignment::Center;
    TextOverflow m_overflow = TextOverflow::ResizeFreely;
};

}  // namespace engine::ui
