#pragma once

#include "engine/RefPtr.h"
#include "engine/Texture2D.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

/// Textures by name, each PNG read once. One instance per process, main thread only.
class TextureCache {
public:
    /// The instance, created on first use.
    static TextureCache* getInstance();
    /// Deletes the instance and releases its textures (tests only).
    static void destroyInstance();

    /// The texture of the PNG `name` (resolved through `FileUtils`, cached by full path). The cache keeps it;
    /// callers retain it only to keep it past `removeUnusedTextures`. Null with a log line when missing or no PNG.
    Texture2D* addImage(const std::string& name);
    /// Caches an in-memory texture under `key` (retained); replaces an older one with that key.
    void addTexture(const std::string& key, Texture2D* texture);
    /// The texture cached under `key` (a full path or an `addTexture` key, or a name that resolves to a cached
    /// path); null without a log line when there is none.
    Texture2D* getTextureForKey(const std::string& key) const;
    /// Drops the cache's hold on `texture`.
    void removeTexture(Texture2D* texture);
    /// Drops the texture cached under `key` (or under the full path `key` resolves to).
    void removeTextureForKey(const std::string& key);
    /// Drops every texture nobody else holds.
    void removeUnusedTextures();
    /// Drops every texture (those still used elsewhere live on with their other owners).
    void removeAllTextures();
    /// Number of cached textures.
    std::size_t getTextureCount() const { return m_textures.size(); }

    /// Asks for the cached `texture` to be made ready to draw between frames, before anything draws it (see
    /// `Renderer::prepareTexture`); the sprite-frame cache asks for every sheet it loads. Asked twice, it waits once.
    void prepareSoon(Texture2D* texture);
    /// Takes the largest texture still waiting and still cached off the wait, or null when none waits. The director
    /// hands one to its renderer after each frame; the largest go first, so that decoding them needs the least
    /// memory on top of what is already loaded.
    Texture2D* takeNextToPrepare();

private:
    TextureCache() = default;
    std::map<std::string, RefPtr<Texture2D>> m_textures;
    /// Textures asked for by `prepareSoon`; not held, so only those still in the cache are handed out.
    std::vector<const Texture2D*> m_waiting;
};

} // namespace engine
