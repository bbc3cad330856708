// The sheets and files of the package, read with the engine's own readers.

#include "PackageNames.h"

#include "Canvas.h"

#include "engine/AutoreleasePool.h"
#include "engine/FileUtils.h"
#include "engine/PlistReader.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace fs = std::filesystem;
using namespace pkgtest;

namespace {

// Points the engine's file lookup at the package and drops the engine's singletons after each
// test, so no test relies on frames or textures loaded by another.
class PackageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test reads from an
        // empty package path.
        ASSERT_FALSE(packageDir().empty()) << "CRITTERPOP_PACKAGE is not set";
        engine::FileUtils::getInstance()->setPackageRoot(packageDir());
    }
    void TearDown() override
    {
        // No director runs here, so hand back what the readers autoreleased.
        engine::AutoreleasePool::current().drain();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::FileUtils::destroyInstance();
    }
};

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

// "{{x,y},{w,h}}" or "{x,y}".
bool parseNumbers(const std::string& s, std::vector<double>& out)
{
    // Clearing first lets callers reuse one vector for several fields.
    out.clear();
    std::string num;
    // Any character that cannot belong to a number ends the current one: "{{2,3},{10,-4.5}}" gives
    // 2, 3, 10, -4.5. The letter e is kept so that a value such as 1e-05 stays in one piece.
    for (char c : s) {
        if ((c >= '0' && c <= '9') || c == '-' || c == '.' || c == 'e') {
            num += c;
        } else if (!num.empty()) {
            out.push_back(std::stod(num));
            num.clear();
        }
    }
    // A number at the very end has no closing character to flush it.
    if (!num.empty())
        out.push_back(std::stod(num));
    return !out.empty();
}

// One frame as plain numbers. The stored rectangle follows the texture's orientation, while the
// other fields follow the upright source picture.
struct SheetFrame {
    std::string name;
    Box rect;      // as stored in the texture (turned frames swap w and h)
    Box colorRect; // kept pixels inside the source picture
    // Doubles, because halves occur: 3 kept pixels from x 0 in a picture 4 wide give 1.5 - 2 =
    // -0.5.
    double offX = 0, offY = 0;
    int srcW = 0, srcH = 0;
    bool rotated = false;
};

// The size is what the plist claims, not what the picture has; a test below compares the two.
struct Sheet {
    std::string texture;
    int w = 0, h = 0;
    std::vector<SheetFrame> frames;
};

// Turns a sheet's plist into plain numbers for the geometry tests. It returns a value, so it can
// use only the non-fatal EXPECT checks, and it goes on after a failure.
Sheet readSheet(const std::string& plist)
{
    Sheet sheet;
    engine::ValueMap root = engine::PlistReader::readValueMap(plist);
    const engine::ValueMap& meta = root["metadata"].asValueMap();
    // The frame keys read below belong to format 2.
    EXPECT_EQ(meta.at("format").asInt(), 2) << plist;
    // The plist names its texture relative to its own folder, so the folder is put in front to get
    // a path from the package root.
    sheet.texture = (fs::path(plist).parent_path() / meta.at("textureFileName").asString()).string();
    std::vector<double> n;
    EXPECT_TRUE(parseNumbers(meta.at("size").asString(), n) && n.size() == 2) << plist;
    if (n.size() == 2) {
        sheet.w = int(n[0]);
        sheet.h = int(n[1]);
    }
    for (const auto& [name, value] : root["frames"].asValueMap()) {
        const engine::ValueMap& f = value.asValueMap();
        SheetFrame fr;
        fr.name = name;
        fr.rotated = f.at("rotated").asBool();
        parseNumbers(f.at("frame").asString(), n);
        EXPECT_EQ(n.size(), 4u) << name;
        // The plist gives the size before turning. A turned frame written as {{4,6},{30,20}}
        // covers 20 across and 30 down in the texture, so width and height are swapped here.
        fr.rect = {int(n[0]), int(n[1]), fr.rotated ? int(n[3]) : int(n[2]), fr.rotated ? int(n[2]) : int(n[3])};
        parseNumbers(f.at("sourceColorRect").asString(), n);
        EXPECT_EQ(n.size(), 4u) << name;
        // Not swapped for turned frames: this rectangle lies in the source picture, which is never
        // turned.
        fr.colorRect = {int(n[0]), int(n[1]), int(n[2]), int(n[3])};
        parseNumbers(f.at("offset").asString(), n);
        EXPECT_EQ(n.size(), 2u) << name;
        fr.offX = n[0];
        fr.offY = n[1];
        parseNumbers(f.at("sourceSize").asString(), n);
        EXPECT_EQ(n.size(), 2u) << name;
        fr.srcW = int(n[0]);
        fr.srcH = int(n[1]);
        sheet.frames.push_back(fr);
    }
    return sheet;
}

// The PNG helpers take a path on disk, while the engine's readers take names relative to the
// package root.
std::string fullPath(const std::string& name) { return (fs::path(packageDir()) / name).string(); }

} // namespace

TEST_F(PackageTest, EverySheetLoadsAndEveryNameResolves)
{
    // All sheets are loaded before any name is looked up, so it does not matter which sheet holds
    // a frame.
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (const std::string& plist : sheetPlists())
        EXPECT_TRUE(cache->addSpriteFramesWithFile(plist)) << plist;
    for (const std::string& name : expectedFrames())
        EXPECT_TRUE(cache->hasSpriteFrame(name)) << name;

    // Everything the two catalogues name, with their buy buttons.
    engine::ValueVector props = engine::PlistReader::readValueVector("data/GameProps.xml");
    ASSERT_EQ(props.size(), 5u);
    for (const engine::Value& v : props) {
        const engine::ValueMap& e = v.asValueMap();
        // The price is used twice: as a number of coins and as the stem of two button names, so
        // "50" needs 50.png and 50ed.png.
        std::string price = e.at("price").asString();
        EXPECT_TRUE(cache->hasSpriteFrame(e.at("background").asString())) << e.at("background").asString();
        EXPECT_TRUE(cache->hasSpriteFrame(price + ".png")) << price;
        EXPECT_TRUE(cache->hasSpriteFrame(price + "ed.png")) << price;
        // Every prop can be bought with the coins a new player has.
        int coins = std::atoi(price.c_str());
        // A price that is not a number becomes 0 in atoi and fails here.
        EXPECT_GT(coins, 0) << price;
        EXPECT_LE(coins, 300) << price;
    }
    engine::ValueVector packs = engine::PlistReader::readValueVector("data/Coin.xml");
    ASSERT_GE(packs.size(), 1u);
    ASSERT_LE(packs.size(), 7u);
    for (const engine::Value& v : packs) {
        const engine::ValueMap& e = v.asValueMap();
        std::string price = e.at("price").asString();
        // The longest allowed price just fits: 13 characters, 6 for "ed.png" and 1 for the ending
        // null make 20.
        EXPECT_LE(price.size(), 13u) << price; // the game forms the button names in a 20-byte buffer
        for (const std::string& name :
             {e.at("background").asString(), e.at("description").asString(), price + ".png", price + "ed.png"})
            EXPECT_TRUE(cache->hasSpriteFrame(name)) << name;
    }
    // Checked last so that it covers the loads and lookups above.
    EXPECT_EQ(cache->getMissCount(), 0);
}

TEST_F(PackageTest, EachFrameNameExistsOnceAndTexturesLoad)
{
    // Maps each frame name to the first sheet that holds it.
    std::map<std::string, std::string> owner;
    for (const std::string& plist : sheetPlists()) {
        Sheet s = readSheet(plist);
        EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(s.texture)) << s.texture;
        for (const SheetFrame& f : s.frames) {
            // The cache is asked by name alone, so a name in two sheets would be ambiguous. On a
            // repeat, emplace keeps the old entry, and the message can name both sheets.
            auto [it, fresh] = owner.emplace(f.name, plist);
            EXPECT_TRUE(fresh) << f.name << " is in " << it->second << " and " << plist;
        }
    }
    // The buff sheet's texture is named only inside its plist.
    engine::ValueMap buff = engine::PlistReader::readValueMap("animal/Buff_Source.plist");
    EXPECT_EQ(buff["metadata"].asValueMap().at("textureFileName").asString(), "Buff_Source.png");
    EXPECT_NE(engine::TextureCache::getInstance()->addImage("animal/Buff_Source.png"), nullptr);
}

TEST_F(PackageTest, FramesStayInsideTheirTextureAndNeverOverlap)
{
    int trimmed = 0, rotated = 0;
    for (const std::string& plist : sheetPlists()) {
        Sheet s = readSheet(plist);
        int pw = 0, ph = 0;
        // Fatal, because the size checks that follow mean nothing if the picture cannot be read.
        ASSERT_TRUE(engine::readPngSize(fullPath(s.texture), pw, ph)) << s.texture;
        // The bounds below use the plist's size, so it must match the real picture for them to say
        // anything about the pixels.
        EXPECT_EQ(pw, s.w) << plist;
        EXPECT_EQ(ph, s.h) << plist;
        EXPECT_LE(s.w, 2048);
        EXPECT_LE(s.h, 2048);
        for (std::size_t i = 0; i < s.frames.size(); ++i) {
            const SheetFrame& a = s.frames[i];
            EXPECT_GE(a.rect.x, 0) << a.name;
            EXPECT_GE(a.rect.y, 0) << a.name;
            // The right and bottom edges are exclusive: in a texture 2048 wide, a frame at x 2038
            // with width 10 just fits.
            EXPECT_LE(a.rect.x + a.rect.w, s.w) << a.name;
            EXPECT_LE(a.rect.y + a.rect.h, s.h) << a.name;
            // The kept pixels lie inside the source picture, and the offset points at their middle (y up).
            const Box& c = a.colorRect;
            EXPECT_TRUE(c.x >= 0 && c.y >= 0 && c.x + c.w <= a.srcW && c.y + c.h <= a.srcH) << a.name;
            // With a source 100 wide and 60 pixels kept from x 10, the middle lies at 40, so the
            // offset is 40 - 50 = -10.
            EXPECT_DOUBLE_EQ(a.offX, c.x + c.w / 2.0 - a.srcW / 2.0) << a.name;
            // The subtraction is the other way round because picture rows count down and offsets
            // count up. In a source 80 high, 40 rows kept from row 10 have their middle at row 30,
            // so the offset is +10.
            EXPECT_DOUBLE_EQ(a.offY, a.srcH / 2.0 - (c.y + c.h / 2.0)) << a.name;
            // When a frame is turned, the picture's width runs down the texture.
            EXPECT_EQ(a.rotated ? a.rect.h : a.rect.w, c.w) << a.name;
            trimmed += (c.w != a.srcW || c.h != a.srcH);
            rotated += a.rotated;
            // Looking only at earlier frames tests each pair once.
            for (std::size_t j = 0; j < i; ++j) {
                const Box& b = s.frames[j].rect;
                // Two rectangles are apart if a gap exists on at least one axis. Touching is
                // allowed: a frame from x 0 with width 10 and another at x 10 pass, since 10 <=
                // 10.
                bool apart = a.rect.x + a.rect.w <= b.x || b.x + b.w <= a.rect.x || a.rect.y + a.rect.h <= b.y ||
                             b.y + b.h <= a.rect.y;
                EXPECT_TRUE(apart) << a.name << " overlaps " << s.frames[j].name << " in " << plist;
            }
        }
    }
    // Both of the engine's special paths are used by the shipped sheets.
    EXPECT_GT(trimmed, 0);
    EXPECT_GT(rotated, 0);
}

TEST_F(PackageTest, EveryFrameIsDrawnAndTightlyTrimmed)
{
    for (const std::string& plist : sheetPlists()) {
        Sheet s = readSheet(plist);
        art::Image tex = art::readPng(fullPath(s.texture));
        for (const SheetFrame& f : s.frames) {
            // Count visible pixels, and check each edge of the stored rectangle holds one (a tight trim).
            int visible = 0;
            // Each flag is set by a visible pixel on that edge, and one pixel can set several, as
            // in a frame one pixel wide.
            bool top = false, bottom = false, left = false, right = false;
            for (int y = f.rect.y; y < f.rect.y + f.rect.h; ++y)
                for (int x = f.rect.x; x < f.rect.x + f.rect.w; ++x)
                    if (tex.at(x, y) >> 24) {
                        ++visible;
                        top |= y == f.rect.y;
                        bottom |= y == f.rect.y + f.rect.h - 1;
                        left |= x == f.rect.x;
                        right |= x == f.rect.x + f.rect.w - 1;
                    }
            // More than a twentieth of the area must be visible. A 30 x 20 frame needs over 600 /
            // 20 = 30 pixels; an area below 20 divides to 0, so one pixel is enough.
            EXPECT_GT(visible, f.rect.w * f.rect.h / 20) << f.name << " is nearly empty";
            EXPECT_TRUE(top && bottom && left && right) << f.name << " keeps transparent borders";
        }
    }
}

TEST_F(PackageTest, SeparateFilesLoad)
{
    auto* fu = engine::FileUtils::getInstance();
    for (const std::string& name : expectedFiles()) {
        EXPECT_TRUE(fu->isFileExist(name)) << name;
        // Pictures must also decode into a texture; other files are only checked for existence
        // here.
        if (fs::path(name).extension() == ".png") {
            EXPECT_NE(engine::TextureCache::getInstance()->addImage(name), nullptr) << name;
        }
    }
    // Digit sets: one height per set, so numbers sit on one line.
    for (const char* set : {"source/g", "source/w"}) {
        int w0 = 0, h0 = 0;
        // The picture for 0 sets the height for the rest. Widths may differ.
        ASSERT_TRUE(engine::readPngSize(fullPath(std::string(set) + "0.png"), w0, h0));
        for (const char* c : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "p"}) {
            int w = 0, h = 0;
            ASSERT_TRUE(engine::readPngSize(fullPath(std::string(set) + c + ".png"), w, h));
            EXPECT_EQ(h, h0) << set << c;
        }
    }
    // The character map: 50 x 58 cells from '-' to '9' at least.
    int cw = 0, ch = 0;
    ASSERT_TRUE(engine::readPngSize(fullPath("fonts/digital.png"), cw, ch));
    EXPECT_EQ(ch % 58, 0);
    EXPECT_EQ(cw % 50, 0);
    // The characters run without a gap from code 45 to 57, which is 13 cells. A single row of 650
    // x 58 would just do.
    EXPECT_GE((cw / 50) * (ch / 58), int(std::string("-./0123456789").size()));

    // Music: an Ogg stream and an MP3 stream.
    for (const auto& [name, magic] : std::vector<std::pair<std::string, std::string>>{
             {"music/Game_Back.ogg", "OggS"}, {"music/Music_Back.mp3", "\xff"}}) {
        std::vector<std::uint8_t> bytes = fu->getDataFromFile(name);
        // The lower limit also makes the header bytes indexed below certain to exist.
        ASSERT_GT(bytes.size(), 20000u) << name;
        std::size_t start = 0;
        // An ID3v2 tag may come before the first MP3 frame. Its length is stored as four 7-bit
        // groups and leaves out the tag's own 10-byte header: bytes 0, 0, 2, 1 mean 257, so the
        // audio starts at 267.
        if (bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3')
            start = 10 + ((bytes[6] << 21) | (bytes[7] << 14) | (bytes[8] << 7) | bytes[9]);
        // An MP3 frame opens with sync bits, so its first byte is 0xff.
        EXPECT_EQ(std::string(bytes.begin() + long(start), bytes.begin() + long(start + magic.size())), magic) << name;
    }
}

TEST_F(PackageTest, ParticleDescriptionsCarryTheEmitterKeys)
{
    // Only the presence of these keys is checked for each effect; the values of three of them are
    // checked further down.
    static const char* required[] = {
        "maxParticles", "angle", "angleVariance", "duration", "blendFuncSource", "blendFuncDestination",
        "startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha", "startColorVarianceRed",
        "finishColorRed", "finishColorAlpha", "startParticleSize", "startParticleSizeVariance",
        "finishParticleSize", "finishParticleSizeVariance", "sourcePositionx", "sourcePositiony",
        "sourcePositionVariancex", "sourcePositionVariancey", "rotationStart", "rotationEnd", "emitterType",
        "gravityx", "gravityy", "speed", "speedVariance", "radialAcceleration", "tangentialAcceleration",
        "maxRadius", "minRadius", "rotatePerSecond", "particleLifespan", "particleLifespanVariance",
        "textureFileName"};
    for (const char* file : {"bubble_burst", "stars", "ice_break", "enter_game", "ExplodingRing", "starline",
                             "poisongas"}) {
        std::string path = std::string("ParticleEffects/") + file + ".plist";
        engine::ValueMap m = engine::PlistReader::readValueMap(path);
        // Stops at an empty description, which would otherwise report every required key as
        // lacking.
        ASSERT_FALSE(m.empty()) << path;
        for (const char* key : required)
            EXPECT_TRUE(m.count(key)) << path << " lacks " << key;
        // These effects remove themselves when done, so each must stop emitting.
        EXPECT_GT(m["duration"].asFloat(), 0.0f) << path;
        // With no particles, or particles that live for no time, the effect would show nothing.
        EXPECT_GT(m["maxParticles"].asFloat(), 0.0f) << path;
        EXPECT_GT(m["particleLifespan"].asFloat(), 0.0f) << path;
    }
}

TEST_F(PackageTest, PicturesCarryNoTimeStampOrText)
{
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(packageDir())) {
        if (entry.path().extension() != ".png")
            continue;
        std::ifstream f(entry.path(), std::ios::binary);
        // The extra parentheses are needed: without them this line would declare a function
        // instead of a vector.
        std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        ASSERT_GT(b.size(), 8u);
        // Chunks start after the 8-byte PNG signature.
        std::size_t pos = 8;
        while (pos + 8 <= b.size()) {
            // Chunk lengths are big-endian and count the data alone.
            std::uint32_t len = (std::uint32_t(b[pos]) << 24) | (b[pos + 1] << 16) | (b[pos + 2] << 8) | b[pos + 3];
            std::string type(b.begin() + long(pos + 4), b.begin() + long(pos + 8));
            EXPECT_TRUE(type != "tIME" && type != "tEXt" && type != "zTXt" && type != "iTXt")
                << entry.path().filename() << " has a " << type << " chunk";
            // The 12 bytes are length, type and checksum, 4 each. A header chunk at 8 with 13
            // bytes of data leads to the next chunk at 33.
            pos += 12 + len;
        }
        ++checked;
    }
    // Shows that the walk really found pictures, since an empty folder would otherwise pass.
    EXPECT_GT(checked, 30);
}
