/*
 * Plays music and sound effects by file name through a replaceable backend. A name is first turned
 * into a full path by FileUtils; one that cannot be found is logged and goes no further. The
 * engine keeps the clamped volumes itself, so that a new backend starts with them, and a list of
 * effect ids, oldest first, that enforces the limit on simultaneous effects. Until setBackend
 * supplies another backend, a silent one that just records requests is used, so m_backend is not
 * null between calls.
 */
#include "engine/AudioEngine.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <algorithm>

namespace engine {

namespace {

AudioEngine* s_instance = nullptr;

float clampVolume(float volume) {
    // NaN fails both comparisons; treat it as silence rather than passing it on to a mixer.
    if (!(volume >= 0.f)) {
        return 0.f;
    }
    return std::min(volume, 1.f);
}

} // namespace

void NullAudioBackend::playMusic(const std::string& path, bool loop) {
    m_musicPath = path;
    m_musicLoop = loop;
    m_musicPaused = false;
}

void NullAudioBackend::stopMusic() {
    m_musicPath.clear();
    m_musicPaused = false;
    m_musicLoop = false;
}

void NullAudioBackend::pauseMusic() {
    if (!m_musicPath.empty()) {
        m_musicPaused = true;
    }
}

void NullAudioBackend::resumeMusic() { m_musicPaused = false; }

unsigned NullAudioBackend::playEffect(const std::string& path) {
    const unsigned id = m_nextEffectId++;
    // With a 32-bit unsigned, the counter wraps to 0 after id 4294967295 and restarts at 1.
    if (m_nextEffectId == 0) {
        m_nextEffectId = 1; // 0 means "did not play"
    }
    m_playedEffects.push_back(path);
    m_activeEffects[id] = path;
    return id;
}

void NullAudioBackend::stopEffect(unsigned id) { m_activeEffects.erase(id); }

AudioEngine::AudioEngine() : m_backend(std::make_unique<NullAudioBackend>()) {}

AudioEngine* AudioEngine::getInstance() {
    if (!s_instance) {
        s_instance = new AudioEngine();
    }
    return s_instance;
}

void AudioEngine::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // The old backend is silenced before it is replaced. Its effect ids go too, since they mean
    // nothing to the next backend.
    m_backend->stopMusic();
    m_backend->stopAllEffects();
    m_soundingEffects.clear();
    m_backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    m_backend->setMusicVolume(m_musicVolume);
    m_backend->setEffectsVolume(m_effectsVolume);
}

std::string AudioEngine::resolve(const std::string& name, const char* what) const {
    const std::string path = FileUtils::getInstance()->findFullPath(name);
    if (path.empty()) {
        log("AudioEngine: %s \"%s\" not found", what, name.c_str());
    }
    return path;
}

void AudioEngine::playBackgroundMusic(const std::string& name, bool loop) {
    const std::string path = resolve(name, "music");
    // An unknown name leaves the music that is already playing alone.
    if (!path.empty()) {
        m_backend->playMusic(path, loop);
    }
}

void AudioEngine::stopBackgroundMusic() { m_backend->stopMusic(); }
void AudioEngine::pauseBackgroundMusic() { m_backend->pauseMusic(); }
void AudioEngine::resumeBackgroundMusic() { m_backend->resumeMusic(); }
bool AudioEngine::isBackgroundMusicPlaying() const { return m_backend->isMusicPlaying(); }

void AudioEngine::setBackgroundMusicVolume(float volume) {
    m_musicVolume = clampVolume(volume);
    m_backend->setMusicVolume(m_musicVolume);
}

unsigned AudioEngine::playEffect(const std::string& name) {
    const std::string path = resolve(name, "effect");
    if (path.empty()) {
        return 0;
    }
    if (m_maxEffects > 0) {
        // Effects that ended by themselves are dropped first, so they do not use up the limit.
        // Then the oldest are stopped until one place is free: with a limit of 3 and ids 4, 5 and
        // 6 sounding, 4 is stopped.
        m_soundingEffects.erase(std::remove_if(m_soundingEffects.begin(), m_soundingEffects.end(),
                                               [this](unsigned id) { return !m_backend->isEffectPlaying(id); }),
                                m_soundingEffects.end());
        while (m_soundingEffects.size() >= m_maxEffects) {
            m_backend->stopEffect(m_soundingEffects.front());
            m_soundingEffects.pop_front();
        }
    }
    const unsigned id = m_backend->playEffect(path);
    if (id != 0 && m_maxEffects > 0) {
        m_soundingEffects.push_back(id);
    }
    return id;
}

// The id stays in m_soundingEffects; the next playEffect under a limit drops it once the backend
// reports it as not playing.
void AudioEngine::stopEffect(unsigned id) { m_backend->stopEffect(id); }

void AudioEngine::stopAllEffects() {
    m_backend->stopAllEffects();
    m_soundingEffects.clear();
}

// Zero means no limit. A lower limit stops nothing at once; the surplus goes at the next
// playEffect.
void AudioEngine::setMaxEffects(unsigned count) {
    m_maxEffects = count;
    if (count == 0) {
        m_soundingEffects.clear();
    }
}

void AudioEngine::setEffectsVolume(float volume) {
    m_effectsVolume = clampVolume(volume);
    m_backend->setEffectsVolume(m_effectsVolume);
}

void AudioEngine::preloadEffect(const std::string& name) {
    const std::string path = resolve(name, "effect");
    if (!path.empty()) {
        m_backend->preloadEffect(path);
    }
}

void AudioEngine::preloadEffectSoon(const std::string& name) { m_waitingEffects.push_back(name); }

// Handles one waiting name per call, so the loading can be spread out. True means a name was taken
// from the queue, even if its file was not found.
bool AudioEngine::preloadNextEffect() {
    if (m_waitingEffects.empty()) {
        return false;
    }
    const std::string name = std::move(m_waitingEffects.front());
    m_waitingEffects.pop_front();
    preloadEffect(name);
    return true;
}

void AudioEngine::preloadBackgroundMusic(const std::string& name) {
    // Music streams from its file when it starts; checking that it exists is all a preload can do ahead.
    resolve(name, "music");
}

} // namespace engine
