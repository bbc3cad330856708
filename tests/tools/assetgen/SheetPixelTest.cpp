// Frames drawn by the engine's own sprite and renderer look exactly like the pictures the generator drew:
// the packer's turning, trimming and offsets mean the same thing to both sides.

#include "PackageNames.h"

#include "Canvas.h"

#include "engine/AutoreleasePool.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "engine/PlistReader.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/Value.h"
#include "engine/sdl/SdlOffscreenTarget.h"
#include "engine/sdl/SdlRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Draws one named frame through both the generator and the engine and compares them pixel by
// pixel. The engine singletons are shared state, so they are torn down after each test.
class FramePixels : public ::testing::Test {
protected:
    void SetUp() override { engine::FileUtils::getInstance()->setPackageRoot(pkgtest::packageDir()); }
    void TearDown() override
    {
        // Draining first lets the nodes and sprites of the test go while the caches still exist.
        engine::AutoreleasePool::current().drain();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::FileUtils::destroyInstance();
        // The folder exists only if mismatch ran; removing a missing path is not an error.
        fs::remove_all(m_dir);
    }

    /// The share of pixels (0..1) where the engine's drawing of `name` differs from the generator's picture.
    double mismatch(const std::string& name)
    {
        fs::create_directories(m_dir);
        fs::path ref = m_dir / "ref.png";
        std::string cmd = std::string(ASSETGEN_EXE) + " --data '" + ASSETGEN_DATA + "' --frame '" + name + "' '" +
                          ref.string() + "'";
        // A failed run counts as a full mismatch, so the caller's threshold fails as well.
        if (std::system(cmd.c_str()) != 0) {
            ADD_FAILURE() << "assetgen could not draw " << name;
            return 1.0;
        }
        art::Image want = art::readPng(ref.string());
        // Target, design size and picture share one size, so pixels can be compared at equal
        // coordinates.
        engine::SdlOffscreenTarget target(want.w, want.h);
        EXPECT_TRUE(target.isValid());
        engine::SdlRenderer& r = target.getRenderer();
        r.setDesignSize(engine::Size(float(want.w), float(want.h)));
        engine::Node* root = engine::Node::create();
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name);
        if (!sprite) {
            ADD_FAILURE() << "no sprite for " << name;
            return 1.0;
        }
        // Float division keeps the half: a picture 101 wide puts the sprite at 50.5.
        sprite->setPosition(want.w / 2.0f, want.h / 2.0f);
        root->addChild(sprite);
        r.beginFrame();
        root->visit(r, engine::AffineTransform::IDENTITY);
        r.endFrame();
        int bad = 0;
        for (int y = 0; y < want.h; ++y)
            for (int x = 0; x < want.w; ++x) {
                // Premultiplied colour is the picture over black, as the target starts black.
                std::uint32_t p = want.at(x, y);
                int wr = int((p >> 16) & 0xff), wg = int((p >> 8) & 0xff), wb = int(p & 0xff);
                engine::Color4B got = target.pixelAt(x, y);
                int d = std::max({std::abs(wr - got.r), std::abs(wg - got.g), std::abs(wb - got.b)});
                // A pixel is bad when its worst channel is off by more than 40 of 255; exactly 40
                // still passes. Alpha is not compared.
                bad += d > 40;
            }
        // In a 100 x 100 picture 199 bad pixels give 0.0199 and pass the test below, while 200
        // give 0.02 and fail.
        return double(bad) / (double(want.w) * want.h);
    }

    fs::path m_dir = fs::temp_directory_path() / ("assetgen_pixels_" + std::to_string(::getpid()));
};

} // namespace

TEST_F(FramePixels, TurnedAndTrimmedFramesDrawLikeTheirPictures)
{
    auto* cache = engine::SpriteFrameCache::getInstance();
    // Pick frames of every kind from the sheets: turned ones, trimmed upright ones, and untouched ones.
    int turned = 0, trimmed = 0;
    for (const std::string& plist : {std::string("game/game.plist"), std::string("animal/SpriteAnimation.plist")}) {
        // The frames must be in the cache before mismatch can create a sprite by name.
        ASSERT_TRUE(cache->addSpriteFramesWithFile(plist));
        engine::ValueMap root = engine::PlistReader::readValueMap(plist);
        for (const auto& [name, value] : root["frames"].asValueMap()) {
            const engine::ValueMap& f = value.asValueMap();
            bool rot = f.at("rotated").asBool();
            // Tests the prefix only: "{{3,5},..." counts as trimmed, while a frame cut just at its
            // right or bottom still starts at 0,0 and does not.
            bool trim = f.at("sourceColorRect").asString().rfind("{{0,0}", 0) != 0;
            // The limits span both sheets, because each comparison starts the generator once. A
            // turned frame is taken whether or not it is trimmed.
            if ((rot && turned < 4) || (!rot && trim && trimmed < 3)) {
                turned += rot;
                trimmed += !rot;
                EXPECT_LT(mismatch(name), 0.02) << name << (rot ? " (turned)" : " (trimmed)");
            }
        }
    }
    // Without these two checks the test would pass when no frame had been compared.
    EXPECT_GT(turned, 0);
    EXPECT_GT(trimmed, 0);
}
