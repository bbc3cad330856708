/*
 * Paints its own textures pixel by pixel and builds from them a page of sprites, labels, a
 * progress bar, a scroll list, particles and a menu. The scene factory creates a layer, whose init
 * runs the builders one after another at fixed positions in a 540 by 960 area. The Next page
 * button builds a new layer with the following number and fades to it, so pages share nothing but
 * the two counters at file level, which the static getters read without needing a layer.
 */
#include "sample/SampleScene.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/ParticleSystem.h"
#include "engine/MenuItem.h"
#include "engine/ProgressTimer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/TransitionScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace sample {

using namespace engine;

namespace {
// Changes only when a page has finished its entry, not when its layer is built.
int s_page = 1;
// Lives outside the layer so the count carries on from page to page.
int s_hellos = 0;

// Writes one RGBA pixel into a buffer stored row by row. With w = 200, pixel (3, 2) starts at byte
// (2 * 200 + 3) * 4 = 1612. The caller must keep x and y inside the image: an x equal to w would
// land in the next row.
void put(std::vector<std::uint8_t>& px, int w, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b,
         std::uint8_t a) {
    std::uint8_t* p = &px[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}
} // namespace

// Tests each pixel's distance from the middle. The buffer starts as zeros, so pixels outside the
// disc stay fully transparent.
Texture2D* makeDiscTexture(const std::string& key, int d, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> px(std::size_t(d) * std::size_t(d) * 4, 0);
    // Serves as both centre and radius: 32 for a disc 64 pixels wide.
    float c = float(d) * 0.5f;
    for (int y = 0; y < d; ++y) {
        for (int x = 0; x < d; ++x) {
            // Measuring from pixel centres keeps the disc symmetric: at width 64, columns 31 and
            // 32 lie at -0.5 and +0.5.
            float dx = float(x) + 0.5f - c, dy = float(y) + 0.5f - c;
            float dist = std::sqrt(dx * dx + dy * dy);
            // At width 64, pixel (63, 32) is about 31.5 from the centre, which gives an alpha near
            // 0.5 and a stored value of 126.
            float alpha = std::clamp(c - dist, 0.f, 1.f); // one pixel of smooth edge
            if (alpha <= 0.f) continue;
            // A highlight up and to the left, so turning the disc shows.
            float hx = dx + c * 0.35f, hy = dy + c * 0.35f;
            // Full at the highlight's centre and zero from 0.3 of the radius outwards, 9.6 pixels
            // at width 64.
            float shine = std::clamp(1.f - std::sqrt(hx * hx + hy * hy) / (c * 0.3f), 0.f, 1.f);
            // Moves a channel towards 255 by the shine: 60 at half shine becomes 157.
            auto mix = [shine](std::uint8_t v) { return std::uint8_t(float(v) + (255.f - float(v)) * shine); };
            // The colour is stored unscaled by alpha, so the edge pixels keep their full colour.
            put(px, d, x, y, mix(r), mix(g), mix(b), std::uint8_t(alpha * 255.f));
        }
    }
    return Texture2D::createWithPixels(key, d, d, std::move(px));
}

Texture2D* makeBoxTexture(const std::string& key, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h) * 4, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The white border is two pixels wide on each side, so a box of 4 pixels or less in
            // either direction would have no fill colour left.
            bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            put(px, w, x, y, edge ? 255 : r, edge ? 255 : g, edge ? 255 : b, 255);
        }
    }
    return Texture2D::createWithPixels(key, w, h, std::move(px));
}

// Lays the digits 0 to 9 side by side in cells of 20 by 32, a map of 200 by 32. addLabels repeats
// the cell size and the first character, so the two must change together.
Texture2D* makeDigitMapTexture() {
    const int cw = 20, ch = 32, n = 10;
    // Segments a..g of each digit, as bits 0..6.
    static const int kSegments[n] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    std::vector<std::uint8_t> px(std::size_t(cw * n) * std::size_t(ch) * 4, 0);
    // The end coordinates are exclusive: (4, 2, 16, 5) fills columns 4 to 15 and rows 2 to 4 of
    // the cell.
    auto bar = [&](int cell, int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) put(px, cw * n, cell * cw + x, y, 255, 255, 255, 255);
    };
    // The bars keep to columns 3 to 16 of each cell, which leaves six clear pixels between
    // neighbouring digits.
    for (int d = 0; d < n; ++d) {
        int s = kSegments[d];
        if (s & 0x01) bar(d, 4, 2, 16, 5);    // a: top
        if (s & 0x02) bar(d, 14, 3, 17, 16);  // b: upper right
        if (s & 0x04) bar(d, 14, 16, 17, 29); // c: lower right
        if (s & 0x08) bar(d, 4, 27, 16, 30);  // d: bottom
        if (s & 0x10) bar(d, 3, 16, 6, 29);   // e: lower left
        if (s & 0x20) bar(d, 3, 3, 6, 16);    // f: upper left
        if (s & 0x40) bar(d, 4, 15, 16, 18);  // g: middle
    }
    return Texture2D::createWithPixels("sample:digits", cw * n, ch, std::move(px));
}

// If the layer cannot be made, the scene is still returned, only empty.
Scene* SampleLayer::scene(int page) {
    Scene* scene = Scene::create();
    SampleLayer* layer = SampleLayer::create(page);
    if (scene && layer) scene->addChild(layer);
    return scene;
}

// A layer that fails its init is deleted here and null comes back. One that succeeds is
// autoreleased, so callers do not delete it themselves.
SampleLayer* SampleLayer::create(int page) {
    auto* layer = new SampleLayer();
    if (layer->initWithPage(page)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

int SampleLayer::currentPage() {
    return s_page;
}

int SampleLayer::helloCount() {
    return s_hellos;
}

bool SampleLayer::initWithPage(int page) {
    if (!Layer::init()) return false;
    // Must be set before addMenu runs, which works out the next page's number from it.
    m_page = page;
    setKeypadEnabled(true);
    // Alternate pages differ in colour so the fade between them shows.
    const bool odd = page % 2 == 1;
    LayerColor* background = LayerColor::create(odd ? Color4B(24, 40, 72, 255) : Color4B(56, 28, 64, 255));
    // The negative order puts the background behind the other children.
    addChild(background, -10);

    LabelTTF* title = LabelTTF::create("Critter Pop engine sample, page " + std::to_string(page), "Arial", 26.f);
    title->setPosition(270.f, 920.f);
    addChild(title);

    addSprites();
    addLabels();
    addProgressBar();
    addScrollView();
    addParticles();
    addMenu();
    return true;
}

void SampleLayer::addSprites() {
    // Turning, pulsing, translucent and tinted, mirrored, and additive.
    Sprite* turning = Sprite::createWithTexture(makeDiscTexture("sample:disc-blue", 64, 60, 120, 230));
    turning->setPosition(80.f, 770.f);
    turning->runAction(RepeatForever::create(RotateBy::create(2.f, 360.f)));
    addChild(turning);

    Sprite* pulsing = Sprite::createWithTexture(makeDiscTexture("sample:disc-green", 64, 60, 200, 90));
    pulsing->setPosition(180.f, 770.f);
    // ScaleTo aims at an absolute size, so only the first swell starts from 1.0; later ones start
    // from 0.8.
    pulsing->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.6f, 1.4f), ScaleTo::create(0.6f, 0.8f)})));
    addChild(pulsing);

    Sprite* translucent = Sprite::createWithTexture(makeDiscTexture("sample:disc-white", 64, 255, 255, 255));
    translucent->setPosition(280.f, 770.f);
    // The texture is white, so the tint alone gives the colour. The highlight mixes white into
    // white and does not show on this disc.
    translucent->setColor(Color3B(240, 80, 80));
    translucent->setOpacity(140);
    addChild(translucent);

    Sprite* mirrored = Sprite::createWithTexture(makeDiscTexture("sample:disc-orange", 64, 240, 150, 40));
    mirrored->setPosition(380.f, 770.f);
    // The flip moves the highlight from the left side to the right, which makes the mirroring
    // visible on a round shape.
    mirrored->setFlipX(true);
    mirrored->setRotation(30.f);
    addChild(mirrored);

    Sprite* glow = Sprite::createWithTexture(makeDiscTexture("sample:disc-glow", 64, 120, 60, 200));
    glow->setPosition(470.f, 770.f);
    glow->setBlendMode(BlendMode::Additive);
    glow->runAction(RepeatForever::create(
        Sequence::create({FadeTo::create(0.8f, 60), FadeTo::create(0.8f, 255)})));
    addChild(glow);
    Sprite* glow2 = Sprite::createWithTexture(makeDiscTexture("sample:disc-glow2", 64, 40, 160, 120));
    // Its centre is about 28 points from the other glow's, less than the 64-point width, so the
    // two overlap and their light adds up.
    glow2->setPosition(490.f, 750.f);
    glow2->setBlendMode(BlendMode::Additive);
    addChild(glow2);
}

void SampleLayer::addLabels() {
    LabelTTF* chinese = LabelTTF::create("只需要六百大洋哦！", "Arial", 30.f);
    chinese->setColor(Color3B(255, 220, 90));
    chinese->setPosition(270.f, 860.f);
    addChild(chinese);

    LabelTTF* wrapped = LabelTTF::create("A system-font label wrapped inside a box of 240 points and aligned left.",
                                         "Arial", 16.f, Size(240.f, 0.f), TextHAlignment::Left);
    // Anchored at the top left corner, the text keeps its top edge at y 710 however many lines it
    // wraps into.
    wrapped->setAnchorPoint(Vec2(0.f, 1.f));
    wrapped->setPosition(30.f, 710.f);
    addChild(wrapped);

    // The character map lives in the texture cache under its own key, as a packaged map would under its name.
    if (!TextureCache::getInstance()->getTextureForKey("sample:digits"))
        TextureCache::getInstance()->addTexture("sample:digits", makeDigitMapTexture());
    // Finds the map by its cache key, so the texture has to be registered before this call.
    LabelAtlas* digits = LabelAtlas::create("0000", "sample:digits", 20, 32, '0');
    if (digits) {
        digits->setPosition(320.f, 660.f);
        digits->setColor(Color3B(120, 255, 160));
        addChild(digits);
        // Counts tenths of a second of game time.
        auto tenths = std::make_shared<int>(0);
        // The callback is tied to the label it updates. The count is held through a shared
        // pointer, so copies of the callback would go on using the same number.
        digits->schedule(
            [digits, tenths](float) {
                ++*tenths;
                char text[16];
                // The remainder keeps the text to four digits: after 9999 it returns to 0000,
                // which takes 1000 seconds.
                std::snprintf(text, sizeof text, "%04d", *tenths % 10000);
                digits->setString(text);
            },
            "sample-count", 0.1f);
    }
}

void SampleLayer::addProgressBar() {
    Sprite* back = Sprite::createWithTexture(makeBoxTexture("sample:bar-back", 400, 24, 60, 60, 70));
    back->setPosition(270.f, 600.f);
    addChild(back);
    ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(makeBoxTexture("sample:bar", 400, 24, 80, 200, 90)));
    bar->setType(ProgressTimer::Type::Bar);
    // The midpoint on the left edge and a change rate in x alone make the bar fill from left to
    // right at full height.
    bar->setMidpoint(Vec2(0.f, 0.5f));
    bar->setBarChangeRate(Vec2(1.f, 0.f));
    bar->setPosition(270.f, 600.f);
    // Each round fills for 3 seconds, rests half a second at full and starts again from empty.
    bar->runAction(RepeatForever::create(Sequence::create({ProgressFromTo::create(3.f, 0.f, 100.f), DelayTime::create(0.5f)})));
    addChild(bar);
}

void SampleLayer::addScrollView() {
    // The window shows exactly five rows of 56 points; the fourteen rows are 784 high.
    const Size view(400.f, 280.f);
    const int rows = 14;
    const float rowHeight = 56.f;
    // A frame a little larger than the window shows where the clipping edge is.
    LayerColor* frame = LayerColor::create(Color4B(230, 230, 230, 255), view.width + 8.f, view.height + 8.f);
    // The scroll view sits at (70, 210), so the 8 extra points show as an even border of 4. The
    // frame is added first to lie behind the list.
    frame->setPosition(66.f, 206.f);
    addChild(frame);

    Node* container = Node::create();
    container->setContentSize(Size(view.width, rowHeight * float(rows)));
    for (int i = 0; i < rows; ++i) {
        bool even = i % 2 == 0;
        LayerColor* row = LayerColor::create(even ? Color4B(40, 90, 160, 255) : Color4B(30, 60, 110, 255), view.width,
                                             rowHeight);
        // The y axis points up, so the order is turned round: row 1 sits at 13 * 56 = 728 and row
        // 14 at 0.
        row->setPosition(0.f, float(rows - 1 - i) * rowHeight);
        LabelTTF* text = LabelTTF::create("Scroll row " + std::to_string(i + 1), "Arial", 22.f);
        text->setPosition(view.width * 0.5f, rowHeight * 0.5f);
        row->addChild(text);
        container->addChild(row);
    }
    ScrollView* scroll = ScrollView::create(view, container);
    scroll->setDirection(ScrollView::Direction::Vertical);
    scroll->setPosition(70.f, 210.f);
    scroll->setDelegate(this);
    // Start at the top row, then glide a little to show animated offsets.
    scroll->setContentOffset(scroll->minContainerOffset());
    // Raises the content by 120 points, a little over two of the 504 that lie outside the window
    // at the start.
    scroll->setContentOffsetInDuration(scroll->minContainerOffset() + Vec2(0.f, 120.f), 1.5f);
    addChild(scroll);
}

void SampleLayer::addParticles() {
    // The built-in smoke, a gravity fountain with additive sparks, and a radius-mode ring, all with fixed seeds so
    // screenshots repeat.
    ParticleSmoke* smoke = ParticleSmoke::createWithTotalParticles(40);
    if (smoke) {
        smoke->setRandomSeed(7);
        smoke->setPosition(270.f, 500.f);
        smoke->setScale(0.5f);
        addChild(smoke);
    }

    ParticleSystemQuad* fountain = ParticleSystemQuad::createWithTotalParticles(120);
    if (fountain) {
        fountain->setRandomSeed(11);
        fountain->setTexture(ParticleSmoke::softDotTexture());
        fountain->setEmitterMode(ParticleSystem::Mode::Gravity);
        fountain->setDuration(ParticleSystem::kDurationInfinity);
        // At 60 a second and a longest life of 1.5 seconds, about 90 particles are alive at once,
        // within the 120 allowed.
        fountain->setEmissionRate(60.f);
        fountain->setLife(1.2f);
        fountain->setLifeVar(0.3f);
        fountain->setAngle(90.f);
        fountain->setAngleVar(15.f);
        fountain->setSpeed(120.f);
        fountain->setSpeedVar(20.f);
        // Against a speed of 120, this pull lets an average spark climb 48 points in 0.8 seconds
        // and begin to fall before its 1.2 seconds are over.
        fountain->setGravity(Vec2(0.f, -150.f));
        fountain->setStartSize(18.f);
        fountain->setStartSizeVar(4.f);
        fountain->setEndSize(4.f);
        fountain->setStartColor(Color4F(1.f, 0.7f, 0.2f, 1.f));
        fountain->setEndColor(Color4F(1.f, 0.2f, 0.1f, 0.f));
        fountain->setBlendAdditive(true);
        fountain->setPosition(110.f, 505.f);
        addChild(fountain);
    }

    ParticleSystemQuad* ring = ParticleSystemQuad::createWithTotalParticles(60);
    if (ring) {
        ring->setRandomSeed(13);
        ring->setTexture(ParticleSmoke::softDotTexture());
        ring->setEmitterMode(ParticleSystem::Mode::Radius);
        ring->setDuration(ParticleSystem::kDurationInfinity);
        // Thirty a second living 2 seconds each makes 60, the whole number the ring was created
        // with.
        ring->setEmissionRate(30.f);
        ring->setLife(2.f);
        // A spread of 180 degrees either way covers the full circle.
        ring->setAngleVar(180.f);
        ring->setStartRadius(10.f);
        ring->setEndRadius(40.f);
        // Over a life of 2 seconds a particle turns 240 degrees while its radius grows from 10 to
        // 40, so it travels along a spiral.
        ring->setRotatePerSecond(120.f);
        ring->setStartSize(10.f);
        ring->setEndSize(6.f);
        ring->setStartColor(Color4F(0.4f, 0.8f, 1.f, 1.f));
        ring->setEndColor(Color4F(0.6f, 0.4f, 1.f, 0.2f));
        ring->setBlendAdditive(true);
        ring->setPosition(430.f, 540.f);
        addChild(ring);
    }
}

void SampleLayer::addMenu() {
    // Each button needs two textures, so the suffixes keep their keys apart. The label goes to
    // (100, 35), the middle of the 200 by 70 box.
    auto button = [](const std::string& key, const std::string& text, const MenuCallback& callback) {
        Sprite* normal = Sprite::createWithTexture(makeBoxTexture(key + "-normal", 200, 70, 50, 110, 200));
        Sprite* selected = Sprite::createWithTexture(makeBoxTexture(key + "-selected", 200, 70, 110, 170, 250));
        MenuItemSprite* item = MenuItemSprite::create(normal, selected, callback);
        LabelTTF* label = LabelTTF::create(text, "Arial", 28.f);
        label->setPosition(100.f, 35.f);
        item->addChild(label);
        return item;
    };
    MenuItemSprite* hello = button("sample:hello", "Hello", [this](Ref*) {
        ++s_hellos;
        log("sample: hello pressed (%d)", s_hellos);
        // The status label is created after this callback, further down, hence the null test. The
        // count goes up either way.
        if (m_status) m_status->setString("Hello pressed: " + std::to_string(s_hellos));
    });
    hello->setPosition(kHelloButtonX, kHelloButtonY);
    const int next = m_page + 1;
    MenuItemSprite* fade = button("sample:next", "Next page", [next](Ref*) {
        log("sample: fading to page %d", next);
        // The next page is built when the button is pressed. Building it along with the menu would
        // make every page create its successor without end.
        Director::getInstance()->replaceScene(TransitionFade::create(1.f, SampleLayer::scene(next)));
    });
    fade->setPosition(390.f, kHelloButtonY);
    Menu* menu = Menu::create({hello, fade});
    // With the menu at the origin, the buttons' positions are the layer's own coordinates.
    menu->setPosition(0.f, 0.f);
    addChild(menu);

    m_status = LabelTTF::create("Press Hello, or drag the list", "Arial", 22.f);
    m_status->setPosition(270.f, 160.f);
    addChild(m_status);
}

// Runs once the fade is over, so the reported page does not change while two pages are on screen.
void SampleLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    s_page = m_page;
    log("sample: page %d shown", m_page);
}

// Ends the director, and with it the window's frame loop.
void SampleLayer::onKeyBack() {
    log("sample: back key, ending");
    Director::getInstance()->end();
}

// The layer is the list's delegate and so receives each scroll, but no part of the page follows
// the offset.
void SampleLayer::scrollViewDidScroll(ScrollView* view) {
    (void)view;
}

} // namespace sample
