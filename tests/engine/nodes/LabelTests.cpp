/*
 * Checks the size, quads and drawing of labels cut from a character map and of labels in a system
 * font. CountingRasterizer stands in for real font rendering, and visit() with a recording
 * renderer shows which quads a label draws. A system-font label is measured when asked for its
 * size but gets its texture on the draw, so the test counts rasterize() calls around visit().
 */
#include "NodesFixture.h"

#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"

using namespace engine;
using namespace nodestest;

namespace {

class LabelTest : public NodesTest {};

/// Records what labels ask for and answers with a fixed-size texture.
class CountingRasterizer : public FontRasterizer {
public:
    Size measure(const FontRequest& request) override {
        ++measured;
        // Counts bytes, which equals characters for the ASCII texts it is given here: "hello!"
        // measures 60 x 20 at any font size.
        return Size(float(request.text.size()) * 10.f, 20.f);
    }
    Texture2D* rasterize(const FontRequest& request) override {
        ++rasterized;
        last = request;
        const Size size = measure(request);
        if (size.width <= 0.f) {
            return nullptr;
        }
        return Texture2D::createWithPixels("text", int(size.width), int(size.height),
                                           std::vector<std::uint8_t>(std::size_t(size.width * size.height * 4), 255));
    }
    int measured = 0;
    int rasterized = 0;
    FontRequest last;
};

} // namespace

// charmap.png is 40 x 20: cells of 10 x 10, four per row, two rows, starting at '-' ("-./0" then "1234").
TEST_F(LabelTest, CharacterMapCellsAndLayout) {
    LabelAtlas* label = LabelAtlas::create("0-4", fixture("charmap.png"), 10, 10, '-');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(30, 10));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0, 0));
    ASSERT_EQ(label->getQuadCount(), 3u);
    struct Expect {
        float x, u0, v0;
    };
    // The cell is the character's distance from '-'. '0' is cell 3, so column 3 of row 0, at u
    // 30/40 = 0.75; '-' is cell 0; '4' is cell 7, so column 3 of row 1, at v 10/20 = 0.5.
    const Expect expected[] = {{0, 0.75f, 0.f}, {10, 0.f, 0.f}, {20, 0.75f, 0.5f}};
    const AffineTransform at = AffineTransform::translation(200, 300);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Vertex q[4];
        ASSERT_TRUE(label->computeQuad(i, at, q));
        // The corners run bottom-left, bottom-right, top-right, top-left, so 0 and 2 span the
        // cell.
        expectPoint(q[0].position, 200 + expected[i].x, 300);
        expectPoint(q[2].position, 210 + expected[i].x, 310);
        expectUV(q[3], expected[i].u0, expected[i].v0);         // top-left
        expectUV(q[1], expected[i].u0 + 0.25f, expected[i].v0 + 0.5f); // bottom-right
    }

    // A character outside the map keeps its place but draws nothing.
    label->setString("9 1");
    EXPECT_EQ(label->getContentSize(), Size(30, 10));
    // '9' would be cell 12 of 8 and the space lies before '-', so only '1' makes a quad. It is
    // quad 0 although it is the third character, as quads count what is drawn.
    ASSERT_EQ(label->getQuadCount(), 1u);
    Vertex q[4];
    ASSERT_TRUE(label->computeQuad(0, AffineTransform::IDENTITY, q));
    expectPoint(q[0].position, 20, 0);
    EXPECT_FALSE(label->computeQuad(1, AffineTransform::IDENTITY, q));

    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(0, 10));
    RecordingRenderer renderer;
    label->visit(renderer, AffineTransform::IDENTITY);
    EXPECT_TRUE(renderer.quads.empty());
}

TEST_F(LabelTest, CharacterMapCreationFailures) {
    LogCapture capture;
    EXPECT_EQ(LabelAtlas::create("1", fixture("no_map.png"), 10, 10, '0'), nullptr);
    EXPECT_TRUE(capture.contains("no_map.png"));
    // A cell width of 0 gives no number of cells per row to work with, so no label may come back.
    EXPECT_EQ(LabelAtlas::create("1", fixture("charmap.png"), 0, 10, '0'), nullptr);
}

TEST_F(LabelTest, NullRasterizerEstimatesSizes) {
    struct Case {
        const char* text;
        float fontSize;
        Size dimensions;
        Size expected;
    };
    // The estimate is 0.6 of the font size per character and 1.2 per line: at size 20, 3 x 12 = 36
    // by 24. At size 10 a width of 30 holds 5 characters of 6, so ten make two lines. A full box
    // is taken as it is, and an empty text keeps the height of one line.
    const Case cases[] = {
        {"abc", 20, Size(), Size(36, 24)},
        {"\xe4\xbd\xa0\xe5\xa5\xbd", 10, Size(), Size(12, 12)}, // two CJK characters count as two
        {"ab\ncde", 10, Size(), Size(18, 24)},
        {"abcdefghij", 10, Size(30, 0), Size(30, 24)}, // wraps at 5 characters a line
        {"abc", 10, Size(100, 50), Size(100, 50)},
        {"", 10, Size(), Size(0, 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LabelTTF* label = LabelTTF::create(c.text, "Arial", c.fontSize, c.dimensions);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize(), c.expected);
    }
}

TEST_F(LabelTest, SystemFontRendersLazilyThroughTheCurrentRasterizer) {
    CountingRasterizer rasterizer;
    FontRasterizer::setCurrent(&rasterizer);
    LabelTTF* label = LabelTTF::create("hi", "Arial", 24, Size(), TextHAlignment::Left, TextVAlignment::Center);
    label->setColor(Color3B(24, 132, 197));
    EXPECT_EQ(label->getContentSize(), Size(20, 20));
    EXPECT_EQ(rasterizer.rasterized, 0);

    label->setString("hello");
    label->setString("hello!");
    label->setFontSize(30);
    EXPECT_EQ(label->getContentSize(), Size(60, 20));
    // Asking for the size has not made a texture, so one rasterize() covers all three changes
    // above.
    EXPECT_TRUE(label->isTextureDirty());
    RecordingRenderer renderer;
    label->visit(renderer, AffineTransform::IDENTITY);
    EXPECT_EQ(rasterizer.rasterized, 1);
    EXPECT_EQ(rasterizer.last.text, "hello!");
    EXPECT_EQ(rasterizer.last.fontName, "Arial");
    EXPECT_EQ(rasterizer.last.fontSize, 30.f);
    EXPECT_EQ(rasterizer.last.hAlignment, TextHAlignment::Left);
    ASSERT_EQ(renderer.quads.size(), 1u);
    EXPECT_NE(renderer.quads[0].texture, nullptr);
    // The texture is plain white; the label's colour reaches the drawing through the vertices.
    EXPECT_EQ(renderer.quads[0].corners[0].color, Color4B(24, 132, 197, 255));

    // Unchanged text renders nothing new; an empty text draws nothing at all.
    label->setString("hello!");
    renderer.quads.clear();
    label->visit(renderer, AffineTransform::IDENTITY);
    EXPECT_EQ(rasterizer.rasterized, 1);
    label->setString("");
    renderer.quads.clear();
    label->visit(renderer, AffineTransform::IDENTITY);
    EXPECT_TRUE(renderer.quads.empty());
}
