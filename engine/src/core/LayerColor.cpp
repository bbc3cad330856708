/*
 * Draws a solid rectangle in one colour, by default as large as the window. The colour given at
 * creation is split into the node's colour and opacity, so the tint and fade inherited from
 * parents apply to it. Each draw maps the corners to world space and submits a single quad.
 */
#include "engine/LayerColor.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

#include <new>

namespace engine {

LayerColor::LayerColor() = default;
LayerColor::~LayerColor() = default;

LayerColor* LayerColor::create(const Color4B& color)
{
    // The size is read once here; the layer does not follow later window changes by itself.
    const Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height)
{
    LayerColor* layer = new (std::nothrow) LayerColor();
    if (layer && layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::init()
{
    const Size win = Director::getInstance()->getWinSize();
    // Fully transparent, so nothing is drawn until an opacity is set.
    return initWithColor(Color4B(0, 0, 0, 0), win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height)
{
    // The qualified call matters: a virtual init() would come back through LayerColor::init and
    // recurse. It also sets the window size, so the requested size must be set afterwards.
    if (!Layer::init()) {
        return false;
    }
    m_color = Color3B(color.r, color.g, color.b);
    m_opacity = color.a;
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width)
{
    setContentSize(Size(width, m_contentSize.height));
}

void LayerColor::changeHeight(float height)
{
    setContentSize(Size(m_contentSize.width, height));
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    const std::uint8_t alpha = getDisplayedOpacity();
    if (alpha == 0 || m_contentSize.width <= 0.f || m_contentSize.height <= 0.f) {
        return;
    }
    const Color4B color(getDisplayedColor(), alpha);
    const float w = m_contentSize.width;
    const float h = m_contentSize.height;
    Vertex quad[4];
    // Corners run counter-clockwise in the y-up node space, starting at the bottom left.
    quad[0].position = nodeToWorld.apply(Vec2(0.f, 0.f));
    quad[1].position = nodeToWorld.apply(Vec2(w, 0.f));
    quad[2].position = nodeToWorld.apply(Vec2(w, h));
    quad[3].position = nodeToWorld.apply(Vec2(0.f, h));
    for (Vertex& v : quad) {
        v.color = color;
    }
    renderer.drawQuad(nullptr, quad, m_blend);
}

} // namespace engine
