/*
 * Creates autoreleased frames, each describing a rectangle of a texture; a caller that keeps one
 * must retain it.
 */
#include "engine/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    auto* frame = new SpriteFrame();
    frame->m_texture = texture;
    // The rectangle and the rotation must be set before the original size, whose fallback is
    // computed from them.
    frame->m_rect = rect;
    frame->m_rotated = rotated;
    frame->m_offset = offset;
    // An untrimmed frame: the original picture is the trimmed one.
    frame->m_originalSize = (originalSize.width > 0.f && originalSize.height > 0.f) ? originalSize : frame->getTrimmedSize();
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture) {
    // Without a texture the frame is 0 by 0.
    const Size size = texture ? texture->getContentSize() : Size();
    return create(texture, Rect(0.f, 0.f, size.width, size.height));
}

Size SpriteFrame::getTrimmedSize() const {
    // A rotated frame lies on its side in the texture, so a 30 by 50 rectangle gives 50 by 30.
    return m_rotated ? Size(m_rect.size.height, m_rect.size.width) : m_rect.size;
}

} // namespace engine
