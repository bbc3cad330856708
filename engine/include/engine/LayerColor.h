#pragma once

#include "engine/Layer.h"

namespace engine {

/// A layer filled with one colour (the node's colour and opacity), drawn as a single untextured quad.
class LayerColor : public Layer {
public:
    /// A new autoreleased layer of `color` covering the design screen, or null.
    static LayerColor* create(const Color4B& color);
    /// A new autoreleased layer of `color` and the given size in points, or null.
    static LayerColor* create(const Color4B& color, float width, float height);
    /// Transparent black over the design screen.
    bool init() override;
    /// Sets the colour, opacity and size. Returns false when the layer cannot be used.
    bool initWithColor(const Color4B& color, float width, float height);

    /// Changes width or height only.
    void changeWidth(float width);
    void changeHeight(float height);
    /// The blend used to draw (normal by default).
    void setBlendMode(BlendMode blend) { m_blend = blend; }
    BlendMode getBlendMode() const { return m_blend; }

    /// One untextured quad over the content size with the displayed colour and opacity.
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    LayerColor();
    ~LayerColor() override;

private:
    BlendMode m_blend = BlendMode::Normal;
};

} // namespace engine
