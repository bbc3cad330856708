// Offscreen renders through SDL's software renderer, checked pixel by pixel. Every drawing test runs on each
// quad path: they must draw the same picture.
#include "SdlTestSupport.h"

#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/sdl/Letterbox.h"
#include "engine/sdl/SdlOffscreenTarget.h"
#include "engine/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <unistd.h>
#include <string>

using namespace engine;
using sdltest::nearColour;
using sdltest::solidTexture;

namespace {

// Also what a cleared pixel reads as, so comparing with it means that nothing was drawn there.
const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kWhite(255, 255, 255, 255);

// The test parameter is the quad path, so each TEST_P below runs once for each path listed at the
// instantiation.
class SdlDrawTest : public sdltest::PoolTest, public ::testing::WithParamInterface<SdlRenderer::QuadPath> {
protected:
    /// Draws `root` into a fresh target of `w` x `h` pixels on the path under test.
    void render(Node* root, int w = 540, int h = 960) {
        // The target stays in the member after the call, because the tests read pixels and
        // statistics from it. A new one for each call keeps earlier drawings out.
        m_target = std::make_unique<SdlOffscreenTarget>(w, h);
        ASSERT_TRUE(m_target->isValid());
        SdlRenderer& r = m_target->getRenderer();
        // Chosen before the frame begins, so that the whole frame goes down one path.
        r.setQuadPath(GetParam());
        r.beginFrame();
        root->visit(r, AffineTransform::IDENTITY);
        r.endFrame();
    }
    /// The pixel under design point (x, y).
    Color4B at(float x, float y) const {
        // Design points have y up and pixels y down: on a 540 x 960 target (100, 200) lies at
        // pixel row 960 - 200 = 760. The conversion to int cuts off the fraction.
        Vec2 p = m_target->getRenderer().getLetterbox().toPixel(Vec2(x, y));
        return m_target->pixelAt(int(p.x), int(p.y));
    }
    std::unique_ptr<SdlOffscreenTarget> m_target;
};

TEST_P(SdlDrawTest, SpriteColourWhereItStandsAndNotBeside) {
    Node* root = Node::create();
    Sprite* sprite = Sprite::createWithTexture(solidTexture("white", 20, 20, kWhite));
    sprite->setPosition(100.f, 200.f);
    sprite->setColor(Color3B(0, 255, 0));
    root->addChild(sprite);
    render(root);
    EXPECT_PRED2(nearColour, at(100.f, 200.f), Color4B(0, 255, 0, 255));
    // The sprite spans x 90 to 110 and y 190 to 210, so this point is one unit inside its top-left
    // corner. The black probes that follow lie 4 units outside an edge.
    EXPECT_PRED2(nearColour, at(91.f, 209.f), Color4B(0, 255, 0, 255)) << "corner of the sprite";
    EXPECT_EQ(at(100.f, 214.f), kBlack) << "above";
    EXPECT_EQ(at(114.f, 200.f), kBlack) << "right";
    EXPECT_EQ(at(100.f, 186.f), kBlack) << "below";
    EXPECT_EQ(m_target->getRenderer().getStats().quads, 1u);
}

TEST_P(SdlDrawTest, OpacityCascadesFromParentIntoTint) {
    // A half-opaque white parent over black: the child's colour is halved.
    Node* root = Node::create();
    Sprite* parent = Sprite::createWithTexture(solidTexture("p", 4, 4, kWhite));
    parent->setPosition(50.f, 50.f);
    parent->setOpacity(128);
    parent->setCascadeOpacityEnabled(true);
    Sprite* child = Sprite::createWithTexture(solidTexture("c", 20, 20, kWhite));
    // Counted from the parent's bottom-left corner, not its centre: the 4 x 4 parent at (50, 50)
    // begins at (48, 48), so the child is centred at (248, 248) and covers the probe at (250,
    // 250).
    child->setPosition(200.f, 200.f);
    parent->addChild(child);
    root->addChild(parent);
    render(root);
    Color4B c = at(250.f, 250.f);
    // White at alpha 128 over black gives 255 * 128 / 255 = 128; without the cascade it would be
    // 255.
    EXPECT_NEAR(c.r, 128, 4) << c;
}

TEST_P(SdlDrawTest, ClipLeavesPixelsOutsideUntouched) {
    struct Clipper : Node {
        void visit(Renderer& r, const AffineTransform& t) override {
            // Clips are given as position and size: this one covers x 100 to 300 and y 100 to 400.
            // With the inner one the drawable part is x 100 to 250, which is why x = 260 stays
            // black although the outer clip holds it.
            r.pushClip(Rect(100.f, 100.f, 200.f, 300.f));
            r.pushClip(Rect(0.f, 0.f, 250.f, 960.f)); // nested: the intersection counts
            // The base visit draws the children, so the white layer is drawn while both clips are
            // in force.
            Node::visit(r, t);
            // One pop for each push; a clip left behind would cut off the red sprite drawn
            // afterwards.
            r.popClip();
            r.popClip();
        }
    };
    // Made with new, so init() and autorelease() are called by hand; the pool then owns the
    // reference and nothing here deletes it.
    auto* clipper = new Clipper();
    clipper->init();
    clipper->autorelease();
    clipper->addChild(LayerColor::create(kWhite));
    Node* root = Node::create();
    root->addChild(clipper);
    // Drawn after the clips are popped: the full surface is drawable again.
    Sprite* after = Sprite::createWithTexture(solidTexture("after", 10, 10, kRed));
    after->setPosition(500.f, 900.f);
    root->addChild(after);
    render(root);
    EXPECT_EQ(at(150.f, 200.f), kWhite);
    EXPECT_EQ(at(101.f, 399.f), kWhite);
    EXPECT_EQ(at(99.f, 200.f), kBlack) << "left of the clip";
    EXPECT_EQ(at(260.f, 200.f), kBlack) << "cut by the inner clip";
    EXPECT_EQ(at(150.f, 401.f), kBlack) << "above the clip";
    EXPECT_EQ(at(150.f, 99.f), kBlack) << "below the clip";
    EXPECT_PRED2(nearColour, at(500.f, 900.f), kRed);
}

TEST_P(SdlDrawTest, AdditiveBlendingIsBrighterThanNormal) {
    Node* root = Node::create();
    root->addChild(LayerColor::create(Color4B(100, 100, 100, 255)));
    Sprite* normal = Sprite::createWithTexture(solidTexture("n", 40, 40, Color4B(100, 100, 100, 255)));
    normal->setPosition(100.f, 100.f);
    // At about half opacity the result is 100 * 0.5 + 100 * 0.5 = 100, the same grey as the
    // background.
    normal->setOpacity(128);
    Sprite* additive = Sprite::createWithTexture(solidTexture("a", 40, 40, Color4B(100, 100, 100, 255)));
    additive->setPosition(300.f, 100.f);
    additive->setOpacity(128);
    additive->setBlendMode(BlendMode::Additive);
    root->addChild(normal);
    root->addChild(additive);
    render(root);
    Color4B n = at(100.f, 100.f), a = at(300.f, 100.f);
    EXPECT_NEAR(n.r, 100, 3) << "grey over the same grey stays grey";
    // Additive blending keeps the whole background and adds the source weighted by its alpha: 100
    // + 100 * 128 / 255 is about 150.
    EXPECT_NEAR(a.r, 150, 4) << "half of 100 added";
}

TEST_P(SdlDrawTest, RotatedFrameIsDrawnUpright) {
    // The picture is 30 x 10: red left half, blue right half. A sheet stores it turned 90 degrees clockwise, so
    // in the texture (10 x 30) the picture's left is at the top.
    std::vector<std::uint8_t> px(10 * 30 * 4);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 10; ++x) {
            // Rows follow each other from the top, 10 pixels of 4 bytes each: pixel (3, 2) starts
            // at byte (2 * 10 + 3) * 4 = 92.
            std::uint8_t* p = &px[std::size_t(y * 10 + x) * 4];
            p[0] = y < 15 ? 255 : 0;
            p[1] = 0;
            p[2] = y < 15 ? 0 : 255;
            p[3] = 255;
        }
    Texture2D* sheet = Texture2D::createWithPixels("sheet", 10, 30, std::move(px));
    // The rectangle has the size as stored, 10 x 30, and the last argument the size as shown, 30 x
    // 10.
    SpriteFrame* frame = SpriteFrame::create(sheet, Rect(0.f, 0.f, 10.f, 30.f), true, Vec2(), Size(30.f, 10.f));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    sprite->setPosition(270.f, 480.f);
    Sprite* flipped = Sprite::createWithSpriteFrame(frame);
    flipped->setPosition(270.f, 300.f);
    flipped->setFlipX(true);
    Node* root = Node::create();
    root->addChild(sprite);
    root->addChild(flipped);
    render(root);
    // The upright picture spans x 255 to 285, so 260 falls in its left half and 280 in its right
    // half.
    EXPECT_PRED2(nearColour, at(260.f, 480.f), kRed) << at(260.f, 480.f);
    EXPECT_PRED2(nearColour, at(280.f, 480.f), kBlue) << at(280.f, 480.f);
    // Upright, the picture ends at y 485. Drawn as stored it would reach 495 and colour this
    // point.
    EXPECT_EQ(at(270.f, 487.f), kBlack) << "the picture is 10 high, not 30";
    EXPECT_PRED2(nearColour, at(260.f, 300.f), kBlue) << "flipped: blue on the left";
    EXPECT_PRED2(nearColour, at(280.f, 300.f), kRed);
}

TEST_P(SdlDrawTest, TurnedSpriteFollowsTheClockwiseRotation) {
    // A 40 x 8 bar turned 90 degrees clockwise stands upright; its red right end goes to the bottom.
    std::vector<std::uint8_t> px(40 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 40; ++x) {
            std::uint8_t* p = &px[std::size_t(y * 40 + x) * 4];
            // The halves meet at the middle of the bar, which is also the point it turns around,
            // so each colour ends up wholly on one side of y = 480.
            p[0] = x >= 20 ? 255 : 0;
            p[1] = x >= 20 ? 0 : 255;
            p[2] = 0;
            p[3] = 255;
        }
    Sprite* bar = Sprite::createWithTexture(Texture2D::createWithPixels("bar", 40, 8, std::move(px)));
    bar->setPosition(270.f, 480.f);
    bar->setRotation(90.f);
    Node* root = Node::create();
    root->addChild(bar);
    render(root);
    // Standing upright the bar covers y 460 to 500, with the red half below 480.
    EXPECT_PRED2(nearColour, at(270.f, 470.f), kRed) << at(270.f, 470.f);
    EXPECT_PRED2(nearColour, at(270.f, 490.f), Color4B(0, 255, 0, 255)) << at(270.f, 490.f);
    // 12 units right of the centre: inside the bar if it had not been turned (x 250 to 290),
    // outside it once it stands 8 wide (266 to 274).
    EXPECT_EQ(at(282.f, 480.f), kBlack);
}

TEST_P(SdlDrawTest, LetterBoxBarsOfAWiderFrameStayBlack) {
    // 1200 x 1920 is wider than 9:16: the design fits the height at scale 2 with 60-pixel bars left and right.
    render(LayerColor::create(kWhite), 1200, 1920);
    const Letterbox& box = m_target->getRenderer().getLetterbox();
    EXPECT_FLOAT_EQ(box.scale, 2.f);
    EXPECT_EQ(m_target->pixelAt(30, 960), kBlack);
    EXPECT_EQ(m_target->pixelAt(59, 100), kBlack);
    // The picture is 540 * 2 = 1080 pixels wide and starts at 60, so its first column is 60 and
    // its last 1139. Probing both sides of each edge catches a bar that is one pixel off.
    EXPECT_EQ(m_target->pixelAt(60, 100), kWhite);
    EXPECT_EQ(m_target->pixelAt(1139, 1900), kWhite);
    EXPECT_EQ(m_target->pixelAt(1140, 1900), kBlack);
    EXPECT_EQ(m_target->pixelAt(1199, 0), kBlack);
}

TEST_P(SdlDrawTest, ImageFileIsLoadedOnFirstDraw) {
    // A PNG written to disk, drawn through its path like a packaged picture.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 0, 255, 255));
    // The process id and the path's number keep the variants of this test apart when they run side
    // by side.
    std::string path = ::testing::TempDir() + "sdl_draw_file_" + std::to_string(::getpid()) + "_" + std::to_string(int(GetParam())) + ".png";
    ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0);
    SDL_FreeSurface(surface);
    Texture2D* texture = Texture2D::createWithFile(path);
    ASSERT_NE(texture, nullptr);
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(40.f, 40.f);
    Node* root = Node::create();
    root->addChild(sprite);
    render(root);
    EXPECT_PRED2(nearColour, at(40.f, 40.f), kBlue);
    // Deleted only after the render, since the file may not be read before the first draw.
    std::remove(path.c_str());
}

TEST_P(SdlDrawTest, LinesAndPointsDrawInTheirColour) {
    struct Overlay : Node {
        void draw(Renderer& r, const AffineTransform&) override {
            // The transform is not applied, so these are design points as they stand. Three points
            // joined in a row make two segments, which is the line count checked at the end.
            Vec2 line[3] = {Vec2(100.f, 100.f), Vec2(300.f, 100.f), Vec2(300.f, 300.f)};
            r.drawLines(line, 3, Color4B(255, 255, 0, 255), 3.f);
            Vec2 points[1] = {Vec2(50.f, 500.f)};
            r.drawPoints(points, 1, Color4B(0, 255, 255, 255), 6.f);
        }
    };
    auto* overlay = new Overlay();
    overlay->init();
    overlay->autorelease();
    render(overlay);
    EXPECT_PRED2(nearColour, at(200.f, 100.f), Color4B(255, 255, 0, 255));
    EXPECT_PRED2(nearColour, at(300.f, 200.f), Color4B(255, 255, 0, 255));
    // Lies on the straight way from the last point back to the first, so it would be coloured if
    // the line were closed.
    EXPECT_EQ(at(200.f, 200.f), kBlack);
    EXPECT_PRED2(nearColour, at(50.f, 500.f), Color4B(0, 255, 255, 255));
    EXPECT_EQ(m_target->getRenderer().getStats().lines, 2u);
}

TEST_P(SdlDrawTest, StatsCountTextureSwitches) {
    Texture2D* a = solidTexture("a", 8, 8, kRed);
    Texture2D* b = solidTexture("b", 8, 8, kBlue);
    Node* root = Node::create();
    // Changes are counted between neighbours in drawing order: a to a is none, a to b and b to a
    // are one each, making 2. The first texture of the frame does not count.
    Texture2D* order[] = {a, a, b, a};
    for (int i = 0; i < 4; ++i) {
        Sprite* s = Sprite::createWithTexture(order[i]);
        s->setPosition(20.f + 20.f * float(i), 20.f);
        root->addChild(s);
    }
    render(root);
    const RenderStats& stats = m_target->getRenderer().getStats();
    EXPECT_EQ(stats.quads, 4u);
    EXPECT_EQ(stats.textureSwitches, 2u);
    // How many quads share a draw call depends on the path, so only a lower bound holds for all of
    // them.
    EXPECT_GE(stats.drawCalls, 1u);
}

TEST_P(SdlDrawTest, APreparedFileIsDecodedOnceAndDrawsWithoutItsFile) {
    // 16 x 8: red left half, blue right half. Noted as two regions, one of them drawn as a frame stored turned.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Rect left{0, 0, 8, 8}, right{8, 0, 8, 8};
    SDL_FillRect(surface, &left, SDL_MapRGBA(surface->format, 255, 0, 0, 255));
    SDL_FillRect(surface, &right, SDL_MapRGBA(surface->format, 0, 0, 255, 255));
    const std::string path = ::testing::TempDir() + "sdl_prepared_" + std::to_string(::getpid()) + "_" +
                             std::to_string(int(GetParam())) + ".png";
    ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0);
    SDL_FreeSurface(surface);
    Texture2D* texture = Texture2D::createWithFile(path);
    ASSERT_NE(texture, nullptr);
    // The region covers the whole picture, the same 16 x 8 rectangle that both sprites below use.
    texture->addRegion(Rect(0.f, 0.f, 16.f, 8.f));

    // The target is set up here and not through render(), because the texture must be prepared on
    // this renderer, and its file deleted, before the frame is drawn.
    m_target = std::make_unique<SdlOffscreenTarget>(540, 960);
    SdlRenderer& r = m_target->getRenderer();
    r.setQuadPath(GetParam());
    r.prepareTexture(texture);
    // With the file gone before the first draw, the colours below can only come from the pixels
    // decoded by prepareTexture.
    std::remove(path.c_str());

    Sprite* whole = Sprite::createWithTexture(texture);
    whole->setPosition(100.f, 100.f);
    // The whole picture as a frame stored turned: shown 8 wide and 16 high, red at the bottom.
    Sprite* turned = Sprite::createWithSpriteFrame(SpriteFrame::create(texture, Rect(0.f, 0.f, 16.f, 8.f), true, Vec2(), Size(8.f, 16.f)));
    turned->setPosition(300.f, 300.f);
    Node* root = Node::create();
    root->addChild(whole);
    root->addChild(turned);
    r.beginFrame();
    root->visit(r, AffineTransform::IDENTITY);
    r.endFrame();
    // The picture lies across x 92 to 108, so 95 and 105 fall in its left and right halves.
    EXPECT_PRED2(nearColour, at(95.f, 100.f), kRed);
    EXPECT_PRED2(nearColour, at(105.f, 100.f), kBlue);
    // The turned one stands 16 high, from y 292 to 308, so 295 is in the lower half and 305 in the
    // upper one.
    EXPECT_PRED2(nearColour, at(300.f, 295.f), kRed) << at(300.f, 295.f);
    EXPECT_PRED2(nearColour, at(300.f, 305.f), kBlue) << at(300.f, 305.f);
}

TEST_P(SdlDrawTest, AnUprightCopyLetGoAfterAWhileIsMadeAgainWhenDrawn) {
    // 4 x 8 in the texture: red top half, blue bottom half; stored turned, it shows 8 wide, red on the left.
    std::vector<std::uint8_t> px(4 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) {
            std::uint8_t* p = &px[std::size_t(y * 4 + x) * 4];
            // Green is not written: the vector starts filled with zeros.
            p[0] = y < 4 ? 255 : 0;
            p[2] = y < 4 ? 0 : 255;
            p[3] = 255;
        }
    Texture2D* sheet = Texture2D::createWithPixels("turned", 4, 8, std::move(px));
    Sprite* sprite = Sprite::createWithSpriteFrame(SpriteFrame::create(sheet, Rect(0.f, 0.f, 4.f, 8.f), true, Vec2(), Size(8.f, 4.f)));
    sprite->setPosition(100.f, 100.f);
    m_target = std::make_unique<SdlOffscreenTarget>(540, 960);
    SdlRenderer& r = m_target->getRenderer();
    r.setQuadPath(GetParam());
    for (int frame = 0; frame < 300; ++frame) {
        // The idle frames are begun and ended too, so the renderer sees 298 frames go by without
        // the sprite.
        r.beginFrame();
        // Shown at first and at last, not in between: long enough for its copy to go.
        if (frame == 0 || frame == 299) sprite->visit(r, AffineTransform::IDENTITY);
        r.endFrame();
    }
    // Read after the last frame, which drew the sprite again. It spans x 96 to 104, so 98 is in
    // its left half and 102 in its right half.
    EXPECT_PRED2(nearColour, at(98.f, 100.f), kRed) << at(98.f, 100.f);
    EXPECT_PRED2(nearColour, at(102.f, 100.f), kBlue) << at(102.f, 100.f);
}

TEST_P(SdlDrawTest, TransparentPixelsBlendEvenBesideAnOpaqueRegion) {
    // A sheet of two noted 10 x 10 regions of blue: the left one opaque, the right one with a clear pixel at its
    // centre. Over red, the clear pixel must stay red.
    std::vector<std::uint8_t> px(20 * 10 * 4);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            std::uint8_t* p = &px[std::size_t(y * 20 + x) * 4];
            // The clear pixel keeps its blue and only its alpha is 0, so copying it without
            // blending would show blue instead of the red beneath.
            p[2] = 255;
            // Column 15 of the sheet is column 5 of the right-hand region, which begins at 10.
            p[3] = x == 15 && y == 5 ? 0 : 255;
        }
    Texture2D* sheet = Texture2D::createWithPixels("two regions", 20, 10, std::move(px));
    // The two regions are noted separately, so what holds for the opaque one must not be carried
    // over to its neighbour in the same texture.
    sheet->addRegion(Rect(0.f, 0.f, 10.f, 10.f));
    sheet->addRegion(Rect(10.f, 0.f, 10.f, 10.f));
    Node* root = Node::create();
    root->addChild(LayerColor::create(kRed));
    Sprite* opaque = Sprite::createWithTexture(sheet, Rect(0.f, 0.f, 10.f, 10.f));
    opaque->setPosition(100.f, 100.f);
    Sprite* holed = Sprite::createWithTexture(sheet, Rect(10.f, 0.f, 10.f, 10.f));
    holed->setPosition(200.f, 100.f);
    root->addChild(opaque);
    root->addChild(holed);
    render(root);
    EXPECT_EQ(at(100.f, 100.f), kBlue);
    // An opaque pixel of the holed sprite, away from its clear one: the rest of the region must
    // still be drawn in full.
    EXPECT_EQ(at(203.f, 99.f), kBlue);
    // The clear texel (5, 5) of the region: 5 pixels right of its left edge (x 195) and 5 down from its top edge
    // (design y 105, pixel row 855).
    EXPECT_PRED2(nearColour, m_target->pixelAt(200, 860), kRed) << m_target->pixelAt(200, 860);
}

TEST_P(SdlDrawTest, AFrameIsClearedUnlessItsFirstPictureCoversEveryPixel) {
    // Each case draws a red frame, then a frame starting with a white picture; the probed pixel tells whether the
    // second frame was cleared (black underneath) or drawn over the red one.
    auto white = [](const char* key, int w, int h, bool clearCorner) {
        std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h) * 4, 255);
        // Byte 3 is the alpha of the first pixel, the top-left one, which lands on screen pixel
        // (0, 0) when the picture fills the surface.
        if (clearCorner) px[3] = 0;
        return Texture2D::createWithPixels(key, w, h, std::move(px));
    };
    struct Case {
        const char* what;
        Texture2D* picture;
        float y;
        std::uint8_t opacity;
        int probeX, probeY; // pixel
        Color4B expected;
    };
    // The short picture is 959 high and centred at 480.5, so it covers y 1 to 960 and leaves the
    // bottom pixel row, 959, bare. The faded one gives 128 grey over black; over an uncleared red
    // frame its red channel would stay at 255.
    const Case cases[] = {
        {"covers: nothing to clear", white("cover", 540, 960, false), 480.f, 255, 10, 10, kWhite},
        {"one clear pixel", white("corner", 540, 960, true), 480.f, 255, 0, 0, kBlack},
        {"one row short", white("short", 540, 959, false), 480.5f, 255, 270, 959, kBlack},
        {"not at full opacity", white("faded", 540, 960, false), 480.f, 128, 270, 480, Color4B(128, 128, 128, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new target for each case, so the red underneath comes from this case's own first
        // frame.
        m_target = std::make_unique<SdlOffscreenTarget>(540, 960);
        SdlRenderer& r = m_target->getRenderer();
        r.setQuadPath(GetParam());
        Node* red = LayerColor::create(kRed);
        r.beginFrame();
        red->visit(r, AffineTransform::IDENTITY);
        r.endFrame();
        Sprite* sprite = Sprite::createWithTexture(c.picture);
        sprite->setPosition(270.f, c.y);
        sprite->setOpacity(c.opacity);
        // The sprite is the first thing drawn in this frame, with no background before it, so
        // whether it covers the surface decides about the clearing.
        r.beginFrame();
        sprite->visit(r, AffineTransform::IDENTITY);
        r.endFrame();
        EXPECT_PRED2(nearColour, m_target->pixelAt(c.probeX, c.probeY), c.expected)
            << m_target->pixelAt(c.probeX, c.probeY);
    }
}

INSTANTIATE_TEST_SUITE_P(BothPaths, SdlDrawTest,
                         ::testing::Values(SdlRenderer::QuadPath::Copy, SdlRenderer::QuadPath::Geometry,
                                           SdlRenderer::QuadPath::Mixed),
                         [](const ::testing::TestParamInfo<SdlRenderer::QuadPath>& param) {
                             // Gives each path a readable suffix in the test's name. Mixed leaves
                             // the switch and shares the final return, so the function returns a
                             // name for a value outside the list too.
                             switch (param.param) {
                             case SdlRenderer::QuadPath::Copy: return "Copy";
                             case SdlRenderer::QuadPath::Geometry: return "Geometry";
                             case SdlRenderer::QuadPath::Mixed: break;
                             }
                             return "Mixed";
                         });

TEST(SdlRendererChoice, SoftwareRendererCopiesUprightAndBatchesTurnedQuads) {
    SdlOffscreenTarget target(64, 64);
    ASSERT_TRUE(target.isValid());
    EXPECT_EQ(SdlRenderer::preferredQuadPath(target.getSdlRenderer()), SdlRenderer::QuadPath::Mixed);
    // No path was set on this target, so the renderer has to arrive at the preferred one by
    // itself.
    EXPECT_EQ(target.getRenderer().getQuadPath(), SdlRenderer::QuadPath::Mixed);
}

TEST(SdlTextureLifetime, TextureOutlivingItsRendererDrawsAgainElsewhere) {
    Texture2D* texture = solidTexture("shared", 8, 8, kRed);
    // The test's own reference keeps the texture alive through both targets; it is given back by
    // the release at the end.
    texture->retain();
    Vertex quad[4];
    const Vec2 corners[4] = {Vec2(0.f, 0.f), Vec2(8.f, 0.f), Vec2(8.f, 8.f), Vec2(0.f, 8.f)};
    // Follows the corner order bottom-left, bottom-right, top-right, top-left. v is 1 at the
    // bottom because texture rows count from the top.
    const float uv[4][2] = {{0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}, {0.f, 0.f}};
    for (int i = 0; i < 4; ++i) quad[i] = Vertex{corners[i], uv[i][0], uv[i][1], kWhite};
    {
        // Destroyed at the end of this block together with its SDL renderer, and SDL textures do
        // not outlive the renderer they were made with. The second target must therefore get a
        // picture of its own from the same texture object.
        SdlOffscreenTarget first(540, 960);
        first.getRenderer().beginFrame();
        first.getRenderer().drawQuad(texture, quad, BlendMode::Normal);
        first.getRenderer().endFrame();
    }
    SdlOffscreenTarget second(540, 960);
    second.getRenderer().beginFrame();
    second.getRenderer().drawQuad(texture, quad, BlendMode::Normal);
    second.getRenderer().endFrame();
    // The quad covers design y 0 to 8, which is pixel rows 952 to 959 of the 960 high target.
    EXPECT_PRED2(nearColour, second.pixelAt(4, 955), kRed);
    texture->release();
    // There is no fixture in this test, so it drains the pool itself.
    AutoreleasePool::current().drain();
}

// ---- touch mapping -----------------------------------------------------------------------------------------

struct MappingCase {
    int frameWidth, frameHeight;
    float pixelX, pixelY; // frame pixel, y down
    // y up; it may lie outside the 540 x 960 design when the pixel is in a bar.
    float designX, designY;
};

// GoogleTest finds this function by its argument's type and uses it to print the parameter when a
// case fails.
void PrintTo(const MappingCase& c, std::ostream* os) {
    *os << c.frameWidth << "x" << c.frameHeight << " pixel (" << c.pixelX << ", " << c.pixelY << ")";
}

class LetterboxMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(LetterboxMapping, FramePixelsMapToDesignPointsThroughTheBars) {
    const MappingCase& c = GetParam();
    Letterbox box = Letterbox::showAll(Size(540.f, 960.f), c.frameWidth, c.frameHeight);
    // For the 1200 x 1920 frame the scale is the smaller of 1200 / 540 and 1920 / 960, so 2, and
    // the side bars are (1200 - 540 * 2) / 2 = 60. Pixel (30, 960) becomes x = (30 - 60) / 2 = -15
    // and y = (1920 - 960) / 2 = 480.
    Vec2 design = box.toDesign(Vec2(c.pixelX, c.pixelY));
    EXPECT_NEAR(design.x, c.designX, 1e-3f);
    EXPECT_NEAR(design.y, c.designY, 1e-3f);
    // The way back must return the same pixel, also for a point in the bars, so the mapping may
    // not clamp.
    Vec2 back = box.toPixel(design);
    EXPECT_NEAR(back.x, c.pixelX, 1e-3f);
    EXPECT_NEAR(back.y, c.pixelY, 1e-3f);
    // The shells map touches through the director; it must agree with what the renderer draws.
    Director::destroyInstance();
    // Works on a newly made director, so no frame size from an earlier case is left in it.
    Director::getInstance()->setFrameSize(float(c.frameWidth), float(c.frameHeight));
    Vec2 viaDirector = Director::getInstance()->convertToDesign(Vec2(c.pixelX, c.pixelY));
    EXPECT_NEAR(viaDirector.x, c.designX, 1e-3f);
    EXPECT_NEAR(viaDirector.y, c.designY, 1e-3f);
    // Leaves no director with this frame size behind for the tests that follow.
    Director::destroyInstance();
}

INSTANTIATE_TEST_SUITE_P(Frames, LetterboxMapping,
                         ::testing::Values(
                             // exact 9:16 at twice the size: no bars, y flips
                             MappingCase{1080, 1920, 0.f, 0.f, 0.f, 960.f},
                             MappingCase{1080, 1920, 540.f, 960.f, 270.f, 480.f},
                             // wider than 9:16: 60-pixel bars left and right
                             MappingCase{1200, 1920, 60.f, 1920.f, 0.f, 0.f},
                             MappingCase{1200, 1920, 1140.f, 0.f, 540.f, 960.f},
                             MappingCase{1200, 1920, 30.f, 960.f, -15.f, 480.f}, // in the bar: outside the design
                             // taller: bars above and below (scale 1, 120 pixels each)
                             MappingCase{540, 1200, 270.f, 120.f, 270.f, 960.f},
                             MappingCase{540, 1200, 0.f, 1080.f, 0.f, 0.f}),
                         [](const ::testing::TestParamInfo<MappingCase>& param) {
                             const MappingCase& c = param.param;
                             // Test names may hold only letters, digits and underscores and must
                             // differ within the suite. The pixels listed are whole and not
                             // negative, so turning them into int loses nothing and brings in no
                             // minus sign.
                             return std::to_string(c.frameWidth) + "x" + std::to_string(c.frameHeight) + "_pixel_" +
                                    std::to_string(int(c.pixelX)) + "_" + std::to_string(int(c.pixelY));
                         });

} // namespace
