/*
 * Shows text as a sprite whose texture is made late. A change to the text or its format measures
 * the new size at once and marks the texture as out of date; the next draw rasterizes it. Several
 * changes between two draws therefore cost one rasterization, while layout code can read the new
 * size straight away. Both steps work from the same stored request.
 */
#include "engine/LabelTTF.h"

#include "engine/Texture2D.h"

namespace engine {

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new LabelTTF();
    if (!label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Sprite::init()) {
        return false;
    }
    m_request.text = text;
    m_request.fontName = fontName;
    m_request.fontSize = fontSize;
    m_request.dimensions = dimensions;
    m_request.hAlignment = hAlignment;
    m_request.vAlignment = vAlignment;
    // Called directly, because the setters skip values that have not changed and a fresh label
    // still needs its first measurement.
    textChanged();
    return true;
}

void LabelTTF::textChanged() {
    const Size size = FontRasterizer::getCurrent()->measure(m_request);
    m_offset = Vec2();
    // Until the pixels exist the rectangle only carries the size, so layout code sees the final geometry.
    setTextureRect(Rect(0.f, 0.f, size.width, size.height), false, size);
    // The old texture stays in m_texture until the next draw replaces it.
    m_textureDirty = true;
}

void LabelTTF::setString(const std::string& text) {
    // An unchanged value costs neither a measurement nor a new texture; the other setters follow
    // the same pattern.
    if (text != m_request.text) {
        m_request.text = text;
        textChanged();
    }
}

void LabelTTF::setFontName(const std::string& fontName) {
    if (fontName != m_request.fontName) {
        m_request.fontName = fontName;
        textChanged();
    }
}

void LabelTTF::setFontSize(float fontSize) {
    if (fontSize != m_request.fontSize) {
        m_request.fontSize = fontSize;
        textChanged();
    }
}

void LabelTTF::setDimensions(const Size& dimensions) {
    if (dimensions != m_request.dimensions) {
        m_request.dimensions = dimensions;
        textChanged();
    }
}

void LabelTTF::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment != m_request.hAlignment) {
        m_request.hAlignment = alignment;
        textChanged();
    }
}

void LabelTTF::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment != m_request.vAlignment) {
        m_request.vAlignment = alignment;
        textChanged();
    }
}

void LabelTTF::updateTextureIfNeeded() {
    if (!m_textureDirty) {
        return;
    }
    // Cleared before the attempt, so a null result is not retried on each draw but waits for the
    // next change.
    m_textureDirty = false;
    Texture2D* texture = FontRasterizer::getCurrent()->rasterize(m_request);
    m_texture = texture;
    m_offset = Vec2();
    if (texture) {
        const Size size = texture->getContentSize();
        // The size is taken again from the texture itself, since the rasterizer may give other
        // dimensions than it measured, or may have been replaced since then.
        setTextureRect(Rect(0.f, 0.f, size.width, size.height), false, size);
    } else {
        setTextureRect(Rect(), false, Size());
    }
}

void LabelTTF::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // Must come before the null test: until the first rasterization there is no texture to find.
    updateTextureIfNeeded();
    if (!m_texture) {
        return; // an empty text: nothing to show (never a blank filled box)
    }
    Sprite::draw(renderer, nodeToWorld);
}

} // namespace engine
