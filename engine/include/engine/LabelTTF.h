#pragma once

#include "engine/FontRasterizer.h"
#include "engine/Sprite.h"

#include <string>

namespace engine {

/// A text label in a system font, drawn as one sprite whose texture the current `FontRasterizer` makes. The
/// content size follows every change at once (through `FontRasterizer::measure`); the pixels are made again
/// only when the label is next drawn (or `updateTextureIfNeeded` is called). Colour tints the white text.
class LabelTTF : public Sprite {
public:
    /// A label of `text` in font `fontName` at `fontSize` points, in a box of `dimensions` (zero: as large as
    /// the text) with the given alignment. Autoreleased; never null for valid sizes.
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::Center,
                            TextVAlignment vAlignment = TextVAlignment::Top);
    /// Second construction step. Always true.
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                        TextHAlignment hAlignment, TextVAlignment vAlignment);

    /// Setters of what is drawn; each re-measures at once and re-renders at the next draw when it changed.
    void setString(const std::string& text);
    const std::string& getString() const { return m_request.text; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return m_request.fontName; }
    void setFontSize(float fontSize);
    float getFontSize() const { return m_request.fontSize; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return m_request.dimensions; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return m_request.hAlignment; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return m_request.vAlignment; }

    /// Renders now if a change is pending (normally done by `draw`). Main thread.
    void updateTextureIfNeeded();
    /// True when a change has not been rendered yet.
    bool isTextureDirty() const { return m_textureDirty; }

    /// Renders a pending change, then draws the text as a sprite. Draws nothing for an empty text.
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    LabelTTF() = default;
    /// Re-measures and marks the pixels stale.
    void textChanged();

    FontRequest m_request;
    bool m_textureDirty = true;
};

} // namespace engine
