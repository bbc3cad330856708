/*
 * Keeps loaded textures by key, so that an image is read once and shared. Images loaded here are
 * keyed by full path, textures added by hand by whatever key the caller gives, so lookups try the
 * name as given and then its full path. Beside the map, `m_waiting` queues textures to be
 * prepared; it owns nothing, and `takeNextToPrepare` checks each address against the map before
 * using it.
 */
#include "engine/TextureCache.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <algorithm>

namespace engine {

namespace {
TextureCache* s_instance = nullptr;
}

TextureCache* TextureCache::getInstance() {
    if (!s_instance) {
        s_instance = new TextureCache();
    }
    return s_instance;
}

void TextureCache::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    // Hits only when the name is itself a key, and then saves the file lookup. The second search
    // below catches the same file asked for by another spelling.
    auto cached = m_textures.find(name);
    if (cached != m_textures.end()) {
        return cached->second.get();
    }
    const std::string path = FileUtils::getInstance()->findFullPath(name);
    if (path.empty()) {
        log("TextureCache: image \"%s\" not found", name.c_str());
        return nullptr;
    }
    cached = m_textures.find(path);
    if (cached != m_textures.end()) {
        return cached->second.get();
    }
    Texture2D* texture = Texture2D::createWithFile(path);
    if (!texture) {
        return nullptr; // Texture2D has said why
    }
    // The cache takes its own reference here, which keeps the autoreleased texture alive.
    m_textures.emplace(path, RefPtr<Texture2D>(texture));
    return texture;
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture) {
    // A null texture means "forget this key". Otherwise an entry already under the key is
    // replaced.
    if (!texture) {
        m_textures.erase(key);
        return;
    }
    m_textures[key] = texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = m_textures.find(key);
    if (it == m_textures.end()) {
        const std::string path = FileUtils::getInstance()->findFullPath(key);
        if (path.empty()) {
            return nullptr;
        }
        it = m_textures.find(path);
        if (it == m_textures.end()) {
            return nullptr;
        }
    }
    return it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // The loop goes on after a match, because one texture may be stored under several keys.
        if (it->second.get() == texture) {
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    // The full path is tried only when the text itself is no key.
    if (m_textures.erase(key) == 0) {
        const std::string path = FileUtils::getInstance()->findFullPath(key);
        if (!path.empty()) {
            m_textures.erase(path);
        }
    }
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // A count of 1 means the cache holds the last reference. A texture in use elsewhere, or
        // stored under two keys, has a higher count and stays.
        if (it->second->getReferenceCount() == 1) {
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() { m_textures.clear(); }

void TextureCache::prepareSoon(Texture2D* texture) {
    // A texture already waiting is not queued again, so several sheets on one picture cost one
    // preparation.
    if (texture && std::find(m_waiting.begin(), m_waiting.end(), texture) == m_waiting.end()) {
        m_waiting.push_back(texture);
    }
}

// Returns the waiting texture with the most pixels and takes it off the queue, or null when none
// is left. 1024 x 1024 goes before 2048 x 256; of equal ones the earlier queued goes first.
Texture2D* TextureCache::takeNextToPrepare() {
    Texture2D* largest = nullptr;
    std::size_t at = 0;
    for (std::size_t i = 0; i < m_waiting.size();) {
        // Compared by address only: a texture dropped from the cache may be gone.
        auto cached = std::find_if(m_textures.begin(), m_textures.end(),
                                   [this, i](const auto& entry) { return entry.second.get() == m_waiting[i]; });
        if (cached == m_textures.end()) {
            // The next entry moves into slot `i`, so `i` must not advance. `at` stays right, since
            // it is always below `i`.
            m_waiting.erase(m_waiting.begin() + std::ptrdiff_t(i));
            continue;
        }
        Texture2D* texture = cached->second.get();
        if (!largest || std::size_t(texture->getPixelsWide()) * std::size_t(texture->getPixelsHigh()) >
                            std::size_t(largest->getPixelsWide()) * std::size_t(largest->getPixelsHigh())) {
            largest = texture;
            at = i;
        }
        ++i;
    }
    if (largest) m_waiting.erase(m_waiting.begin() + std::ptrdiff_t(at));
    return largest;
}

} // namespace engine
