/*
 * Checks how a PNG's size is read from its header and how the texture cache turns names and paths
 * into shared textures. The set-up points the package root at the fixtures, so relative names lead
 * there, while made-up pictures go into the test's own folder and are asked for by full path. The
 * cache is one shared instance, and the expected counts hold when a test starts with it empty. A
 * log capture has to exist before the call whose message it is asked about.
 */
#include "engine/TextureCache.h"

#include "IoTestSupport.h"
#include "engine/Log.h"
#include "engine/RefPtr.h"

using engine::Texture2D;
using engine::TextureCache;

namespace {

class TextureCacheTest : public iotest::IoTest {
protected:
    void SetUp() override {
        IoTest::SetUp();
        engine::FileUtils::getInstance()->setPackageRoot(IO_FIXTURES);
    }
};

TEST_F(TextureCacheTest, ReadsThePixelSizeFromThePngHeader) {
    const std::string good = iotest::readAll(iotest::fixture("sheets/sheet_tex.png"));
    std::string wrongChunk = good;
    // A PNG starts with an 8-byte signature and a 4-byte chunk length, so the chunk's type begins
    // at byte 12, its width at 16 and its height at 20. That is why 24 bytes are enough for a size
    // and 23 are not.
    wrongChunk[12] = 'X'; // first chunk is no IHDR
    std::string zeroWidth = good;
    zeroWidth[16] = zeroWidth[17] = zeroWidth[18] = zeroWidth[19] = 0;
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
    };
    const Case cases[] = {
        {"valid", good, true},
        {"header only", good.substr(0, 24), true},
        {"truncated header", good.substr(0, 23), false},
        {"empty", "", false},
        {"text", "this is no picture at all, just text", false},
        {"wrong first chunk", wrongChunk, false},
        {"zero width", zeroWidth, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        iotest::writeAll(dir() + "t.png", c.bytes);
        // The start values are no valid size, so a success that leaves them unset fails the checks
        // below.
        int w = -1;
        int h = -1;
        EXPECT_EQ(engine::readPngSize(dir() + "t.png", w, h), c.ok);
        if (c.ok) {
            EXPECT_EQ(w, 64);
            EXPECT_EQ(h, 32);
        }
    }
    int w = 0;
    int h = 0;
    EXPECT_FALSE(engine::readPngSize(dir() + "missing.png", w, h));
}

TEST_F(TextureCacheTest, APictureLargerThanATextureMayBeIsRefusedFromItsHeader) {
    // The header alone claims the size; nothing needs to decode the pixels to refuse it.
    const std::string good = iotest::readAll(iotest::fixture("sheets/sheet_tex.png"));
    // Writes both sizes big-endian, as PNG stores them: 30000 is 0x7530 and becomes the bytes 00
    // 00 75 30. The checksum and the pixel data stay as they were, so largest.png is accepted only
    // if neither is held against the claimed size.
    auto withSize = [&](std::uint32_t w, std::uint32_t h) {
        std::string bytes = good;
        for (int i = 0; i < 4; ++i) {
            bytes[16 + i] = char((w >> (24 - 8 * i)) & 0xff);
            bytes[20 + i] = char((h >> (24 - 8 * i)) & 0xff);
        }
        return bytes;
    };
    iotest::writeAll(dir() + "huge.png", withSize(30000, 30000));
    // One side over the limit is enough: 16 x 4097 is refused, while 4096 x 4096 still passes.
    iotest::writeAll(dir() + "tall.png", withSize(16, Texture2D::kMaxSize + 1));
    iotest::writeAll(dir() + "largest.png", withSize(Texture2D::kMaxSize, Texture2D::kMaxSize));
    engine::LogCapture log;
    TextureCache* cache = TextureCache::getInstance();
    EXPECT_EQ(cache->addImage(dir() + "huge.png"), nullptr);
    EXPECT_TRUE(log.contains("huge.png\" is 30000 x 30000, larger than the 4096 x 4096 a texture may be"));
    EXPECT_EQ(cache->addImage(dir() + "tall.png"), nullptr);
    ASSERT_NE(cache->addImage(dir() + "largest.png"), nullptr);
    EXPECT_EQ(cache->addImage(dir() + "largest.png")->getPixelsWide(), Texture2D::kMaxSize);
}

TEST_F(TextureCacheTest, EachPictureIsLoadedOnceWhateverItsName) {
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* byName = cache->addImage("sheets/sheet_tex.png");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getPixelsWide(), 64);
    EXPECT_EQ(byName->getPixelsHigh(), 32);
    EXPECT_EQ(byName->getContentSize(), engine::Size(64.f, 32.f));
    EXPECT_EQ(byName->getPath(), iotest::fixture("sheets/sheet_tex.png"));
    EXPECT_EQ(cache->addImage("sheets/sheet_tex.png"), byName);
    EXPECT_EQ(cache->addImage(iotest::fixture("sheets/sheet_tex.png")), byName);
    EXPECT_EQ(cache->getTextureForKey("sheets/sheet_tex.png"), byName);
    // Three requests under two spellings make one entry; a cache keyed by the raw name would hold
    // two.
    EXPECT_EQ(cache->getTextureCount(), 1u);
}

TEST_F(TextureCacheTest, MissingOrBrokenPicturesAreNullWithALogLine) {
    // The name ends in .png but the content has no PNG signature, so the content decides.
    iotest::writeAll(dir() + "fake.png", "GIF89a pretending");
    engine::LogCapture log;
    TextureCache* cache = TextureCache::getInstance();
    EXPECT_EQ(cache->addImage("sheets/none.png"), nullptr);
    EXPECT_TRUE(log.contains("TextureCache: image \"sheets/none.png\" not found"));
    EXPECT_EQ(cache->addImage(dir() + "fake.png"), nullptr);
    EXPECT_TRUE(log.contains("is missing or no PNG"));
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_EQ(Texture2D::createWithFile(dir() + "none.png"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("never added"), nullptr);
}

TEST_F(TextureCacheTest, RemovingUnusedTexturesKeepsTheOnesStillHeld) {
    TextureCache* cache = TextureCache::getInstance();
    engine::RefPtr<Texture2D> held = cache->addImage("sheets/sheet_tex.png");
    cache->addImage("sheets/noname.png");
    cache->addTexture("label:1", Texture2D::createWithPixels("label:1", 2, 1, std::vector<std::uint8_t>(8, 255)));
    // Textures waiting in the autorelease pool still have an owner there. Draining it leaves the
    // cache as the sole owner of two of them, so the removal can take the count from 3 to 1.
    engine::AutoreleasePool::current().drain();
    ASSERT_EQ(cache->getTextureCount(), 3u);

    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(cache->getTextureForKey("sheets/sheet_tex.png"), held.get());

    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_EQ(held->getPixelsWide(), 64); // still alive through its other owner
}

TEST_F(TextureCacheTest, InMemoryPixelsKeepTheirClaimedSize) {
    Texture2D* t = Texture2D::createWithPixels("px", 2, 2, std::vector<std::uint8_t>(16, 7));
    EXPECT_EQ(t->getPixels().size(), 16u);
    const unsigned revision = t->getRevision();
    engine::LogCapture log;
    t->setPixels(3, 3, std::vector<std::uint8_t>(5, 1)); // too short: padded so backends never read past it
    // 3 x 3 pixels at 4 bytes each need 36 bytes; 5 were given, so 31 are added.
    EXPECT_EQ(t->getPixels().size(), 36u);
    EXPECT_GT(t->getRevision(), revision);
    EXPECT_TRUE(log.contains("resized"));
    EXPECT_TRUE(t->getPath().empty());
    EXPECT_EQ(t->getKey(), "px");
}

} // namespace
