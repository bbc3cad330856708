/*
 * Draws a string as a row of equal cells cut from one character-map texture. Setting the string
 * works out the texture coordinates of the characters found in the map; drawing later turns those
 * stored glyphs into transformed quads. The string is handled byte by byte, so a multi-byte UTF-8
 * character takes several cells.
 */
#include "engine/LabelAtlas.h"

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                               int startChar) {
    if (itemWidth <= 0 || itemHeight <= 0) {
        log("LabelAtlas: bad cell size %d x %d for \"%s\"", itemWidth, itemHeight, charMapFile.c_str());
        return nullptr;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(charMapFile);
    if (!texture) {
        log("LabelAtlas: cannot load character map \"%s\"", charMapFile.c_str());
        return nullptr;
    }
    auto* label = new LabelAtlas();
    if (!label->initWithString(text, texture, itemWidth, itemHeight, startChar)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool LabelAtlas::initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                                int startChar) {
    if (!texture || itemWidth <= 0 || itemHeight <= 0 || !Node::init()) {
        return false;
    }
    m_texture = texture;
    m_itemWidth = itemWidth;
    m_itemHeight = itemHeight;
    m_startChar = startChar;
    m_cascadeOpacity = true;
    m_cascadeColor = true;
    // The texture and cell size must be in place before setString, which divides by the cell size
    // and reads the texture's dimensions.
    m_string.clear();
    setString(text);
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    m_string = text;
    updateGlyphs();
    // The width counts every byte, including those without a picture: 4 bytes with cells 16 wide
    // give 64.
    setContentSize(Size(float(m_string.size()) * float(m_itemWidth), float(m_itemHeight)));
}

void LabelAtlas::updateGlyphs() {
    m_glyphs.clear();
    if (!m_texture) {
        return;
    }
    const int textureWidth = m_texture->getPixelsWide();
    const int textureHeight = m_texture->getPixelsHigh();
    // Whole cells only: a texture 70 wide with cells of 16 has 4 columns, and the last 6 pixels go
    // unused.
    const int columns = textureWidth / m_itemWidth;
    const int rows = textureHeight / m_itemHeight;
    if (columns <= 0 || rows <= 0) {
        return;
    }
    for (std::size_t i = 0; i < m_string.size(); ++i) {
        // In a 64 x 32 texture with 16 x 16 cells and start character 48, '5' (53) has index 5.
        // That is column 1, row 1, so u runs from 0.25 to 0.5 and v from 0.5 to 1. The cast to
        // unsigned keeps bytes above 127 from turning negative.
        const int index = int(static_cast<unsigned char>(m_string[i])) - m_startChar;
        if (index < 0 || index >= columns * rows) {
            continue; // not in the map: leave the cell empty rather than draw a neighbour's picture
        }
        const int column = index % columns;
        const int row = index / columns;
        Glyph glyph;
        // The place in the string is stored because skipped characters make the glyph list shorter
        // than the string.
        glyph.position = int(i);
        glyph.u0 = float(column * m_itemWidth) / float(textureWidth);
        glyph.u1 = float((column + 1) * m_itemWidth) / float(textureWidth);
        glyph.v0 = float(row * m_itemHeight) / float(textureHeight);
        glyph.v1 = float((row + 1) * m_itemHeight) / float(textureHeight);
        m_glyphs.push_back(glyph);
    }
}

bool LabelAtlas::computeQuad(std::size_t index, const AffineTransform& nodeToWorld, Vertex out[4]) const {
    return computeQuad(index, nodeToWorld, Color4B(getDisplayedColor(), getDisplayedOpacity()), out);
}

bool LabelAtlas::computeQuad(std::size_t index, const AffineTransform& nodeToWorld, const Color4B& color,
                             Vertex out[4]) const {
    // The index counts stored glyphs, not characters of the string; past the end, the output is
    // left untouched.
    if (index >= m_glyphs.size()) {
        return false;
    }
    const Glyph& glyph = m_glyphs[index];
    const float x0 = float(glyph.position) * float(m_itemWidth);
    const float x1 = x0 + float(m_itemWidth);
    const float y1 = float(m_itemHeight);
    // Corners run from (x0, 0) round to (x0, y1). The v values are paired so that the cell's first
    // texture row lands on the y1 edge.
    const Vec2 local[4] = {Vec2(x0, 0.f), Vec2(x1, 0.f), Vec2(x1, y1), Vec2(x0, y1)};
    const float u[4] = {glyph.u0, glyph.u1, glyph.u1, glyph.u0};
    const float v[4] = {glyph.v1, glyph.v1, glyph.v0, glyph.v0};
    for (int i = 0; i < 4; ++i) {
        out[i].position = nodeToWorld.apply(local[i]);
        out[i].u = u[i];
        out[i].v = v[i];
        out[i].color = color;
    }
    return true;
}

void LabelAtlas::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (m_displayedOpacity == 0 || !renderer.isVisible(nodeToWorld, Rect(Vec2::ZERO, m_contentSize))) {
        return;
    }
    // Worked out once, as the colour is the same for the whole string.
    const Color4B color(m_displayedColor, m_displayedOpacity);
    Vertex quad[4];
    for (std::size_t i = 0; i < m_glyphs.size(); ++i) {
        if (computeQuad(i, nodeToWorld, color, quad)) {
            renderer.drawQuad(m_texture.get(), quad, BlendMode::Normal);
        }
    }
}

} // namespace engine
