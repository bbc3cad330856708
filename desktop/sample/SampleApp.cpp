/*
 * Connects the sample page to the engine's application life cycle: launch sets up the director and
 * shows page 1, background and foreground pause and resume it, and the state report reads the
 * layer's static counters.
 */
#include "sample/SampleApp.h"

#include "sample/SampleScene.h"

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Json.h"
#include "engine/Log.h"

namespace sample {

bool SampleApp::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(540.f, 960.f, engine::ResolutionPolicy::ShowAll);
    director->setAnimationInterval(1.0 / 60.0);
    director->runWithScene(SampleLayer::scene(1));
    engine::log("sample: launched");
    return true;
}

void SampleApp::applicationDidEnterBackground() {
    engine::Director::getInstance()->pause();
    engine::log("sample: entered background");
}

void SampleApp::applicationWillEnterForeground() {
    engine::Director::getInstance()->resume();
    engine::log("sample: entering foreground");
}

void SampleApp::fillState(engine::Json& state) const {
    // During a fade this is still the page being left, because a layer reports itself only after
    // its transition has finished.
    state["sample_page"] = SampleLayer::currentPage();
    state["sample_hellos"] = SampleLayer::helloCount();
    // What the game would seed from: shows that the runner's --clock reaches the engine's clock.
    state["sample_clock"] = engine::Clock::now();
}

} // namespace sample
