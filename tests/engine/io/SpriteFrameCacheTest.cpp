/*
 * Loads sprite sheets from the fixture folder and checks the frames they yield, the texture behind
 * them and the lines logged for what was skipped. A sheet goes in through addSpriteFramesWithFile,
 * which finds its texture and makes the frames; the tests then read them back by name. The rest
 * covers ownership: which sheet a frame belongs to when names collide, what removal takes away,
 * and how long a frame keeps its texture. Frames have to be loaded before they are asked for,
 * since a failed lookup is counted as a miss.
 */
#include "engine/SpriteFrameCache.h"

#include "IoTestSupport.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"

using engine::Rect;
using engine::Size;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::Vec2;

namespace {

class SpriteFrameCacheTest : public iotest::IoTest {
protected:
    void SetUp() override {
        IoTest::SetUp();
        // The fixtures become the package root, so names such as "sheets/sheet.plist" resolve
        // without a full path.
        engine::FileUtils::getInstance()->setPackageRoot(IO_FIXTURES);
        cache = SpriteFrameCache::getInstance();
    }
    SpriteFrameCache* cache = nullptr;
};

TEST_F(SpriteFrameCacheTest, ReadsUprightTrimmedAndRotatedFrames) {
    // Capturing starts before the sheet is loaded, because the lines about skipped frames, checked
    // at the end, are written during loading.
    engine::LogCapture log;
    // The sheet names "sheet_tex.png", which exists only beside the sheet.
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheets/sheet.plist"));
    // rect is the area as it lies in the texture, while original and trimmed are upright sizes.
    // For a rotated frame the sides are therefore swapped: rect is 24 x 10 where trimmed is 10 x
    // 24.
    struct Case {
        const char* name;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size original;
        Size trimmed;
    };
    const Case cases[] = {
        {"upright.png", Rect(0, 0, 20, 10), false, Vec2(0, 0), Size(20, 10), Size(20, 10)},
        {"trimmed.png", Rect(20, 0, 12, 8), false, Vec2(3, -2), Size(20, 16), Size(12, 8)},
        // 10 x 24 upright, lying as 24 x 10 in the texture
        {"rotated.png", Rect(40, 0, 24, 10), true, Vec2(1, 0), Size(12, 24), Size(10, 24)},
        {"Duck/Smile/Smile0001.png", Rect(0, 12, 8, 8), false, Vec2(0, 0), Size(8, 8), Size(8, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteFrame* frame = cache->getSpriteFrameByName(c.name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getRect(), c.rect);
        EXPECT_EQ(frame->isRotated(), c.rotated);
        EXPECT_EQ(frame->getOffset(), c.offset);
        EXPECT_EQ(frame->getOriginalSize(), c.original);
        EXPECT_EQ(frame->getTrimmedSize(), c.trimmed);
        // The sheet gives only a bare file name, so this path shows that it was looked up in the
        // sheet's own folder.
        EXPECT_EQ(frame->getTexture()->getPath(), iotest::fixture("sheets/sheet_tex.png"));
    }
    EXPECT_EQ(cache->getMissCount(), 0);
    // Frames the texture cannot hold, or with unreadable rectangles, are skipped with a line each.
    EXPECT_FALSE(cache->hasSpriteFrame("outside.png"));
    EXPECT_FALSE(cache->hasSpriteFrame("badrect.png"));
    EXPECT_TRUE(log.contains("frame \"outside.png\" skipped: a rectangle outside its texture"));
    EXPECT_TRUE(log.contains("frame \"badrect.png\" skipped: a bad \"frame\""));
    // The two skipped frames are not listed, and the names are not sorted alphabetically.
    EXPECT_EQ(cache->getFrameNamesOfSheet("sheets/sheet.plist"),
              (std::vector<std::string>{"upright.png", "trimmed.png", "rotated.png", "Duck/Smile/Smile0001.png"}));
}

TEST_F(SpriteFrameCacheTest, ALoadedSheetNotesItsFramesOnItsTextureAndAsksForItToBePrepared) {
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheets/sheet.plist"));
    engine::Texture2D* texture = cache->getSpriteFrameByName("upright.png")->getTexture();
    // As stored: the rotated frame lies 24 x 10 in the texture.
    const std::vector<Rect> regions{Rect(0, 0, 20, 10), Rect(20, 0, 12, 8), Rect(40, 0, 24, 10), Rect(0, 12, 8, 8)};
    EXPECT_EQ(texture->getRegions(), regions);
    // The loaded sheet has put its texture in line for preparation exactly once: the first call
    // hands it out and the second finds nothing more.
    EXPECT_EQ(engine::TextureCache::getInstance()->takeNextToPrepare(), texture);
    EXPECT_EQ(engine::TextureCache::getInstance()->takeNextToPrepare(), nullptr);
}

TEST_F(SpriteFrameCacheTest, TheCallersTextureOverridesTheSheets) {
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheets/sheet.plist", "sheets/override.png"));
    // The texture the sheet names is 64 wide, so a width of 128 shows that the caller's choice was
    // taken.
    EXPECT_EQ(cache->getSpriteFrameByName("upright.png")->getTexture()->getPixelsWide(), 128);
    // The bigger texture holds what the smaller one could not.
    EXPECT_TRUE(cache->hasSpriteFrame("outside.png"));
}

TEST_F(SpriteFrameCacheTest, WithoutATextureNameTheSheetsOwnNameIsUsed) {
    // This sheet names no texture, so an image with the sheet's own name is looked for; the width
    // of 16 identifies it.
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheets/noname.plist"));
    EXPECT_EQ(cache->getSpriteFrameByName("noname_frame.png")->getTexture()->getPixelsWide(), 16);
}

TEST_F(SpriteFrameCacheTest, Format3FramesAndAliases) {
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheets/format3.plist"));
    SpriteFrame* frame = cache->getSpriteFrameByName("f3.png");
    ASSERT_NE(frame, nullptr);
    // As stored the frame lies 9 x 6; being rotated, it is 6 x 9 upright and fits its original
    // size of 10 x 14.
    EXPECT_EQ(frame->getRect(), Rect(30, 20, 9, 6));
    EXPECT_TRUE(frame->isRotated());
    EXPECT_EQ(frame->getOffset(), Vec2(-1, 2));
    EXPECT_EQ(frame->getOriginalSize(), Size(10, 14));
    // An alias gives the very same frame object and not an equal copy, as the pointers are
    // compared.
    EXPECT_EQ(cache->getSpriteFrameByName("f3_alias.png"), frame);
}

TEST_F(SpriteFrameCacheTest, MissesAreLoggedAndCountedButHasSpriteFrameIsNoMiss) {
    engine::LogCapture log;
    EXPECT_FALSE(cache->hasSpriteFrame("nothing.png"));
    EXPECT_EQ(cache->getMissCount(), 0);
    EXPECT_EQ(cache->getSpriteFrameByName("nothing.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("nothing.png"), nullptr);
    // Each failed lookup counts, even for the same name: two calls make 2.
    EXPECT_EQ(cache->getMissCount(), 2);
    EXPECT_TRUE(log.contains("SpriteFrameCache: frame \"nothing.png\" not found"));
    cache->resetMissCount();
    EXPECT_EQ(cache->getMissCount(), 0);
}

TEST_F(SpriteFrameCacheTest, SheetsThatCannotLoadAddNothing) {
    iotest::writeAll(dir() + "noframes.plist", "<plist><dict><key>metadata</key><dict/></dict></plist>");
    iotest::writeAll(dir() + "broken.plist", "<plist><dict>");
    struct Case {
        std::string plist;
        std::string texture;
        const char* line;
    };
    // A sheet can fail at its own file, at its content or at its texture. In the second case the
    // sheet is good and only the caller's texture is missing; the load still fails and does not
    // fall back to the texture the sheet names.
    const Case cases[] = {
        {"sheets/missing_tex.plist", "", "texture \"nope.png\" of sheet \"sheets/missing_tex.plist\" not found"},
        {"sheets/sheet.plist", "sheets/none.png", "texture \"sheets/none.png\" of sheet"},
        {"sheets/none.plist", "", "SpriteFrameCache: sheet \"sheets/none.plist\" not found"},
        {dir() + "noframes.plist", "", "has no \"frames\" dictionary"},
        {dir() + "broken.plist", "", "plist: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plist);
        // A new capture per case keeps the line of one failure from satisfying the check of the
        // next.
        engine::LogCapture log;
        EXPECT_FALSE(cache->addSpriteFramesWithFile(c.plist, c.texture));
        EXPECT_TRUE(log.contains(c.line)) << (log.lines().empty() ? "" : log.lines()[0]);
        EXPECT_EQ(cache->getFrameCount(), 0u);
    }
    // A sheet that failed may be tried again once its texture is there.
    EXPECT_TRUE(cache->addSpriteFramesWithFile("sheets/sheet.plist"));
}

TEST_F(SpriteFrameCacheTest, DuplicateNamesLetTheLaterSheetWinAndLoadingTwiceIsANoOp) {
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheets/sheet.plist"));
    const std::size_t count = cache->getFrameCount();
    engine::LogCapture log;
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheets/sheet.plist"));
    // Really reading the sheet again would log its two skipped frames once more, so an empty log
    // shows that the second call did no work.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(cache->getFrameCount(), count);

    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheets/dup.plist"));
    EXPECT_TRUE(log.contains("frame \"upright.png\" of sheet \"sheets/dup.plist\" replaces the one loaded before"));
    // The 5 x 5 rectangle comes from dup.plist; the first sheet's frame of this name was 20 x 10.
    EXPECT_EQ(cache->getSpriteFrameByName("upright.png")->getRect(), Rect(0, 0, 5, 5));

    // Removing the first sheet must not take the frame the second one now owns.
    cache->removeSpriteFramesFromFile("sheets/sheet.plist");
    EXPECT_TRUE(cache->hasSpriteFrame("upright.png"));
    EXPECT_FALSE(cache->hasSpriteFrame("trimmed.png"));
    // Removal also has to forget that the sheet was loaded. Otherwise this call would be taken for
    // a repeat and return true without bringing trimmed.png back, which is why the frame is
    // checked as well.
    EXPECT_TRUE(cache->addSpriteFramesWithFile("sheets/sheet.plist")); // loads again after removal
    EXPECT_TRUE(cache->hasSpriteFrame("trimmed.png"));

    cache->removeSpriteFrames();
    EXPECT_EQ(cache->getFrameCount(), 0u);
}

// A frame holds its texture by itself. Both caches are destroyed while kept refers to the frame,
// and the texture must still answer.
TEST_F(SpriteFrameCacheTest, FramesOutliveTheCacheThatMadeThem) {
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheets/sheet.plist"));
    engine::RefPtr<SpriteFrame> kept = cache->getSpriteFrameByName("rotated.png");
    SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    // Draining lets go of references still waiting in the pool; without it they could keep the
    // texture alive and hide a frame that does not hold it.
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(kept->getTexture()->getPixelsWide(), 64);
    // The member still pointed at the destroyed cache, so it is set to the new instance.
    cache = SpriteFrameCache::getInstance();
}

TEST(SpriteFrame, WholeTextureAndUntrimmedDefaults) {
    // A plain TEST has no fixture to open a pool, so it opens its own before the first object is
    // created.
    engine::AutoreleasePool::PoolScope pool;
    // 4 x 3 pixels of 4 bytes each make the 48 bytes.
    engine::Texture2D* texture = engine::Texture2D::createWithPixels("t", 4, 3, std::vector<std::uint8_t>(48, 0));
    SpriteFrame* whole = SpriteFrame::createWithTexture(texture);
    EXPECT_EQ(whole->getRect(), Rect(0, 0, 4, 3));
    EXPECT_EQ(whole->getOriginalSize(), Size(4, 3));
    SpriteFrame* rotated = SpriteFrame::create(texture, Rect(0, 0, 3, 2), true);
    // Without an original size given, it follows from the rectangle turned upright: 3 x 2 in the
    // texture becomes 2 x 3.
    EXPECT_EQ(rotated->getOriginalSize(), Size(2, 3));
}

} // namespace
