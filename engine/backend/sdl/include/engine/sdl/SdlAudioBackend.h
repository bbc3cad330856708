#pragma once

#include "engine/AudioEngine.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct _Mix_Music;
struct Mix_Chunk;

namespace engine {

/// Music and effects through SDL_mixer (OGG, MP3 and WAV). Main thread only.
class SdlAudioBackend : public AudioBackend {
public:
    /// Opens the audio device and returns a mixer backend; when no device can be opened, logs
    /// "Audio: no audio device (<reason>), sound is off" and returns a `NullAudioBackend`.
    static std::unique_ptr<AudioBackend> create();
    ~SdlAudioBackend() override;

    /// AudioBackend calls through SDL_mixer, main thread only; see `AudioBackend` for each contract.
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    unsigned playEffect(const std::string& path) override;
    void stopEffect(unsigned id) override;
    bool isEffectPlaying(unsigned id) const override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    void preloadEffect(const std::string& path) override;

private:
    SdlAudioBackend() = default;
    Mix_Chunk* chunkFor(const std::string& path);

    _Mix_Music* m_music = nullptr;
    bool m_musicPaused = false;
    std::map<std::string, Mix_Chunk*> m_chunks;
    std::vector<unsigned> m_channelIds; ///< the effect id each mixer channel last played
    unsigned m_nextId = 1;
    int m_effectsVolume = 128;
};

} // namespace engine
