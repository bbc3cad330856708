#pragma once

#include "engine/Node.h"
#include "engine/RefPtr.h"

#include <string>

namespace engine {

class Texture2D;

/// A parent for sprites that share one texture. Children draw themselves in the usual order; the batch node
/// keeps the texture loaded (and lets a backend batch the run of quads, since they share texture and blend).
class SpriteBatchNode : public Node {
public:
    /// Default number of children the node expects.
    static constexpr unsigned kDefaultCapacity = 29;

    /// A batch node over the image `fileName` (through the texture cache); null with a log line when missing.
    static SpriteBatchNode* create(const std::string& fileName, unsigned capacity = kDefaultCapacity);
    /// A batch node over `texture`; null for a null texture.
    static SpriteBatchNode* createWithTexture(Texture2D* texture, unsigned capacity = kDefaultCapacity);
    /// Second construction step; false for a null texture.
    bool initWithTexture(Texture2D* texture, unsigned capacity);

    /// The shared texture; children should draw from it.
    Texture2D* getTexture() const { return m_texture.get(); }
    /// Replaces the shared texture (retained).
    void setTexture(Texture2D* texture) { m_texture = texture; }
    /// The capacity asked for at creation (a hint only; the node grows as needed).
    unsigned getCapacity() const { return m_capacity; }

protected:
    SpriteBatchNode() = default;

    RefPtr<Texture2D> m_texture;
    unsigned m_capacity = kDefaultCapacity;
};

} // namespace engine
