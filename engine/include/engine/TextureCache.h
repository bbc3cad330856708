#pragma once

#include "engine/RefPtr.h"
#include "engine/Texture2D.h"

#include <map>
#include <string>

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

private:
    TextureCache() = default;
    std::map<std::string, RefPtr<Texture2D>> m_textures;
};

} // namespace engine
