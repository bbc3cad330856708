/*
 * Draws one rectangular region of a texture as a quad, handling regions that are trimmed or stored
 * turned on a sheet. Factories and setters lead to setTextureRect, which stores the region and has
 * updateTrimmedRect work out where the visible part sits inside the untrimmed content size. At
 * draw time computeQuad combines that rectangle with texture coordinates taken from the region.
 * The trimmed rectangle is derived state: whatever changes the region, offset, content size or a
 * flip has to refresh it, and the offset must be set before setTextureRect is called.
 */
#include "engine/Sprite.h"

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

#include <utility>

namespace engine {

Sprite::Sprite() {
    m_anchorPoint = Vec2(0.5f, 0.5f);
}

Sprite::~Sprite() = default;

Sprite* Sprite::create() {
    auto* sprite = new Sprite();
    return autoreleasedOrNull(sprite, sprite->init());
}

Sprite* Sprite::create(const std::string& fileName) {
    Texture2D* texture = TextureCache::getInstance()->addImage(fileName);
    if (!texture) {
        log("Sprite: cannot create from image \"%s\"", fileName.c_str());
        return nullptr;
    }
    return createWithTexture(texture);
}

Sprite* Sprite::create(const std::string& fileName, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(fileName);
    if (!texture) {
        log("Sprite: cannot create from image \"%s\"", fileName.c_str());
        return nullptr;
    }
    return createWithTexture(texture, rect);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) {
        log("Sprite: cannot create from a null texture");
        return nullptr;
    }
    const Size size = texture->getContentSize();
    return createWithTexture(texture, Rect(0.f, 0.f, size.width, size.height));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) {
        log("Sprite: cannot create from a null texture");
        return nullptr;
    }
    auto* sprite = new Sprite();
    return autoreleasedOrNull(sprite, sprite->initWithTexture(texture, rect, false));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: cannot create from a null sprite frame");
        return nullptr;
    }
    auto* sprite = new Sprite();
    return autoreleasedOrNull(sprite, sprite->initWithSpriteFrame(frame));
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Sprite: no sprite frame \"%s\"", frameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

bool Sprite::init() {
    return Node::init();
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) {
        return false;
    }
    m_texture = texture;
    // The rect has the size the region takes up on the sheet, so a turned region of 30 by 80 shows
    // a picture 80 wide and 30 high.
    const Size upright = rotated ? Size(rect.size.height, rect.size.width) : rect.size;
    setTextureRect(rect, rotated, upright);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !Node::init()) {
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

// Null is ignored and the current picture stays.
void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        return;
    }
    m_spriteFrame = frame;
    m_texture = frame->getTexture();
    m_offset = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

// Gives back the stored frame only while it still matches what is shown, since setTexture and
// setTextureRect change the picture without clearing it. Otherwise a new frame is built from the
// current state, or null is returned if there is no texture.
SpriteFrame* Sprite::getSpriteFrame() const {
    if (m_spriteFrame && isFrameDisplayed(m_spriteFrame.get())) {
        return m_spriteFrame.get();
    }
    if (!m_texture) {
        return nullptr;
    }
    return SpriteFrame::create(m_texture.get(), m_rect, m_rectRotated, m_offset, m_contentSize);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == m_texture.get() && frame->getRect() == m_rect &&
           frame->isRotated() == m_rectRotated;
}

void Sprite::setTexture(Texture2D* texture) {
    m_texture = texture;
    // The whole texture is taken only if the sprite has no region yet; otherwise the existing
    // region is kept and now reads from the new texture.
    if (texture && m_rect.size.width <= 0.f && m_rect.size.height <= 0.f) {
        const Size size = texture->getContentSize();
        m_offset = Vec2();
        setTextureRect(Rect(0.f, 0.f, size.width, size.height));
    }
}

void Sprite::setTextureRect(const Rect& rect) {
    // A plain region counts as untrimmed, so an offset left by an earlier frame must not shift it.
    m_offset = Vec2();
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    m_rect = rect;
    m_rectRotated = rotated;
    setContentSize(untrimmedSize);
    updateTrimmedRect();
}

// Places the visible part within the content size. For content 100 by 60, a trimmed size of 40 by
// 20 and an offset of (10, -5), the centre is (60, 25) and the rectangle starts at (40, 15); with
// a horizontal flip the centre moves to (40, 25) and the start to (20, 15).
void Sprite::updateTrimmedRect() {
    const Size trimmed = m_rectRotated ? Size(m_rect.size.height, m_rect.size.width) : m_rect.size;
    // The offset moves the trimmed centre away from the untrimmed centre; a flip mirrors that placement too.
    Vec2 offset = m_offset;
    if (m_flipX) {
        offset.x = -offset.x;
    }
    if (m_flipY) {
        offset.y = -offset.y;
    }
    const Vec2 centre(m_contentSize.width * 0.5f + offset.x, m_contentSize.height * 0.5f + offset.y);
    m_trimmedRect = Rect(centre.x - trimmed.width * 0.5f, centre.y - trimmed.height * 0.5f, trimmed.width, trimmed.height);
}

void Sprite::setFlipX(bool flip) {
    if (m_flipX != flip) {
        m_flipX = flip;
        updateTrimmedRect();
    }
}

void Sprite::setFlipY(bool flip) {
    if (m_flipY != flip) {
        m_flipY = flip;
        updateTrimmedRect();
    }
}

bool Sprite::computeQuad(const AffineTransform& nodeToWorld, Vertex out[4]) const {
    return computeQuad(nodeToWorld, Color4B(getDisplayedColor(), getDisplayedOpacity()), out);
}

// Fills out with four corners, running from bottom-left to bottom-right, top-right and top-left.
// When it returns false, out is untouched and must not be drawn. Without a texture the coordinates
// span 0 to 1.
bool Sprite::computeQuad(const AffineTransform& nodeToWorld, const Color4B& color, Vertex out[4]) const {
    if (m_trimmedRect.size.width <= 0.f || m_trimmedRect.size.height <= 0.f) {
        return false;
    }
    // Texture coordinates of the region's own corners (v down), then assigned to the upright picture's corners.
    float u0 = 0.f, v0 = 0.f, u1 = 1.f, v1 = 1.f;
    if (m_texture) {
        const float tw = float(m_texture->getPixelsWide());
        const float th = float(m_texture->getPixelsHigh());
        if (tw <= 0.f || th <= 0.f) {
            return false;
        }
        // Region edges become fractions of the texture's pixel size: x = 64 and width 32 on a
        // texture 256 wide give u0 = 0.25 and u1 = 0.375.
        u0 = m_rect.origin.x / tw;
        v0 = m_rect.origin.y / th;
        u1 = (m_rect.origin.x + m_rect.size.width) / tw;
        v1 = (m_rect.origin.y + m_rect.size.height) / th;
    }
    struct UV {
        float u, v;
    };
    // Index 0..3: bottom-left, bottom-right, top-right, top-left of the picture as shown.
    UV uv[4];
    if (m_rectRotated) {
        // The region holds the picture turned 90 degrees clockwise: its top-left is the picture's bottom-left.
        uv[0] = {u0, v0};
        uv[1] = {u0, v1};
        uv[2] = {u1, v1};
        uv[3] = {u1, v0};
    } else {
        uv[0] = {u0, v1};
        uv[1] = {u1, v1};
        uv[2] = {u1, v0};
        uv[3] = {u0, v0};
    }
    // Flips come after the turn is resolved, when the entries already stand for corners of the
    // picture as shown, so the same swaps serve turned and upright regions. Only the coordinates
    // swap here; the rectangle's position was mirrored in updateTrimmedRect.
    if (m_flipX) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    if (m_flipY) {
        std::swap(uv[0], uv[3]);
        std::swap(uv[1], uv[2]);
    }
    const float x0 = m_trimmedRect.getMinX();
    const float y0 = m_trimmedRect.getMinY();
    const float x1 = m_trimmedRect.getMaxX();
    const float y1 = m_trimmedRect.getMaxY();
    const Vec2 local[4] = {Vec2(x0, y0), Vec2(x1, y0), Vec2(x1, y1), Vec2(x0, y1)};
    for (int i = 0; i < 4; ++i) {
        out[i].position = nodeToWorld.apply(local[i]);
        out[i].u = uv[i].u;
        out[i].v = uv[i].v;
        out[i].color = color;
    }
    return true;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // Visibility is tested on the trimmed rectangle, so a sprite whose transparent margin alone is
    // on screen is skipped.
    if (m_displayedOpacity == 0 || !renderer.isVisible(nodeToWorld, m_trimmedRect)) {
        return;
    }
    Vertex quad[4];
    if (computeQuad(nodeToWorld, Color4B(m_displayedColor, m_displayedOpacity), quad)) {
        renderer.drawQuad(m_texture.get(), quad, m_blendMode);
    }
}

} // namespace engine
