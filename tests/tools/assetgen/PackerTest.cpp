// The sheet packer: placement, trimming, turning and the plist it writes.

#include "Packer.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace art;

namespace {

// A picture with a distinct colour in every pixel of a w x h block placed at (bx, by), transparent elsewhere.
Image fixture(int w, int h, int bx, int by, int bw, int bh, std::uint32_t seed)
{
    Image img;
    img.w = w;
    img.h = h;
    // Zero is fully transparent, while the block's pixels below are opaque, so trimming has to
    // find exactly the block.
    img.px.assign(std::size_t(w) * std::size_t(h), 0);
    // The block must lie inside the picture. y * 977 + x differs for every pixel as long as the
    // picture is narrower than 977, and the seed shifts the colours so that two frames differ at
    // the same place.
    for (int y = by; y < by + bh; ++y)
        for (int x = bx; x < bx + bw; ++x)
            img.at(x, y) = 0xff000000u | ((seed * 2654435761u + std::uint32_t(y * 977 + x)) & 0xffffffu);
    return img;
}

// w and h are the sizes before turning, so a turned rectangle swaps them first. Each side is then
// widened by the gap: with a gap of 2, a rectangle 10 wide at x 0 is clear of one at x 12 but not
// of one at x 11.
bool overlap(const PackRect& a, const PackRect& b, int gap)
{
    int aw = (a.rotated ? a.h : a.w) + gap, ah = (a.rotated ? a.w : a.h) + gap;
    int bw = (b.rotated ? b.h : b.w) + gap, bh = (b.rotated ? b.w : b.h) + gap;
    return !(a.x + aw <= b.x || b.x + bw <= a.x || a.y + ah <= b.y || b.y + bh <= a.y);
}

} // namespace

TEST(MaxRects, PlacesEveryRectangleApartAndInside)
{
    struct Case {
        int bin, count, minSide, maxSide;
    };
    for (const Case& c : {Case{256, 40, 4, 40}, Case{512, 120, 8, 60}, Case{1024, 60, 30, 200}}) {
        // A seed taken from the case gives the same rectangles on every run, so a failure can be
        // repeated.
        Rng rng(std::uint32_t(c.bin + c.count));
        std::vector<PackRect> rects;
        for (int i = 0; i < c.count; ++i)
            rects.push_back({int(rng.range(c.minSide, c.maxSide)), int(rng.range(c.minSide, c.maxSide))});
        // The packer writes x, y and rotated into the rectangles themselves. Without success these
        // mean nothing, so the test stops here.
        ASSERT_TRUE(maxRectsPack(rects, c.bin, c.bin, 2)) << c.bin;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const PackRect& r = rects[i];
            int w = r.rotated ? r.h : r.w, h = r.rotated ? r.w : r.h;
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + w <= c.bin && r.y + h <= c.bin);
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(overlap(r, rects[j], 2)) << "rects " << i << " and " << j << " touch in bin " << c.bin;
        }
    }
}

TEST(MaxRects, FailsWhenTheRectanglesCannotFit)
{
    // 300 is more than 256 on either axis, so turning does not help.
    std::vector<PackRect> tooBig{{300, 10}};
    EXPECT_FALSE(maxRectsPack(tooBig, 256, 256, 2));
    // Four 128-squares fill a 256 bin exactly only without a gap.
    std::vector<PackRect> squares(4, PackRect{128, 128});
    EXPECT_TRUE(maxRectsPack(squares, 256, 256, 0));
    std::vector<PackRect> squaresGap(4, PackRect{128, 128});
    // Two squares and the gap need 128 + 2 + 128 = 258. The squares are a fresh list because the
    // call before wrote into its own.
    EXPECT_FALSE(maxRectsPack(squaresGap, 256, 256, 2));
}

TEST(MaxRects, TurnsAFrameThatOnlyFitsSideways)
{
    // The bin is only 64 high, so the first must stay flat and the second, 200 high, must be
    // turned. Stacked with the gap they take 20 + 2 + 20 = 42 of the height.
    std::vector<PackRect> rects{{200, 20}, {20, 200}};
    ASSERT_TRUE(maxRectsPack(rects, 256, 64, 2));
    EXPECT_FALSE(rects[0].rotated);
    EXPECT_TRUE(rects[1].rotated);
}

TEST(PackSheet, TrimsAndTurnsWithoutLosingAPixel)
{
    // Long thin frames force some to be turned; each has its own transparent border.
    std::vector<std::string> names;
    std::vector<Image> images;
    Rng rng(5);
    for (int i = 0; i < 30; ++i) {
        int w = int(rng.range(10, 90)), h = int(rng.range(10, 90));
        if (i % 3 == 0)
            h = 200;
        // The left and top borders take up to a third of the picture and the right and bottom ones
        // up to another third, so about a third or more is left as the block. The lower bound of 1
        // keeps a block from being empty.
        int bx = int(rng.range(0, w / 3.0)), by = int(rng.range(0, h / 3.0));
        int bw = std::max(1, w - bx - int(rng.range(0, w / 3.0))), bh = std::max(1, h - by - int(rng.range(0, h / 3.0)));
        // Starting at 100 gives every number three digits, so the order of the names is the order
        // of the numbers.
        names.push_back("f" + std::to_string(100 + i) + ".png");
        images.push_back(fixture(w, h, bx, by, bw, bh, std::uint32_t(i + 1)));
    }
    PackedSheet sheet = packSheet(names, images, 2048, 2);
    ASSERT_EQ(sheet.frames.size(), names.size());
    int turned = 0;
    for (const Placement& p : sheet.frames) {
        // Looked up by name, because the sheet's list need not follow the order in which the
        // frames were handed in.
        std::size_t i = std::size_t(std::find(names.begin(), names.end(), p.name) - names.begin());
        ASSERT_LT(i, names.size());
        int tx, ty, tw, th;
        trimBox(images[i], tx, ty, tw, th);
        EXPECT_EQ(p.trimX, tx);
        EXPECT_EQ(p.trimY, ty);
        // The placement keeps the size before turning, so these hold for turned frames too.
        EXPECT_EQ(p.w, tw);
        EXPECT_EQ(p.h, th);
        // Undoes the turn and the trim. The result is compared with the whole source picture,
        // transparent border included.
        Image back = extractFrame(sheet, p);
        EXPECT_TRUE(back.px == images[i].px) << p.name << (p.rotated ? " (turned)" : "");
        turned += p.rotated;
    }
    // Without at least one turned frame the loop above would prove nothing about turning.
    EXPECT_GT(turned, 0);
    // Frames are listed in name order, so the plist does not depend on drawing order.
    EXPECT_TRUE(std::is_sorted(sheet.frames.begin(), sheet.frames.end(),
                               [](const Placement& a, const Placement& b) { return a.name < b.name; }));
}

TEST(PackSheet, TurnedFrameIsStoredClockwise)
{
    // A 1 x 3 column red-green-blue (top to bottom) turned clockwise reads blue-green-red from left to right.
    Image col;
    col.w = 1;
    col.h = 3;
    col.px = {0xffff0000u, 0xff00ff00u, 0xff0000ffu};
    // The sheet is made by hand because a round trip cannot tell the direction: packing and
    // extracting that both turned the wrong way would still agree. The placement is 1 x 3 as
    // before turning, while the texture holds it as 3 x 1. Red at the top ends up at the right.
    Placement p;
    p.name = "c.png";
    p.w = 1;
    p.h = 3;
    p.srcW = 1;
    p.srcH = 3;
    p.rotated = true;
    PackedSheet s;
    s.texture.w = 3;
    s.texture.h = 1;
    s.texture.px = {0xff0000ffu, 0xff00ff00u, 0xffff0000u};
    s.frames = {p};
    EXPECT_TRUE(extractFrame(s, p).px == col.px);
}

TEST(PackSheet, PlistDescribesTrimAndOffset)
{
    // A 40 x 20 picture whose 10 x 6 block sits at (4, 2): the kept middle lies 11 left and 5 up of the centre.
    PackedSheet s = packSheet({"a.png"}, {fixture(40, 20, 4, 2, 10, 6, 1)}, 2048, 2);
    // The block's middle is at (4 + 5, 2 + 3) = (9, 5) and the picture's at (20, 10). The plist
    // counts y upwards, so the offset is (-11, 5).
    std::string plist = sheetPlist(s, "a_sheet.png");
    EXPECT_NE(plist.find("<key>a.png</key>"), std::string::npos);
    EXPECT_NE(plist.find("<string>{{0,0},{10,6}}</string>"), std::string::npos);
    EXPECT_NE(plist.find("<string>{-11,5}</string>"), std::string::npos);
    EXPECT_NE(plist.find("<string>{{4,2},{10,6}}</string>"), std::string::npos);
    EXPECT_NE(plist.find("<string>{40,20}</string>"), std::string::npos);
    EXPECT_NE(plist.find("<integer>2</integer>"), std::string::npos);
    EXPECT_NE(plist.find("<key>textureFileName</key>\n\t\t<string>a_sheet.png</string>"), std::string::npos);
    EXPECT_NE(plist.find("<key>size</key>\n\t\t<string>{128,128}</string>"), std::string::npos);
}

TEST(PackSheet, RefusesFramesBeyondTheTextureLimit)
{
    // A frame that is too large raises an exception here, where maxRectsPack only returns false.
    // 300 exceeds 256 whichever way the frame is turned.
    EXPECT_THROW(packSheet({"big.png"}, {fixture(300, 10, 0, 0, 300, 10, 1)}, 256, 2), std::runtime_error);
}
