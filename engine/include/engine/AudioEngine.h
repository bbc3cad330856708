#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// What actually plays sound. Paths are full file paths already resolved by `AudioEngine`. Calls come from the
/// main thread only; implementations must not call back into `AudioEngine`.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// Starts `path` as the background music, replacing what played before.
    virtual void playMusic(const std::string& path, bool loop) = 0;
    /// Stops the music; nothing plays until the next `playMusic`.
    virtual void stopMusic() = 0;
    /// Pauses the music where it is; does nothing when none plays.
    virtual void pauseMusic() = 0;
    /// Continues paused music; does nothing when none is paused.
    virtual void resumeMusic() = 0;
    /// True while music plays (not paused, not stopped, not finished).
    virtual bool isMusicPlaying() const = 0;
    /// 0 (silent) to 1 (full).
    virtual void setMusicVolume(float volume) = 0;
    /// Plays an effect once; returns an id above 0, or 0 when it could not play.
    virtual unsigned playEffect(const std::string& path) = 0;
    /// Stops the effect `id` if it still plays.
    virtual void stopEffect(unsigned id) = 0;
    /// True while the effect `id` still sounds (not finished, not stopped).
    virtual bool isEffectPlaying(unsigned id) const = 0;
    /// Stops every effect.
    virtual void stopAllEffects() = 0;
    /// 0 (silent) to 1 (full).
    virtual void setEffectsVolume(float volume) = 0;
    /// Loads an effect ahead of its first play.
    virtual void preloadEffect(const std::string& path) = 0;
};

/// A backend without sound that remembers its state, for headless runs and tests.
class NullAudioBackend : public AudioBackend {
public:
    /// AudioBackend calls that only record what was asked; see `AudioBackend` for each contract. Effects get ids
    /// from 1 up and stay active until stopped.
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return !m_musicPath.empty() && !m_musicPaused; }
    void setMusicVolume(float volume) override { m_musicVolume = volume; }
    unsigned playEffect(const std::string& path) override;
    void stopEffect(unsigned id) override;
    bool isEffectPlaying(unsigned id) const override { return m_activeEffects.count(id) != 0; }
    void stopAllEffects() override { m_activeEffects.clear(); }
    void setEffectsVolume(float volume) override { m_effectsVolume = volume; }
    void preloadEffect(const std::string& path) override { m_preloaded.push_back(path); }

    /// The music file started last; empty once stopped.
    const std::string& getMusicPath() const { return m_musicPath; }
    /// True between a pause and the next resume, play or stop.
    bool isMusicPaused() const { return m_musicPaused; }
    /// Whether the current music was started looping.
    bool isMusicLooping() const { return m_musicLoop; }
    /// The volumes last set, 0 to 1.
    float getMusicVolume() const { return m_musicVolume; }
    float getEffectsVolume() const { return m_effectsVolume; }
    /// Every effect played, in order (stopping does not remove them).
    const std::vector<std::string>& getPlayedEffects() const { return m_playedEffects; }
    /// Effects not stopped yet by id (a silent effect never ends by itself).
    const std::map<unsigned, std::string>& getActiveEffects() const { return m_activeEffects; }
    /// Every effect preloaded, in order.
    const std::vector<std::string>& getPreloadedEffects() const { return m_preloaded; }

private:
    std::string m_musicPath;
    bool m_musicPaused = false;
    bool m_musicLoop = false;
    float m_musicVolume = 1.f;
    float m_effectsVolume = 1.f;
    unsigned m_nextEffectId = 1;
    std::vector<std::string> m_playedEffects;
    std::map<unsigned, std::string> m_activeEffects;
    std::vector<std::string> m_preloaded;
};

/// Music and sound effects by package file name. One instance per process, main thread only; it starts with a
/// `NullAudioBackend` until the shell installs a real one.
///
/// A file that cannot be found is logged and not played; the music state then stays as it was.
class AudioEngine {
public:
    /// The instance, created on first use.
    static AudioEngine* getInstance();
    /// Deletes the instance and its backend (tests only).
    static void destroyInstance();

    /// Installs the backend that plays sound (null puts the null backend back); the old one is stopped first.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    /// The current backend, owned by the engine (tests cast it to `NullAudioBackend`).
    AudioBackend* getBackend() const { return m_backend.get(); }

    /// Starts the music `name` (package file), looping or once.
    void playBackgroundMusic(const std::string& name, bool loop = false);
    /// Stops the music.
    void stopBackgroundMusic();
    /// Pauses the music (the game pauses right after every start while music is switched off).
    void pauseBackgroundMusic();
    /// Continues paused music.
    void resumeBackgroundMusic();
    /// True while music plays: started, not paused, not stopped.
    bool isBackgroundMusicPlaying() const;
    /// Volume 0 to 1 (clamped).
    void setBackgroundMusicVolume(float volume);
    /// The music volume last set (1 at start).
    float getBackgroundMusicVolume() const { return m_musicVolume; }

    /// Plays the effect `name` once; an id above 0, or 0 when it cannot play.
    unsigned playEffect(const std::string& name);
    /// Stops the effect `id` from `playEffect`.
    void stopEffect(unsigned id);
    /// At most `count` effects sound at once (0, the default, sets no limit): starting one more first stops the
    /// one started longest ago that still sounds, so a burst of effects never piles up into noise.
    void setMaxEffects(unsigned count);
    /// The limit last set (0: none).
    unsigned getMaxEffects() const { return m_maxEffects; }
    /// Stops every effect.
    void stopAllEffects();
    /// Volume 0 to 1 (clamped).
    void setEffectsVolume(float volume);
    /// The effects volume last set (1 at start).
    float getEffectsVolume() const { return m_effectsVolume; }
    /// Loads the effect `name` ahead of its first play (a missing file is logged).
    void preloadEffect(const std::string& name);
    /// Asks for the effect `name` to be loaded soon, between two frames: the director loads one after each frame
    /// that had no picture to prepare, so a launch shows its first frame without waiting for its sounds. One played
    /// before its turn loads as it plays.
    void preloadEffectSoon(const std::string& name);
    /// Loads the effect asked for longest ago by `preloadEffectSoon`; false when none waits.
    bool preloadNextEffect();
    /// Checks that the music `name` exists (music streams from its file, so there is nothing to load ahead).
    void preloadBackgroundMusic(const std::string& name);

private:
    AudioEngine();
    std::string resolve(const std::string& name, const char* what) const;

    std::unique_ptr<AudioBackend> m_backend;
    unsigned m_maxEffects = 0;
    std::deque<unsigned> m_soundingEffects; ///< ids started while a limit holds, oldest first
    std::deque<std::string> m_waitingEffects; ///< names from preloadEffectSoon, oldest first
    float m_musicVolume = 1.f;
    float m_effectsVolume = 1.f;
};

} // namespace engine
