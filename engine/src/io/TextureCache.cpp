#include "engine/TextureCache.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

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
    m_textures.emplace(path, RefPtr<Texture2D>(texture));
    return texture;
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture) {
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
        if (it->second.get() == texture) {
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (m_textures.erase(key) == 0) {
        const std::string path = FileUtils::getInstance()->findFullPath(key);
        if (!path.empty()) {
            m_textures.erase(path);
        }
    }
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second->getReferenceCount() == 1) {
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() { m_textures.clear(); }

} // namespace engine
