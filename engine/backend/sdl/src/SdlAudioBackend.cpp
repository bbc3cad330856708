/*
 * Plays one music track and up to 16 overlapping effects through SDL_mixer. Effect files are
 * loaded once into a map keyed by path and kept until the destructor, while music is loaded anew
 * by each playMusic. The id of an effect is stored at the index of the mixer channel that took it,
 * and stopping or querying searches for that id, so an old id no longer matches once its channel
 * is reused.
 */
#include "engine/sdl/SdlAudioBackend.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

namespace engine {

namespace {
constexpr int kChannels = 16;

int mixerVolume(float volume) {
    return int(std::clamp(volume, 0.f, 1.f) * float(MIX_MAX_VOLUME) + 0.5f);
}
} // namespace

std::unique_ptr<AudioBackend> SdlAudioBackend::create() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("Audio: no audio device (%s), sound is off", SDL_GetError());
        return std::make_unique<NullAudioBackend>();
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("Audio: no audio device (%s), sound is off", Mix_GetError());
        // Undoes the steps above by hand, because no backend object exists yet whose destructor
        // would do it.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::make_unique<NullAudioBackend>();
    }
    Mix_AllocateChannels(kChannels);
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend);
    backend->m_channelIds.assign(kChannels, 0);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    // Playback stops first so that nothing being freed is still in use, and chunks and music go
    // before the device closes.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (m_music) Mix_FreeMusic(m_music);
    for (auto& entry : m_chunks) Mix_FreeChunk(entry.second);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::playMusic(const std::string& path, bool loop) {
    // Loaded before the old track is halted, so a file that cannot be loaded leaves the current
    // music playing.
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) {
        log("Audio: cannot load music %s: %s", path.c_str(), Mix_GetError());
        return;
    }
    Mix_HaltMusic();
    if (m_music) Mix_FreeMusic(m_music);
    m_music = music;
    m_musicPaused = false;
    if (Mix_PlayMusic(m_music, loop ? -1 : 1) != 0) log("Audio: cannot play music %s: %s", path.c_str(), Mix_GetError());
}

void SdlAudioBackend::stopMusic() {
    Mix_HaltMusic();
    m_musicPaused = false;
}

void SdlAudioBackend::pauseMusic() {
    if (Mix_PlayingMusic()) {
        Mix_PauseMusic();
        m_musicPaused = true;
    }
}

void SdlAudioBackend::resumeMusic() {
    if (m_musicPaused) {
        Mix_ResumeMusic();
        m_musicPaused = false;
    }
}

bool SdlAudioBackend::isMusicPlaying() const {
    // SDL_mixer still reports paused music as playing, so the pause has to be checked separately.
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void SdlAudioBackend::setMusicVolume(float volume) {
    Mix_VolumeMusic(mixerVolume(volume));
}

Mix_Chunk* SdlAudioBackend::chunkFor(const std::string& path) {
    auto it = m_chunks.find(path);
    if (it != m_chunks.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        log("Audio: cannot load effect %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    // Only successful loads are remembered; a path that failed is tried again on the next call.
    m_chunks.emplace(path, chunk);
    return chunk;
}

unsigned SdlAudioBackend::playEffect(const std::string& path) {
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return 0;
    int channel = Mix_PlayChannel(-1, chunk, 0);
    // 0 means that nothing was played; real ids start at 1, and 0 also marks a channel without an
    // effect.
    if (channel < 0 || channel >= int(m_channelIds.size())) return 0; // every channel busy
    Mix_Volume(channel, m_effectsVolume);
    unsigned id = m_nextId++;
    m_channelIds[std::size_t(channel)] = id;
    return id;
}

void SdlAudioBackend::stopEffect(unsigned id) {
    if (id == 0) return;
    for (std::size_t ch = 0; ch < m_channelIds.size(); ++ch) {
        // A channel that went on to another effect keeps playing that one.
        if (m_channelIds[ch] == id) {
            if (Mix_Playing(int(ch))) Mix_HaltChannel(int(ch));
            m_channelIds[ch] = 0;
        }
    }
}

bool SdlAudioBackend::isEffectPlaying(unsigned id) const {
    if (id == 0) return false;
    for (std::size_t ch = 0; ch < m_channelIds.size(); ++ch)
        if (m_channelIds[ch] == id) return Mix_Playing(int(ch)) != 0;
    return false;
}

void SdlAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    std::fill(m_channelIds.begin(), m_channelIds.end(), 0u);
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    m_effectsVolume = mixerVolume(volume);
    Mix_Volume(-1, m_effectsVolume);
}

void SdlAudioBackend::preloadEffect(const std::string& path) {
    chunkFor(path);
}

} // namespace engine
