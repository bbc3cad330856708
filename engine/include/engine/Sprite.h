#pragma once

#include "engine/Color.h"
#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/RefPtr.h"

#include <string>

namespace engine {

class SpriteFrame;
class Texture2D;
struct Vertex;

/// A node that draws one rectangle of a texture: a whole image, a region of it, or a sprite frame of a sheet
/// (trimmed and/or stored rotated). Its content size is the untrimmed picture size; the anchor defaults to the
/// centre. Colour and opacity tint the picture; children cascade this sprite's opacity and colour.
class Sprite : public Node {
public:
    /// An empty sprite (no texture; draws nothing until given one), autoreleased.
    static Sprite* create();
    /// A sprite of the whole image `fileName` (through the texture cache); null with a log line when missing.
    static Sprite* create(const std::string& fileName);
    /// A sprite of `rect` (texture pixels, origin top left, y down) of image `fileName`; null when missing.
    static Sprite* create(const std::string& fileName, const Rect& rect);
    /// A sprite of the whole texture; null for a null texture.
    static Sprite* createWithTexture(Texture2D* texture);
    /// A sprite of `rect` (texture pixels, origin top left, y down) of `texture`; null for a null texture.
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    /// A sprite showing `frame`; null (with a log line) for a null frame.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// A sprite showing the frame `frameName` of the sprite-frame cache; null with a log line when it is unknown.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    /// Second construction step of an empty sprite. Always true.
    bool init() override;
    /// Second construction steps; false when the sprite cannot be used.
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    /// From a frame: false for a null frame.
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

    // ---- picture ---------------------------------------------------------------------------------------------
    /// Shows `frame` (retained): its texture, rectangle, rotation, offset and untrimmed size. Null is ignored.
    /// Frame animations call this every frame they change picture.
    virtual void setSpriteFrame(SpriteFrame* frame);
    /// Same as `setSpriteFrame`.
    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    /// The frame last shown through `setSpriteFrame`, or a frame describing the current texture rectangle
    /// (autoreleased) when the picture was set otherwise; null without a texture.
    SpriteFrame* getSpriteFrame() const;
    /// Same as `getSpriteFrame`.
    SpriteFrame* getDisplayFrame() const { return getSpriteFrame(); }
    /// True when the sprite shows exactly `frame`'s texture and rectangle.
    bool isFrameDisplayed(SpriteFrame* frame) const;

    /// Changes the texture (retained) keeping the current rectangle; a sprite without a rectangle takes the
    /// whole texture.
    virtual void setTexture(Texture2D* texture);
    /// The texture drawn from (not owned by the caller), or null.
    Texture2D* getTexture() const { return m_texture.get(); }
    /// Shows `rect` of the texture (texture pixels, top-left origin, y down), untrimmed, not rotated; the content
    /// size becomes the rectangle size.
    void setTextureRect(const Rect& rect);
    /// Shows `rect` (as stored in the texture: a rotated region is the picture turned 90 degrees clockwise)
    /// inside an untrimmed picture of `untrimmedSize`, which becomes the content size. The trimmed picture is
    /// centred unless an offset is given through a sprite frame.
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    /// The region shown, as stored in the texture.
    const Rect& getTextureRect() const { return m_rect; }
    /// True when the region is stored turned 90 degrees clockwise in the texture.
    bool isTextureRectRotated() const { return m_rectRotated; }
    /// Where the trimmed picture lies inside the content rectangle (points, origin bottom left).
    const Rect& getTrimmedRectInContent() const { return m_trimmedRect; }

    /// Mirrors the picture horizontally / vertically (the content rectangle stays where it is).
    void setFlipX(bool flip);
    void setFlipY(bool flip);
    /// True when mirrored horizontally.
    bool isFlipX() const { return m_flipX; }
    /// True when mirrored vertically.
    bool isFlipY() const { return m_flipY; }

    /// How the picture mixes with what is under it (normal by default).
    void setBlendMode(BlendMode mode) { m_blendMode = mode; }
    BlendMode getBlendMode() const { return m_blendMode; }

    /// The four corners (bottom-left, bottom-right, top-right, top-left) this sprite would draw with
    /// `nodeToWorld`, coloured with the displayed colour and opacity. False when there is nothing to draw.
    bool computeQuad(const AffineTransform& nodeToWorld, Vertex out[4]) const;

    /// Draws the picture as one quad. Must not change the tree.
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Sprite();
    ~Sprite() override;

    /// Recomputes where the trimmed rectangle sits; called when the rectangle, size or offset changes.
    void updateTrimmedRect();
    /// As the public `computeQuad`, coloured `color`.
    bool computeQuad(const AffineTransform& nodeToWorld, const Color4B& color, Vertex out[4]) const;

    RefPtr<Texture2D> m_texture;
    RefPtr<SpriteFrame> m_spriteFrame;
    Rect m_rect;            // region in texture pixels, as stored (top-left origin)
    bool m_rectRotated = false;
    Vec2 m_offset;          // trimmed centre relative to the untrimmed centre, points, y up
    Rect m_trimmedRect;     // in content space
    bool m_flipX = false;
    bool m_flipY = false;
    BlendMode m_blendMode = BlendMode::Normal;
};

} // namespace engine
