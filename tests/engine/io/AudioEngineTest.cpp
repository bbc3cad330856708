/*
 * Drives AudioEngine and reads the outcome from a NullAudioBackend, which keeps a record of the
 * paths, ids, flags and volumes it was given. A test thus sees both what the caller is told and
 * what reached the backend. Small files in the temporary folder stand behind the names that should
 * resolve; their content is a bare word, so nothing here depends on decoding sound. The package
 * root has to be set before a test plays anything, since names are resolved against it.
 */
#include "engine/AudioEngine.h"

#include "IoTestSupport.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

#include <cmath>

using engine::AudioEngine;
using engine::NullAudioBackend;

namespace {

class AudioEngineTest : public iotest::IoTest {
protected:
    void SetUp() override {
        // The base set-up comes first: it makes the folder that dir() names and drops the
        // singletons of the test before.
        IoTest::SetUp();
        std::filesystem::create_directories(dir() + "music");
        iotest::writeAll(dir() + "music/Game_Back.ogg", "ogg");
        iotest::writeAll(dir() + "music/Music_Back.mp3", "mp3");
        iotest::writeAll(dir() + "pop.wav", "wav");
        engine::FileUtils::getInstance()->setPackageRoot(dir());
        audio = AudioEngine::getInstance();
        null = dynamic_cast<NullAudioBackend*>(audio->getBackend());
        // An ASSERT that fails in SetUp keeps gtest from running the test body, so the tests may
        // use the pointer unchecked.
        ASSERT_NE(null, nullptr);
    }
    AudioEngine* audio = nullptr;
    // Points at the backend the engine holds, without owning it. After setBackend it must not be
    // used; the backend has to be fetched again, as the volume test does.
    NullAudioBackend* null = nullptr;
};

TEST_F(AudioEngineTest, MusicPlaysPausesResumesAndStops) {
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("music/Game_Back.ogg", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(null->getMusicPath(), dir() + "music/Game_Back.ogg");
    EXPECT_TRUE(null->isMusicLooping());

    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(null->isMusicPaused());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());

    audio->playBackgroundMusic("music/Music_Back.mp3", false);
    EXPECT_EQ(null->getMusicPath(), dir() + "music/Music_Back.mp3");
    EXPECT_FALSE(null->isMusicLooping());

    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic(); // nothing to pause
    // With the track stopped, resuming must not bring it back.
    audio->resumeBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, MissingFilesAreLoggedAndChangeNothing) {
    audio->playBackgroundMusic("music/Game_Back.ogg", true);
    engine::LogCapture log;
    audio->playBackgroundMusic("music/none.ogg", true);
    EXPECT_TRUE(log.contains("AudioEngine: music \"music/none.ogg\" not found"));
    // The recorded path is still that of the first track, so the failed request did not replace
    // it.
    EXPECT_EQ(null->getMusicPath(), dir() + "music/Game_Back.ogg");
    // 0 is the id of an effect that did not start; the next test checks that a started one gets an
    // id above it.
    EXPECT_EQ(audio->playEffect("none.wav"), 0u);
    EXPECT_TRUE(log.contains("AudioEngine: effect \"none.wav\" not found"));
    EXPECT_TRUE(null->getPlayedEffects().empty());
}

TEST_F(AudioEngineTest, EffectsGetDistinctIdsAndStopAll) {
    const unsigned a = audio->playEffect("pop.wav");
    const unsigned b = audio->playEffect("pop.wav");
    EXPECT_GT(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(null->getActiveEffects().size(), 2u);
    audio->stopEffect(a);
    EXPECT_EQ(null->getActiveEffects().count(a), 0u);
    audio->stopAllEffects();
    EXPECT_TRUE(null->getActiveEffects().empty());
    // The played list is a history: stopping takes an effect out of the active ones, but both
    // plays stay on record.
    EXPECT_EQ(null->getPlayedEffects().size(), 2u);
    audio->preloadEffect("pop.wav");
    EXPECT_EQ(null->getPreloadedEffects(), (std::vector<std::string>{dir() + "pop.wav"}));
}

TEST_F(AudioEngineTest, EffectsAskedForSoonLoadOneAFrameAfterThePictures) {
    iotest::writeAll(dir() + "drop.wav", "wav");
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    // 2 x 2 pixels of 4 bytes each make the 16 bytes.
    engine::Texture2D* picture =
        engine::Texture2D::createWithPixels("sheet", 2, 2, std::vector<std::uint8_t>(16));
    cache->addTexture("sheet", picture);
    cache->prepareSoon(picture);
    audio->preloadEffectSoon("pop.wav");
    audio->preloadEffectSoon("drop.wav");
    EXPECT_TRUE(null->getPreloadedEffects().empty()); // nothing before the first frame
    engine::Director* director = engine::Director::getInstance();
    // One entry per frame. The first frame goes to the picture, so no effect is loaded yet; the
    // second loads pop.wav, the third drop.wav, and the fourth finds nothing left and changes
    // nothing.
    const std::vector<std::vector<std::string>> loadedAfter = {
        {}, {dir() + "pop.wav"}, {dir() + "pop.wav", dir() + "drop.wav"}, {dir() + "pop.wav", dir() + "drop.wav"}};
    for (std::size_t frame = 0; frame < loadedAfter.size(); ++frame) {
        director->mainLoop(1.f / 60.f);
        EXPECT_EQ(null->getPreloadedEffects(), loadedAfter[frame]) << "after frame " << frame;
    }
    EXPECT_FALSE(audio->preloadNextEffect());
    // IoTest resets the audio, texture and file singletons but not the Director, so it is
    // destroyed here to keep it out of the next test.
    engine::Director::destroyInstance();
}

TEST_F(AudioEngineTest, ALimitStopsTheOldestEffectStillSounding) {
    audio->setMaxEffects(2);
    const unsigned a = audio->playEffect("pop.wav");
    const unsigned b = audio->playEffect("pop.wav");
    const unsigned c = audio->playEffect("pop.wav");
    // With a limit of 2 the third play stops a, the oldest, and leaves b and c sounding.
    EXPECT_EQ(null->getActiveEffects().count(a), 0u);
    EXPECT_EQ(null->getActiveEffects().size(), 2u);
    // One that ended by itself frees its place: nothing else is cut short.
    null->stopEffect(b);
    // b was stopped on the backend directly, without a call to the engine. Only c is left, so d
    // fits within the limit of 2.
    const unsigned d = audio->playEffect("pop.wav");
    EXPECT_TRUE(null->isEffectPlaying(c));
    EXPECT_TRUE(null->isEffectPlaying(d));
    audio->playEffect("none.wav"); // a missing file takes no place and stops nothing
    EXPECT_EQ(null->getActiveEffects().size(), 2u);
    // 0 means no limit: three more plays join c and d, which gives 5.
    audio->setMaxEffects(0);
    for (int i = 0; i < 3; ++i) audio->playEffect("pop.wav");
    EXPECT_EQ(null->getActiveEffects().size(), 5u);
}

TEST_F(AudioEngineTest, VolumesAreClampedAndCarriedToANewBackend) {
    audio->setBackgroundMusicVolume(1.7f);
    audio->setEffectsVolume(-0.2f);
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 1.f);
    EXPECT_EQ(audio->getEffectsVolume(), 0.f);
    // NaN compares unequal to everything, itself included, so the check below fails if it ever
    // reaches the backend.
    audio->setEffectsVolume(std::nanf(""));
    EXPECT_EQ(null->getEffectsVolume(), 0.f);
    // 0.25 is exact in a float, so the check after the change of backend can be a plain equality.
    audio->setBackgroundMusicVolume(0.25f);

    audio->playBackgroundMusic("music/Game_Back.ogg", true);
    audio->setBackend(std::make_unique<NullAudioBackend>());
    auto* fresh = dynamic_cast<NullAudioBackend*>(audio->getBackend());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getMusicVolume(), 0.25f);
    // The volumes move over to the new backend, the running track does not.
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->setBackend(nullptr); // back to a null backend, never to no backend
    ASSERT_NE(audio->getBackend(), nullptr);
    audio->playEffect("pop.wav");
}

} // namespace
