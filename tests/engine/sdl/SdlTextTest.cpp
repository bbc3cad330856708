// System-font labels: family lookup, fallback for text the family cannot show, wrapping and alignment.
#include "SdlTestSupport.h"

#include "engine/FontRasterizer.h"
#include "engine/RefPtr.h"
#include "engine/Texture2D.h"
#include "engine/sdl/SdlFontRasterizer.h"

using namespace engine;

namespace {

/// Pixels with any coverage, and the columns they span.
struct Ink {
    int count = 0;
    int minX = 1 << 30;
    int maxX = -1;
};

Ink inkOf(const Texture2D& t) {
    Ink ink;
    const std::vector<std::uint8_t>& px = t.getPixels();
    for (int y = 0; y < t.getPixelsHigh(); ++y)
        for (int x = 0; x < t.getPixelsWide(); ++x)
            if (px[(std::size_t(y) * std::size_t(t.getPixelsWide()) + std::size_t(x)) * 4 + 3] > 128) {
                ++ink.count;
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
            }
    return ink;
}

class SdlFontTest : public sdltest::PoolTest {
protected:
    FontRequest request(const std::string& text, float size = 24.f) {
        FontRequest r;
        r.text = text;
        r.fontName = "Arial";
        r.fontSize = size;
        return r;
    }
    SdlFontRasterizer m_fonts;
};

TEST_F(SdlFontTest, LatinAndChineseTextBothRender) {
    // The Chinese line is the store's price text; Arial's stand-in has none of these glyphs.
    for (const char* text : {"Critter Pop", "只需要六百大洋哦！"}) {
        SCOPED_TRACE(text);
        FontRequest r = request(text);
        Size size = m_fonts.measure(r);
        RefPtr<Texture2D> t = m_fonts.rasterize(r);
        ASSERT_TRUE(t);
        EXPECT_EQ(float(t->getPixelsWide()), size.width);
        EXPECT_EQ(float(t->getPixelsHigh()), size.height);
        EXPECT_GT(size.height, 20.f);
        Ink ink = inkOf(*t);
        // Missing glyphs would come out as a few hollow boxes; real glyphs fill the whole width with strokes.
        EXPECT_GT(ink.count, 150);
        EXPECT_LT(ink.minX, 6);
        EXPECT_GT(ink.maxX, t->getPixelsWide() * 3 / 4);
    }
}

TEST_F(SdlFontTest, ChineseGlyphsAreNotTheMissingGlyphBox) {
    // Nine different characters must give different pictures: the missing-glyph box would repeat.
    FontRequest a = request("只"), b = request("洋");
    RefPtr<Texture2D> ta = m_fonts.rasterize(a), tb = m_fonts.rasterize(b);
    ASSERT_TRUE(ta && tb);
    EXPECT_NE(ta->getPixels(), tb->getPixels());
}

TEST_F(SdlFontTest, BoxWrapsLongTextAndAlignsLines) {
    FontRequest oneLine = request("one two three four five six", 20.f);
    Size natural = m_fonts.measure(oneLine);
    FontRequest boxed = oneLine;
    boxed.dimensions = Size(natural.width / 2.f, 0.f);
    boxed.hAlignment = TextHAlignment::Right;
    Size wrapped = m_fonts.measure(boxed);
    EXPECT_EQ(wrapped.width, std::floor(natural.width / 2.f));
    EXPECT_GE(wrapped.height, natural.height * 2.f) << "the text needs at least two lines";

    FontRequest fixed = request("hi", 20.f);
    fixed.dimensions = Size(200.f, 100.f);
    fixed.hAlignment = TextHAlignment::Right;
    fixed.vAlignment = TextVAlignment::Bottom;
    EXPECT_EQ(m_fonts.measure(fixed), Size(200.f, 100.f));
    RefPtr<Texture2D> t = m_fonts.rasterize(fixed);
    ASSERT_TRUE(t);
    Ink ink = inkOf(*t);
    EXPECT_GT(ink.minX, 150) << "right-aligned text sits at the right edge";
}

TEST_F(SdlFontTest, EmptyTextHasALineButNoPicture) {
    Size size = m_fonts.measure(request(""));
    EXPECT_EQ(size.width, 0.f);
    EXPECT_GT(size.height, 0.f);
    EXPECT_EQ(m_fonts.rasterize(request("")), nullptr);
}

TEST_F(SdlFontTest, UnknownFamilyFallsBackToASystemFont) {
    FontRequest r = request("Hello");
    r.fontName = "No Such Family 123";
    RefPtr<Texture2D> t = m_fonts.rasterize(r);
    ASSERT_TRUE(t);
    EXPECT_GT(inkOf(*t).count, 50);
}

} // namespace
