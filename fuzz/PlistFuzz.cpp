// The property-list reader and the three kinds of file the game reads through it: sprite sheets, particle
// descriptions and the store's catalogues, each handed to the code that uses it. The XML reader under them is
// checked against TinyXML itself: no text may nest TinyXML deeper than the reader counted.
#include "StoreLayer.h"

#include "FuzzSupport.h"
#include "TinyXmlDepth.h"

#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "engine/PlistReader.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/XmlSource.h"

#include <tinyxml.h>

#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    engine::Director::getInstance()->setDesignResolutionSize(540, 960);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::XmlSource source;
    if (source.loadText(text)) {
        TiXmlDocument doc;
        doc.Parse(source.text(), nullptr, TIXML_ENCODING_UTF8);
        FUZZ_CHECK(tinyXmlDepth(doc) <= source.depth());
    }

    engine::AutoreleasePool::PoolScope pool;
    const std::string sheet = fuzz::folders().package() + "sheet.plist";
    fuzz::writeFile(sheet, data, size);
    engine::PlistReader::readFile(sheet);

    engine::Texture2D* texture =
        engine::Texture2D::createWithPixels("fuzz", 64, 64, std::vector<std::uint8_t>(64 * 64 * 4));
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet, texture);
    engine::SpriteFrameCache::destroyInstance();

    if (engine::ParticleSystemQuad* particles = engine::ParticleSystemQuad::create(sheet)) {
        for (int i = 0; i < 30; ++i) particles->update(1.0f / 60.0f);
    }
    engine::TextureCache::destroyInstance();

    fuzz::writeFile(fuzz::folders().package() + "data/GameProps.xml", data, size);
    fuzz::writeFile(fuzz::folders().package() + "data/Coin.xml", data, size);
    StoreLayer::create(LAYER_LEVEL, ENTER_PROPS);
    return 0;
}
