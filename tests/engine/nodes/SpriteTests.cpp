/*
 * Checks what sprites hand to a renderer: the corners of their quads, texture coordinates,
 * colours, and when no quad comes out at all. Sprites are made from textures, rectangles, frames,
 * files or cached names, then asked for their quad directly, visited with an identity transform,
 * or placed in the fixture's scene and drawn by the director. In the last case the renderer is a
 * local of the test, so it is handed to the director before the frames run and taken away at the
 * end. Failed creation shows as a null result, and for files and frame names also as a log line.
 */
#include "NodesFixture.h"

#include "engine/Log.h"
#include "engine/NullRenderer.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrame.h"

#include <functional>

using namespace engine;
using namespace nodestest;

namespace {

class SpriteTest : public NodesTest {};

struct QuadCase {
    const char* name;
    // Deferred as a function so that the table can be written before the sheet exists; the loop
    // calls it with the shared texture.
    std::function<Sprite*(Texture2D*)> make;
    Size contentSize;
    Rect local;        // expected picture rectangle in the sprite's space
    float uvBL[2];     // expected texture coordinates at the bottom-left and top-right corners
    float uvTR[2];
    // Tells a turned picture from a mirrored one. For the rotated frame the bottom edge keeps u at
    // 0.5 while v runs from 0 to 20/50 = 0.4, whereas on an unrotated frame u changes along that
    // edge.
    float uvBR[2];
};

} // namespace

// The texture is 100 x 50; rectangles are in texture pixels from the top left.
TEST_F(SpriteTest, QuadGeometryForPlainTrimmedRotatedAndFlippedPictures) {
    // Texture coordinates are pixels divided by the texture size, with v growing downwards. The
    // plain rectangle (10, 5, 20, 10) has its left at 10/100 = 0.1, right at 30/100 = 0.3, top at
    // 5/50 = 0.1 and bottom at 15/50 = 0.3, so the bottom corners carry the larger v.
    const QuadCase cases[] = {
        {"plain rectangle",
         [](Texture2D* t) { return Sprite::createWithTexture(t, Rect(10, 5, 20, 10)); },
         Size(20, 10), Rect(0, 0, 20, 10), {0.1f, 0.3f}, {0.3f, 0.1f}, {0.3f, 0.3f}},
        {"trimmed frame placed by its offset",
         [](Texture2D* t) {
             // The 20 x 10 picture is centred in its 40 x 30 original and then moved by the
             // offset: x = (40 - 20) / 2 + 5 = 15, y = (30 - 10) / 2 - 3 = 7.
             return Sprite::createWithSpriteFrame(SpriteFrame::create(t, Rect(0, 0, 20, 10), false, Vec2(5, -3), Size(40, 30)));
         },
         Size(40, 30), Rect(15, 7, 20, 10), {0.f, 0.2f}, {0.2f, 0.f}, {0.2f, 0.2f}},
        {"rotated frame turned upright",
         [](Texture2D* t) { return Sprite::createWithSpriteFrame(SpriteFrame::create(t, Rect(50, 0, 10, 20), true)); },
         Size(20, 10), Rect(0, 0, 20, 10), {0.5f, 0.f}, {0.6f, 0.4f}, {0.5f, 0.4f}},
        {"flipX mirrors the coordinates",
         [](Texture2D* t) {
             Sprite* s = Sprite::createWithTexture(t, Rect(10, 5, 20, 10));
             // Swaps u between left and right (0.1 and 0.3) and leaves v alone. The corners stay
             // put because the picture fills its content size.
             s->setFlipX(true);
             return s;
         },
         Size(20, 10), Rect(0, 0, 20, 10), {0.3f, 0.3f}, {0.1f, 0.1f}, {0.1f, 0.3f}},
        {"flipY mirrors the coordinates",
         [](Texture2D* t) {
             Sprite* s = Sprite::createWithTexture(t, Rect(10, 5, 20, 10));
             // Swaps v between top and bottom, so the bottom corners now carry 0.1.
             s->setFlipY(true);
             return s;
         },
         Size(20, 10), Rect(0, 0, 20, 10), {0.1f, 0.1f}, {0.3f, 0.3f}, {0.3f, 0.1f}},
        {"flipX mirrors a trimmed picture's place too",
         [](Texture2D* t) {
             Sprite* s = Sprite::createWithSpriteFrame(SpriteFrame::create(t, Rect(0, 0, 20, 10), false, Vec2(5, -3), Size(40, 30)));
             // The x offset changes sign along with the picture: (40 - 20) / 2 - 5 = 5. The y
             // place stays 7.
             s->setFlipX(true);
             return s;
         },
         Size(40, 30), Rect(5, 7, 20, 10), {0.2f, 0.2f}, {0.f, 0.f}, {0.f, 0.2f}},
        {"flipped rotated frame",
         [](Texture2D* t) {
             Sprite* s = Sprite::createWithSpriteFrame(SpriteFrame::create(t, Rect(50, 0, 10, 20), true));
             // The picture's left-to-right direction runs along v in a frame stored turned, so a
             // horizontal flip has to swap v (0 and 0.4) here, not u.
             s->setFlipX(true);
             return s;
         },
         Size(20, 10), Rect(0, 0, 20, 10), {0.5f, 0.4f}, {0.6f, 0.f}, {0.5f, 0.f}},
    };
    Texture2D* sheet = texture(100, 50);
    for (const QuadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* sprite = c.make(sheet);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize(), c.contentSize);
        Vertex q[4];
        // The identity transform leaves the corners in the sprite's own space, where the table
        // gives them. The order is bottom-left, bottom-right, top-right, top-left.
        ASSERT_TRUE(sprite->computeQuad(AffineTransform::IDENTITY, q));
        expectPoint(q[0].position, c.local.getMinX(), c.local.getMinY());
        expectPoint(q[1].position, c.local.getMaxX(), c.local.getMinY());
        expectPoint(q[2].position, c.local.getMaxX(), c.local.getMaxY());
        expectPoint(q[3].position, c.local.getMinX(), c.local.getMaxY());
        expectUV(q[0], c.uvBL[0], c.uvBL[1]);
        expectUV(q[1], c.uvBR[0], c.uvBR[1]);
        expectUV(q[2], c.uvTR[0], c.uvTR[1]);
    }
}

TEST_F(SpriteTest, DrawsInWorldSpaceWithDisplayedColourAndSkipsWhenTransparent) {
    RecordingRenderer renderer;
    director()->setRenderer(&renderer);
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    scene()->addChild(parent);
    Sprite* sprite = Sprite::createWithTexture(texture(100, 50), Rect(0, 0, 20, 10));
    sprite->setScale(2.f);
    sprite->setColor(Color3B(10, 20, 30));
    parent->addChild(sprite); // anchor at its centre: corners at +-20, +-10 around the parent's origin
    frames(1);
    ASSERT_EQ(renderer.quads.size(), 1u);
    const RecordingRenderer::Quad& q = renderer.quads[0];
    // Scale 2 makes the 20 x 10 picture 40 x 20, centred on the parent's origin at (100, 200): the
    // bottom-left is (100 - 20, 200 - 10) and the top-right (120, 210).
    expectPoint(q.corners[0].position, 80, 190);
    expectPoint(q.corners[2].position, 120, 210);
    // The sprite's own opacity was not touched, so the alpha of 128 comes down from the parent,
    // while the tint is the sprite's own.
    EXPECT_EQ(q.corners[0].color, Color4B(10, 20, 30, 128));
    EXPECT_EQ(q.texture, sprite->getTexture());

    // A fully transparent sprite must not reach the renderer at all. The list can be empty after
    // this frame only if the recorder drops the previous frame's quad, since the test does not
    // clear it.
    sprite->setOpacity(0);
    frames(1);
    EXPECT_TRUE(renderer.quads.empty());
    // The director must not keep a pointer to the renderer once this function's local is gone.
    director()->setRenderer(nullptr);
}

TEST_F(SpriteTest, DrawnColoursMatchTheAncestorWalkThroughBreaksAndLongChains) {
    // Sprites nested nine deep, each drawing a quad: tints and fades that round differently depending on the order
    // they are multiplied in, links that pass on only one of the two, a link that changes nothing, and more fading
    // ancestors than the frame keeps at hand. Every quad must carry exactly what the node's own ancestor walk says.
    struct Link {
        std::uint8_t opacity;
        Color3B color;
        bool cascadeOpacity, cascadeColor;
    };
    // The second link stops opacity and the eighth stops colour. From the third link down the
    // opacities multiply to about 1.3 of 255 at the last sprite, close to zero, where the order of
    // rounding matters most and a sprite that came out transparent would be missing from the
    // count.
    const Link links[] = {
        {200, Color3B(201, 150, 99), true, true},    {151, Color3B(77, 255, 203), false, true},
        {255, Color3B(255, 255, 255), true, true},   {99, Color3B(128, 129, 130), true, true},
        {33, Color3B(250, 3, 190), true, true},      {180, Color3B(170, 171, 172), true, true},
        {77, Color3B(90, 91, 92), true, true},       {120, Color3B(10, 240, 77), true, false},
        {250, Color3B(60, 61, 62), true, true},
    };
    RecordingRenderer renderer;
    director()->setRenderer(&renderer);
    Node* parent = scene();
    std::vector<Sprite*> chain;
    for (const Link& link : links) {
        Sprite* sprite = Sprite::createWithTexture(texture(4, 4));
        sprite->setOpacity(link.opacity);
        sprite->setColor(link.color);
        sprite->setCascadeOpacityEnabled(link.cascadeOpacity);
        sprite->setCascadeColorEnabled(link.cascadeColor);
        parent->addChild(sprite);
        chain.push_back(sprite);
        // Each sprite becomes the parent of the next. A parent draws before its child, so quad i
        // belongs to chain[i].
        parent = sprite;
    }
    frames(1);
    ASSERT_EQ(renderer.quads.size(), chain.size());
    for (std::size_t i = 0; i < chain.size(); ++i) {
        SCOPED_TRACE(i);
        // The expected value is not a constant: the colour computed while drawing is compared with
        // the one the node works out on request, so the two calculations must round alike.
        EXPECT_EQ(renderer.quads[i].corners[0].color,
                  Color4B(chain[i]->getDisplayedColor(), chain[i]->getDisplayedOpacity()));
    }
    director()->setRenderer(nullptr);
}

TEST_F(SpriteTest, QuadsWhollyOffTheSurfaceAreNotDrawn) {
    struct Case {
        const char* what;
        Vec2 position;
        float rotation;
        float scale;
        bool drawn;
    };
    // A 20 x 20 picture on the 540 x 960 surface.
    const Case cases[] = {
        {"inside", Vec2(270, 480), 0, 1, true},
        {"a sliver inside the left edge", Vec2(-5, 480), 0, 1, true},
        {"wholly left", Vec2(-12, 480), 0, 1, false},
        {"wholly above", Vec2(270, 972), 0, 1, false},
        {"wholly right", Vec2(552, 480), 0, 1, false},
        {"wholly below", Vec2(270, -12), 0, 1, false},
        {"turned: its corner reaches in", Vec2(-12, 480), 45, 1, true},
        {"turned, still outside", Vec2(-16, 480), 45, 1, false},
        {"centre outside, grown over the surface", Vec2(-200, 480), 0, 100, true},
    };
    NullRenderer renderer;
    director()->setRenderer(&renderer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite* sprite = Sprite::createWithTexture(texture(20, 20));
        sprite->setPosition(c.position);
        sprite->setRotation(c.rotation);
        sprite->setScale(c.scale);
        scene()->addChild(sprite);
        frames(1);
        // The count is compared per frame with 1 or 0, so the statistics have to start again with
        // each frame.
        EXPECT_EQ(renderer.getStats().quads, c.drawn ? 1u : 0u);
        // Otherwise this sprite would be counted in the next case's frame as well.
        scene()->removeChild(sprite);
    }
    director()->setRenderer(nullptr);
}

TEST_F(SpriteTest, EmptySpriteWithRectangleFillsItsColour) {
    // A see-through cover made from an empty sprite: a quad without texture in the sprite's colour.
    RecordingRenderer renderer;
    Sprite* cover = Sprite::create();
    // The rectangle alone gives the sprite its size; there is no texture to take one from.
    cover->setTextureRect(Rect(0, 0, 540, 960));
    cover->setColor(Color3B::BLACK);
    cover->setOpacity(204);
    EXPECT_EQ(cover->getContentSize(), Size(540, 960));
    cover->visit(renderer, AffineTransform::IDENTITY);
    ASSERT_EQ(renderer.quads.size(), 1u);
    EXPECT_EQ(renderer.quads[0].texture, nullptr);
    EXPECT_EQ(renderer.quads[0].corners[0].color, Color4B(0, 0, 0, 204));

    // Without a rectangle an empty sprite draws nothing.
    renderer.quads.clear();
    // No frame is begun when a node is visited directly, so the list was cleared by hand to keep
    // the cover's quad out of this check.
    Sprite::create()->visit(renderer, AffineTransform::IDENTITY);
    EXPECT_TRUE(renderer.quads.empty());
}

TEST_F(SpriteTest, CreateFromFilesAndFrameNamesOrNullWithLogLine) {
    Sprite* fromFile = Sprite::create(fixture("picture.png"));
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->getContentSize(), Size(64, 32));
    Sprite* part = Sprite::create(fixture("picture.png"), Rect(8, 8, 16, 8));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getContentSize(), Size(16, 8));

    // The name is a key in the shared cache, not a file on disk; it must be registered before the
    // lookup by name below.
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create(texture(100, 50), Rect(0, 0, 30, 20)), "cat.png");
    Sprite* fromFrame = Sprite::createWithSpriteFrameName("cat.png");
    ASSERT_NE(fromFrame, nullptr);
    EXPECT_EQ(fromFrame->getContentSize(), Size(30, 20));

    // Started after the successful creations, so that the messages checked come from the failures.
    LogCapture capture;
    EXPECT_EQ(Sprite::create(fixture("no_such.png")), nullptr);
    EXPECT_TRUE(capture.contains("no_such.png"));
    capture.clear();
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no_such_frame.png"), nullptr);
    EXPECT_TRUE(capture.contains("no_such_frame.png"));
    // A null texture or frame gives a null sprite too; no message is checked for these two.
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
}

TEST_F(SpriteTest, SettingAFrameSwapsPictureAndSize) {
    Texture2D* sheet = texture(100, 50);
    SpriteFrame* first = SpriteFrame::create(sheet, Rect(0, 0, 20, 20));
    // A 10 x 30 picture trimmed from a 40 x 40 original: the sprite must take the original's size,
    // not the rectangle's.
    SpriteFrame* second = SpriteFrame::create(sheet, Rect(20, 0, 10, 30), false, Vec2(), Size(40, 40));
    Sprite* sprite = Sprite::createWithSpriteFrame(first);
    EXPECT_TRUE(sprite->isFrameDisplayed(first));
    sprite->setDisplayFrame(second);
    EXPECT_TRUE(sprite->isFrameDisplayed(second));
    EXPECT_FALSE(sprite->isFrameDisplayed(first));
    EXPECT_EQ(sprite->getSpriteFrame(), second);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 40));
    sprite->setSpriteFrame(nullptr); // ignored
    EXPECT_TRUE(sprite->isFrameDisplayed(second));

    // A picture set by rectangle still reports a matching frame.
    sprite->setTextureRect(Rect(0, 0, 5, 5));
    // The sprite was last given a rectangle, not a frame, so the frame returned here has to be
    // described from what the sprite shows now; neither first nor second fits.
    SpriteFrame* described = sprite->getSpriteFrame();
    ASSERT_NE(described, nullptr);
    EXPECT_EQ(described->getRect(), Rect(0, 0, 5, 5));
    EXPECT_TRUE(sprite->isFrameDisplayed(described));
}

TEST_F(SpriteTest, BatchNodeKeepsTextureAndChildrenDrawThemselves) {
    LogCapture capture;
    EXPECT_EQ(SpriteBatchNode::create(fixture("no_such.png")), nullptr);
    EXPECT_TRUE(capture.contains("no_such.png"));

    SpriteBatchNode* batch = SpriteBatchNode::create(fixture("picture.png"), 100);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getCapacity(), 100u);
    batch->addChild(Sprite::createWithTexture(batch->getTexture(), Rect(0, 0, 8, 8)));
    batch->addChild(Sprite::createWithTexture(batch->getTexture(), Rect(8, 0, 8, 8)));
    RecordingRenderer renderer;
    batch->visit(renderer, AffineTransform::IDENTITY);
    // One quad for each child and none for the batch node itself.
    ASSERT_EQ(renderer.quads.size(), 2u);
    EXPECT_EQ(renderer.quads[0].texture, batch->getTexture());
    EXPECT_EQ(renderer.quads[1].texture, batch->getTexture());
}
