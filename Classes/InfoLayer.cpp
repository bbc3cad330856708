#include "InfoLayer.h"

#include "engine/Geometry.h"
#include "engine/Sprite.h"

namespace {

constexpr float kPageWidth = 540.0f;
constexpr float kPageHeight = 1260.0f;
constexpr float kViewHeight = 960.0f - InfoLayer::kTopBand;
// Ahead of every other handler, so the text scrolls whatever lies beneath; the view never swallows.
constexpr int kScrollPriority = -99999;
// The page opens a little lower than where it can rest (its top 60 points under the band) and settles at the
// first drag.
constexpr float kFirstOffsetY = -460.0f;

} // namespace

const engine::Vec2 InfoLayer::kCloseButton(490.0f, 960.0f - InfoLayer::kTopBand / 2);

InfoLayer::~InfoLayer() = default;

InfoLayer* InfoLayer::create()
{
    InfoLayer* layer = new InfoLayer();
    return engine::autoreleasedOrNull(layer, layer->init());
}

bool InfoLayer::init()
{
    if (!engine::Layer::init()) return false;

    // An untextured sprite of the page's size serves as the transparent container of the picture.
    engine::Sprite* container = engine::Sprite::create();
    if (!container) return false;
    container->setTextureRect(engine::Rect(0, 0, kPageWidth, kPageHeight));
    container->setOpacity(0);
    container->setAnchorPoint(engine::Vec2(0, 0));
    if (engine::Sprite* text = engine::Sprite::createWithSpriteFrameName("LogoLayer.png")) {
        text->setAnchorPoint(engine::Vec2(0.5f, 0));
        text->setPosition(kPageWidth / 2, 0);
        container->addChild(text);
    }

    engine::ScrollView* view = engine::ScrollView::create(engine::Size(kPageWidth, kPageHeight), container);
    if (!view) return false;
    view->setTouchPriority(kScrollPriority);
    view->setViewSize(engine::Size(kPageWidth, kViewHeight));
    view->setDirection(engine::ScrollView::Direction::Vertical);
    view->setTouchEnabled(true);
    view->setDelegate(this);
    view->setPosition(0, 0);
    view->setContentOffset(engine::Vec2(0, kFirstOffsetY), false);
    addChild(view);
    return true;
}

void InfoLayer::scrollViewDidScroll(engine::ScrollView* view) { (void)view; }

void InfoLayer::scrollViewDidZoom(engine::ScrollView* view) { (void)view; }
