#include "engine/FocusNavigator.h"

#include "engine/Director.h"
#include "engine/Focusable.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TransitionScene.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A stick counts as pushed past this, and as let go again below the second value.
constexpr float kStickPush = 0.6f;
constexpr float kStickRelease = 0.3f;
// Pictures at least this opaque hide what lies under them.
constexpr std::uint8_t kCoverOpacity = 128;
// A target counts as lying in a direction (ahead or behind) within this many points sideways per point along it.
constexpr float kConeSlope = 2.5f;
constexpr std::size_t kHistoryLength = 8;

// The ring: a band around the focus, this far outside its area, with rounded corners.
constexpr float kRingGap = 5.f;
constexpr float kRingCorner = 14.f;
constexpr float kRingPulse = 1.5f;   // points of breathing out and in
constexpr float kRingPulseHz = 1.2f;
constexpr int kCornerSteps = 6;

struct RingBand {
    float inner; // points outside the ring's base outline
    float outer;
    Color4B color;
};
// Inside out: a pale rim, the gold band, a dark outline that keeps it visible on light pictures.
constexpr RingBand kRingBands[] = {
    {-1.5f, 0.f, Color4B(255, 246, 196, 255)},
    {0.f, 4.f, Color4B(255, 200, 40, 255)},
    {4.f, 6.f, Color4B(92, 46, 8, 235)},
};

// The part of `node` (in its own space) that may hide what is drawn before it: a sprite's picture without its
// trimmed transparent border, or a colour layer. False for nodes that draw nothing solid.
bool coveredArea(const Node& node, Rect& area)
{
    if (node.getDisplayedOpacity() < kCoverOpacity) return false;
    if (const auto* sprite = dynamic_cast<const Sprite*>(&node))
        area = sprite->getTrimmedRectInContent();
    else if (dynamic_cast<const LayerColor*>(&node))
        area = Rect(Vec2::ZERO, node.getContentSize());
    else
        return false;
    return area.size.width > 0.f && area.size.height > 0.f;
}

Vec2 centreOf(const Rect& rect) { return Vec2(rect.getMidX(), rect.getMidY()); }

Vec2 directionOf(FocusMove move)
{
    switch (move) {
    case FocusMove::Left: return Vec2(-1, 0);
    case FocusMove::Right: return Vec2(1, 0);
    case FocusMove::Up: return Vec2(0, 1);
    case FocusMove::Down: return Vec2(0, -1);
    default: return Vec2();
    }
}

// Reading order: rows from the top (rows are 16 points tall, so buttons on one line share a row), then left to
// right.
bool readsBefore(const Rect& a, const Rect& b)
{
    const float rowA = std::floor(-a.getMidY() / 16.f);
    const float rowB = std::floor(-b.getMidY() / 16.f);
    if (rowA != rowB) return rowA < rowB;
    return a.getMidX() < b.getMidX();
}

// One rounded outline `offset` points outside `rect` (corners of radius `corner` + offset), counter-clockwise.
std::vector<Vec2> outline(const Rect& rect, float corner, float offset)
{
    const float r = corner + offset;
    const Vec2 centres[4] = {
        Vec2(rect.getMaxX() - corner, rect.getMinY() + corner), Vec2(rect.getMaxX() - corner, rect.getMaxY() - corner),
        Vec2(rect.getMinX() + corner, rect.getMaxY() - corner), Vec2(rect.getMinX() + corner, rect.getMinY() + corner)};
    std::vector<Vec2> points;
    points.reserve(4 * (kCornerSteps + 1));
    for (int c = 0; c < 4; ++c) {
        const float start = -0.5f * float(M_PI) + 0.5f * float(M_PI) * float(c);
        for (int i = 0; i <= kCornerSteps; ++i) {
            const float a = start + 0.5f * float(M_PI) * float(i) / float(kCornerSteps);
            points.push_back(centres[c] + Vec2(std::cos(a), std::sin(a)) * r);
        }
    }
    return points;
}

} // namespace

FocusNavigator::FocusNavigator() = default;

FocusNavigator::~FocusNavigator() = default;

void FocusNavigator::reset()
{
    m_focus = nullptr;
    m_history.clear();
    m_defaultsOnScreen.clear();
    m_candidates.clear();
    m_stickArmed.clear();
    m_scene = nullptr;
    m_shown = false;
    m_current = false;
    m_focusOnScreen = false;
}

void FocusNavigator::interpret(InputEvent& event)
{
    event.move = FocusMove::None;
    switch (event.type) {
    case InputEvent::Type::KeyDown:
        if (event.modifiers & (kModifierCtrl | kModifierAlt)) return;
        switch (event.key) {
        case KeyCode::Left: event.move = FocusMove::Left; break;
        case KeyCode::Right: event.move = FocusMove::Right; break;
        case KeyCode::Up: event.move = FocusMove::Up; break;
        case KeyCode::Down: event.move = FocusMove::Down; break;
        case KeyCode::Tab: event.move = event.modifiers & kModifierShift ? FocusMove::Previous : FocusMove::Next; break;
        case KeyCode::Enter:
        case KeyCode::Space:
            if (!event.repeat) event.move = FocusMove::Activate;
            break;
        default: break;
        }
        return;
    case InputEvent::Type::PadDown:
        switch (event.button) {
        case PadButton::DpadLeft: event.move = FocusMove::Left; break;
        case PadButton::DpadRight: event.move = FocusMove::Right; break;
        case PadButton::DpadUp: event.move = FocusMove::Up; break;
        case PadButton::DpadDown: event.move = FocusMove::Down; break;
        case PadButton::A: event.move = FocusMove::Activate; break;
        default: break;
        }
        return;
    case InputEvent::Type::PadAxis: {
        if (event.axis != PadAxis::LeftX && event.axis != PadAxis::LeftY) return;
        bool& armed = m_stickArmed.emplace(event.pad * 2 + (event.axis == PadAxis::LeftY), true).first->second;
        if (std::fabs(event.value) < kStickRelease) {
            armed = true;
        } else if (armed && std::fabs(event.value) >= kStickPush) {
            armed = false;
            const bool negative = event.value < 0.f;
            // Pads report y downwards.
            event.move = event.axis == PadAxis::LeftX ? (negative ? FocusMove::Left : FocusMove::Right)
                                                      : (negative ? FocusMove::Up : FocusMove::Down);
        }
        return;
    }
    default: return;
    }
}

void FocusNavigator::beginInput()
{
    m_shownBefore = m_shown && m_focusOnScreen;
    m_shown = true;
    m_movedByLook = false;
    refresh();
}

bool FocusNavigator::handle(const InputEvent& event)
{
    refresh();
    if (!m_focus || !m_focusOnScreen) {
        // Only a move brings a lost focus back: a press must never land on a button the player has not seen.
        if (event.move == FocusMove::None || event.move == FocusMove::Activate) return false;
        return pickFocus();
    }
    RefPtr<Node> keep = m_focus;
    Focusable* target = dynamic_cast<Focusable*>(keep.get());
    if (target->onFocusedInput(event)) return true;
    if (event.move == FocusMove::None) return false;
    // A focus the player has not seen yet is only shown, and the log says so: a key that showed the ring is told
    // apart from one that reached nothing.
    if (!wasFocusSeen()) {
        log("FocusNavigator: the key only showed the focus");
        return true;
    }
    if (event.move == FocusMove::Activate)
        target->activateFocused();
    else
        moveFocus(event.move);
    return true;
}

void FocusNavigator::touched() { m_shown = false; }

bool FocusNavigator::isRingShown() const { return m_shown && m_focus && m_focusOnScreen; }

Rect FocusNavigator::getFocusRect() const
{
    const Focusable* target = dynamic_cast<const Focusable*>(m_focus.get());
    return target ? target->focusRect() : Rect();
}

void FocusNavigator::setFocus(Node* node)
{
    if (node && !dynamic_cast<Focusable*>(node)) return;
    followScene();
    changeFocus(node);
    m_current = false;
}

Scene* FocusNavigator::followScene()
{
    Scene* scene = Director::getInstance()->getRunningScene();
    // Nothing takes the focus while one screen fades into the next.
    if (dynamic_cast<TransitionScene*>(scene)) return nullptr;
    if (scene && scene != m_scene) {
        m_history.clear();
        m_defaultsOnScreen.clear();
        changeFocus(nullptr);
        m_scene = scene;
    }
    return scene;
}

void FocusNavigator::changeFocus(Node* node)
{
    if (node == m_focus.get()) return;
    RefPtr<Node> old = m_focus;
    m_focus = node;
    m_history.erase(std::remove(m_history.begin(), m_history.end(), node), m_history.end());
    if (Focusable* lost = dynamic_cast<Focusable*>(old.get())) lost->focusLost();
}

void FocusNavigator::update(float dt)
{
    m_time += dt;
    invalidate();
    if (m_shown) refresh();
}

const FocusNavigator::Candidate* FocusNavigator::find(const Node* node) const
{
    for (const Candidate& c : m_candidates)
        if (c.node == node) return &c;
    return nullptr;
}

void FocusNavigator::collect(Scene* scene)
{
    m_candidates.clear();
    if (!scene) return;
    const Rect screen(Vec2::ZERO, Director::getInstance()->getWinSize());
    struct Cover {
        Rect rect;
        std::size_t order;
        std::size_t part;
        bool shade;
    };
    std::vector<Cover> covers;
    std::vector<std::size_t> parts; // beside m_candidates: the part of the screen each one belongs to
    std::size_t order = 0;
    std::size_t lastPart = 0;
    // The same walk as drawing: children behind, the node, children in front; an invisible node hides its
    // children. The screen's parts are the children of the layer its scene holds (a dialog, the store, a menu).
    auto walk = [&](auto&& self, Node* node, const AffineTransform& parentToWorld, int depth, std::size_t part) -> void {
        if (!node->isVisible()) return;
        if (depth == 2) part = ++lastPart;
        const AffineTransform world = parentToWorld.concat(node->getNodeToParentTransform());
        const std::vector<Node*>& children = node->getChildren();
        std::size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
            self(self, children[i], world, depth + 1, part);
        const std::size_t own = ++order;
        // Only what is drawn after the first candidate can cover one.
        Rect area;
        if (!m_candidates.empty() && coveredArea(*node, area))
            covers.push_back({world.apply(area), own, part, dynamic_cast<LayerColor*>(node) != nullptr});
        Focusable* target = dynamic_cast<Focusable*>(node);
        const std::size_t index = m_candidates.size();
        if (target && target->canTakeFocus()) {
            const Rect rect = target->focusRect();
            if (screen.containsPoint(centreOf(rect))) {
                m_candidates.push_back({node, target, rect, 0});
                parts.push_back(part);
            }
        }
        for (; i < children.size(); ++i) self(self, children[i], world, depth + 1, part);
        if (index < m_candidates.size() && m_candidates[index].node == node) m_candidates[index].drawnAfter = order;
    };
    walk(walk, scene, AffineTransform::IDENTITY, 0, 0);
    // A picture drawn later hides a button under its centre when it belongs to another part of the screen that
    // has buttons of its own (a dialog or an overlay over the screen's buttons). A part's own artwork does not:
    // buttons often show through its transparent places, as the store's tabs do; nor do loose pictures passing
    // over (a falling animal, a score). A shade dims whatever lies under it.
    std::vector<Candidate> visible;
    for (std::size_t k = 0; k < m_candidates.size(); ++k) {
        const Candidate& c = m_candidates[k];
        const Vec2 centre = centreOf(c.rect);
        const bool hidden = std::any_of(covers.begin(), covers.end(), [&](const Cover& cover) {
            const bool panel = cover.part != parts[k] && std::find(parts.begin(), parts.end(), cover.part) != parts.end();
            return cover.order > c.drawnAfter && (cover.shade || panel) && cover.rect.containsPoint(centre);
        });
        if (!hidden) visible.push_back(c);
    }
    m_candidates.swap(visible);
}

void FocusNavigator::refresh()
{
    if (m_current) return;
    m_current = true;
    collect(followScene());

    // A focus that went away goes back to where it was before (a dialog or a panel closing); failing that, or
    // while the focus stays, a default that just came on screen (a dialog's main button) takes it, and the one
    // it took is kept for later.
    const bool restored = m_focus && !find(m_focus.get()) && restoreFocus();
    std::vector<RefPtr<Node>> defaults;
    Node* arrived = nullptr;
    for (const Candidate& c : m_candidates) {
        if (!c.target->isFocusDefault()) continue;
        defaults.emplace_back(c.node);
        if (std::find(m_defaultsOnScreen.begin(), m_defaultsOnScreen.end(), c.node) == m_defaultsOnScreen.end())
            arrived = c.node;
    }
    m_defaultsOnScreen = std::move(defaults);
    if (arrived && !restored && arrived != m_focus.get()) {
        if (m_focus) m_history.emplace_back(m_focus);
        changeFocus(arrived);
        m_movedByLook = true;
    }
    if (m_history.size() > kHistoryLength) m_history.erase(m_history.begin());
    const Candidate* focused = find(m_focus.get());
    m_focusOnScreen = focused != nullptr;
    if (focused) m_lastCentre = centreOf(focused->rect);
}

bool FocusNavigator::restoreFocus()
{
    RefPtr<Node> lost = m_focus;
    changeFocus(nullptr);
    // Back to where the focus was before whatever covered it or took it over (a dialog closing).
    Node* earlier = nullptr;
    for (auto it = m_history.rbegin(); it != m_history.rend() && !earlier; ++it)
        if (find(it->get())) earlier = it->get();
    changeFocus(earlier);
    // What was lost may come back (a menu switched off under a panel), and the focus with it.
    m_history.emplace_back(lost);
    m_movedByLook = m_movedByLook || m_focus;
    return m_focus;
}

bool FocusNavigator::pickFocus()
{
    if (m_candidates.empty()) return false;
    const Candidate* best = nullptr;
    for (const Candidate& c : m_candidates)
        if (c.target->isFocusDefault()) best = &c;
    if (!best) {
        best = &*std::min_element(m_candidates.begin(), m_candidates.end(), [this](const Candidate& a, const Candidate& b) {
            return centreOf(a.rect).distance(m_lastCentre) < centreOf(b.rect).distance(m_lastCentre);
        });
    }
    changeFocus(best->node);
    m_focusOnScreen = true;
    m_lastCentre = centreOf(best->rect);
    return true;
}

void FocusNavigator::moveFocus(FocusMove move)
{
    const Candidate* from = find(m_focus.get());
    if (!from) return;
    if (move == FocusMove::Next || move == FocusMove::Previous) {
        std::vector<const Candidate*> order;
        for (const Candidate& c : m_candidates) order.push_back(&c);
        std::stable_sort(order.begin(), order.end(),
                         [](const Candidate* a, const Candidate* b) { return readsBefore(a->rect, b->rect); });
        const std::size_t at = std::size_t(std::find(order.begin(), order.end(), from) - order.begin());
        const std::size_t n = order.size();
        changeFocus(order[(move == FocusMove::Next ? at + 1 : at + n - 1) % n]->node);
        return;
    }
    // The nearest target ahead, sideways distance counting double; with none ahead, wrap round to the farthest
    // one behind, as lists and grids do. Targets far off to the side are in neither direction.
    const Vec2 dir = directionOf(move);
    const Vec2 origin = centreOf(from->rect);
    const Candidate* ahead = nullptr;
    const Candidate* behind = nullptr;
    float aheadScore = 0.f, behindScore = 0.f;
    for (const Candidate& c : m_candidates) {
        if (&c == from) continue;
        const Vec2 v = centreOf(c.rect) - origin;
        const float along = v.dot(dir);
        const float side = std::fabs(v.cross(dir));
        const float score = along + 2.f * side;
        if (side > std::fabs(along) * kConeSlope) continue;
        if (along > 1.f && (!ahead || score < aheadScore)) {
            ahead = &c;
            aheadScore = score;
        } else if (along < -1.f && (!behind || score < behindScore)) {
            behind = &c;
            behindScore = score;
        }
    }
    if (const Candidate* to = ahead ? ahead : behind) changeFocus(to->node);
}

void FocusNavigator::draw(Renderer& renderer) const
{
    if (!isRingShown()) return;
    const Rect area = getFocusRect();
    const Rect base(area.origin.x - kRingGap, area.origin.y - kRingGap, area.size.width + 2 * kRingGap,
                    area.size.height + 2 * kRingGap);
    const float corner = std::min(kRingCorner, 0.5f * std::min(base.size.width, base.size.height));
    const float breath = kRingPulse * 0.5f * (1.f + std::sin(2.f * float(M_PI) * kRingPulseHz * m_time));
    for (const RingBand& band : kRingBands) {
        const std::vector<Vec2> inner = outline(base, corner, band.inner + breath);
        const std::vector<Vec2> outer = outline(base, corner, band.outer + breath);
        for (std::size_t i = 0; i < inner.size(); ++i) {
            const std::size_t j = (i + 1) % inner.size();
            Vertex quad[4];
            const Vec2 corners[4] = {inner[i], inner[j], outer[j], outer[i]};
            for (int k = 0; k < 4; ++k) {
                quad[k].position = corners[k];
                quad[k].color = band.color;
            }
            renderer.drawQuad(nullptr, quad, BlendMode::Normal);
        }
    }
}

} // namespace engine
