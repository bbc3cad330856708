#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/Texture2D.h"

namespace engine {

/// A rectangle of a texture drawn as one picture, as sheets describe it.
///
/// `rect` is the region in texture pixels (origin top-left of the texture, y down, as sheet files give it), with
/// width/height as stored in the texture: when `rotated` the region holds the picture turned 90 degrees clockwise,
/// so its width in the texture is the picture's height. `originalSize` is the untrimmed picture size and `offset`
/// moves the trimmed picture's centre from the original's centre (points, y up).
class SpriteFrame : public Ref {
public:
    /// An autoreleased frame of `texture` (retained). A zero `originalSize` means untrimmed: the trimmed size.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated = false,
                               const Vec2& offset = Vec2(), const Size& originalSize = Size());
    /// A frame covering the whole texture.
    static SpriteFrame* createWithTexture(Texture2D* texture);

    /// The texture, owned by the frame.
    Texture2D* getTexture() const { return m_texture.get(); }
    /// The region in texture pixels (top-left origin, y down) and whether it is stored rotated.
    const Rect& getRect() const { return m_rect; }
    bool isRotated() const { return m_rotated; }
    /// The trimmed picture's offset from the original's centre and the untrimmed size, in points.
    const Vec2& getOffset() const { return m_offset; }
    const Size& getOriginalSize() const { return m_originalSize; }
    /// The trimmed picture's size upright (rect size, swapped when rotated).
    Size getTrimmedSize() const;

protected:
    SpriteFrame() = default;

private:
    RefPtr<Texture2D> m_texture;
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    Size m_originalSize;
};

} // namespace engine
