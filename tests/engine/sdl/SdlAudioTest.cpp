// The mixer backend under SDL's dummy audio driver: state changes as a real device would show them.
#include "engine/Log.h"
#include "engine/sdl/SdlAudioBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

using namespace engine;

namespace {

/// A mono 16-bit WAV of `seconds` of a quiet tone.
std::string writeWav(const std::string& name, double seconds) {
    const int rate = 22050;
    // The fraction is cut off: 2.0 seconds give 44100 samples.
    const auto samples = std::uint32_t(seconds * rate);
    // The process id keeps test processes running side by side from writing to or deleting each
    // other's file.
    std::string path = ::testing::TempDir() + std::to_string(::getpid()) + "_" + name;
    std::ofstream out(path, std::ios::binary);
    // WAV numbers are little-endian, so the bytes go out lowest first whatever the machine's own
    // order is.
    auto u32 = [&out](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.put(char((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&out](std::uint16_t v) { out.put(char(v & 0xFF)); out.put(char(v >> 8)); };
    out.write("RIFF", 4);
    // Counts what follows this field: 36 bytes of headers plus 2 bytes a sample, so 1 second gives
    // 36 + 44100 = 44136.
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    // The format block is 16 bytes long: PCM, one channel, the rate, bytes per second (22050 * 2 =
    // 44100), bytes per sample frame, bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) u16(std::uint16_t(std::int16_t(2000.0 * std::sin(i * 0.05))));
    return path;
}

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No sound card is needed: SDL's dummy driver opens a device that plays into nothing.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        m_backend = SdlAudioBackend::create();
        // create() can also return the silent backend, which would pass some of the state checks
        // below without SDL, so the concrete type is checked first.
        ASSERT_NE(dynamic_cast<SdlAudioBackend*>(m_backend.get()), nullptr) << "the dummy driver opens a device";
    }
    std::unique_ptr<AudioBackend> m_backend;
};

TEST_F(SdlAudioTest, MusicPlaysPausesResumesAndStops) {
    std::string music = writeWav("sdl_audio_music.wav", 2.0);
    m_backend->playMusic(music, true);
    EXPECT_TRUE(m_backend->isMusicPlaying());
    m_backend->pauseMusic();
    EXPECT_FALSE(m_backend->isMusicPlaying());
    m_backend->resumeMusic();
    EXPECT_TRUE(m_backend->isMusicPlaying());
    m_backend->stopMusic();
    EXPECT_FALSE(m_backend->isMusicPlaying());
    m_backend->resumeMusic(); // resuming stopped music starts nothing
    EXPECT_FALSE(m_backend->isMusicPlaying());
    std::remove(music.c_str());
}

TEST_F(SdlAudioTest, MissingMusicIsLoggedAndKeepsWhatPlays) {
    std::string music = writeWav("sdl_audio_keep.wav", 2.0);
    m_backend->playMusic(music, true);
    LogCapture capture;
    m_backend->playMusic(::testing::TempDir() + "no_such_music.ogg", true);
    EXPECT_TRUE(capture.contains("cannot load music"));
    // The failed load must leave the earlier music playing, not stop it first.
    EXPECT_TRUE(m_backend->isMusicPlaying());
    m_backend->stopMusic();
    std::remove(music.c_str());
}

TEST_F(SdlAudioTest, EffectsGetIdsAndStopByIdOnly) {
    std::string effect = writeWav("sdl_audio_effect.wav", 1.0);
    unsigned first = m_backend->playEffect(effect);
    // The same file played twice at once gets two ids, so that either can be stopped alone.
    unsigned second = m_backend->playEffect(effect);
    EXPECT_GT(first, 0u);
    EXPECT_GT(second, first);
    EXPECT_TRUE(m_backend->isEffectPlaying(first));
    m_backend->stopEffect(first);
    m_backend->stopEffect(first); // twice is harmless
    EXPECT_FALSE(m_backend->isEffectPlaying(first));
    EXPECT_TRUE(m_backend->isEffectPlaying(second));
    // 0 is what a failed playEffect returns, so it must not name a playing effect.
    EXPECT_FALSE(m_backend->isEffectPlaying(0));
    m_backend->stopAllEffects();
    LogCapture capture;
    EXPECT_EQ(m_backend->playEffect(::testing::TempDir() + "no_such_effect.wav"), 0u);
    EXPECT_TRUE(capture.contains("cannot load effect"));
    std::remove(effect.c_str());
}

} // namespace

namespace {

TEST(SdlAudioWithoutDevice, FallsBackToSilenceWithALogLine) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture capture;
    std::unique_ptr<AudioBackend> backend = SdlAudioBackend::create();
    // Set back straight after create(), because the variable belongs to the whole process and
    // would reach later tests.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_NE(dynamic_cast<NullAudioBackend*>(backend.get()), nullptr);
    EXPECT_TRUE(capture.contains("Audio: no audio device"));
    // The silent backend keeps the playing state without needing the file to exist.
    backend->playMusic("anything.ogg", true); // the game goes on without sound
    EXPECT_TRUE(backend->isMusicPlaying());
}

} // namespace
