// Draws the store offscreen and writes a PNG, to look at its layout without a window:
//   store_shot <package dir> <out.png> [props|coin|nocoin]
#include "GameGlobals.h"
#include "StoreLayer.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "engine/Sprite.h"
#include "engine/sdl/SdlOffscreenTarget.h"
#include "engine/sdl/SdlRenderer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// Sets up the engine without a window, lets the store run for a fixed number of frames and saves
// the last picture. Returns 2 for missing arguments, 1 when setup or saving fails and 0 otherwise.
// An unknown page name shows the props page.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: store_shot <package dir> <out.png> [props|coin|nocoin]\n");
        return 2;
    }
    const std::string page = argc > 3 ? argv[3] : "props";
    std::string scratch = (std::filesystem::temp_directory_path() / "critterpop_store_shot_XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so the path must be a writable string and is
    // final only after this call.
    if (!mkdtemp(scratch.data())) return 1;

    engine::FileUtils::getInstance()->setPackageRoot(std::string(argv[1]) + "/");
    // Files the engine saves go into the scratch folder, which is deleted at the end.
    engine::FileUtils::getInstance()->setWritablePath(scratch + "/");
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(540, 960);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("source/Level_Source.plist", "source/Level_Source.png");
    cache->addSpriteFramesWithFile("source/Store_Source.plist", "source/Store_Source.png");

    int status = 0;
    {
        // The director holds a bare pointer to this target's renderer, so the target must outlive
        // its use; the block ends only after the director is gone.
        engine::SdlOffscreenTarget target(540, 960);
        if (!target.isValid()) return 1;
        target.getRenderer().setDesignSize(director->getDesignResolutionSize());
        director->setFrameSize(540, 960);
        director->setRenderer(&target.getRenderer());

        engine::Scene* scene = engine::Scene::create();
        engine::Layer* owner = engine::Layer::create();
        scene->addChild(owner, 0, -1);
        // Set before the store is created, so that it is built with the low count.
        if (page == "nocoin") g_iCoin = 10;
        StoreLayer* store = StoreLayer::create(LAYER_LEVEL, page == "coin" ? ENTER_COIN : ENTER_PROPS);
        owner->addChild(store, 0, StoreLayer::TAG_STORE);
        director->runWithScene(scene);
        // 45 frames of 1/60 s give the store 0.75 s of running time before the picture.
        for (int i = 0; i < 45; ++i) director->mainLoop(1.0f / 60.0f);
        if (page == "nocoin" && store->getPropsTable() && !store->getPropsTable()->getCells().empty()) {
            // The button is found by position: third cell, its last child, then that child's first
            // child. Reordering a cell's children changes what is pressed.
            store->menuPayCallback(store->getPropsTable()->getCells()[2]->getChildren().back()->getChildren().front());
            director->mainLoop(1.0f / 60.0f);
        }
        // A failed save only sets the status, so the teardown below still runs.
        if (!target.savePng(argv[2])) status = 1;
        director->setRenderer(nullptr);
        engine::Director::destroyInstance();
    }
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::UserDefault::destroyInstance();
    // With an error code remove_all reports failure without throwing, and a leftover folder does
    // not change the exit status.
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return status;
}
