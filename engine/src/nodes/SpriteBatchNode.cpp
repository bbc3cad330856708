/*
 * Creates a node that holds a shared texture and a requested capacity. Creation by file name loads
 * the texture through the cache and then follows the same path as creation from a texture; a
 * missing texture is logged and gives null.
 */
#include "engine/SpriteBatchNode.h"

#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& fileName, unsigned capacity) {
    Texture2D* texture = TextureCache::getInstance()->addImage(fileName);
    if (!texture) {
        log("SpriteBatchNode: cannot load \"%s\"", fileName.c_str());
        return nullptr;
    }
    return createWithTexture(texture, capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned capacity) {
    if (!texture) {
        log("SpriteBatchNode: null texture");
        return nullptr;
    }
    auto* node = new SpriteBatchNode();
    // On failure the new node is released here, as nobody else holds it yet.
    if (!node->initWithTexture(texture, capacity)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, unsigned capacity) {
    if (!Node::init()) {
        return false;
    }
    m_texture = texture;
    m_capacity = capacity;
    return true;
}

} // namespace engine
