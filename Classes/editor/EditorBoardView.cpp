#include "EditorBoardView.h"

#include "BubbleSprite.h"

#include "engine/ActionInterval.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kWidth = 540.0f;
constexpr float kBubbleRadius = 27.5f;
constexpr float kRowStep = 49.51f;
// Where the game puts row 0 before the board sinks, and where the view puts it: a little above its bottom.
constexpr float kGameRowZeroY = 627.5f;
constexpr float kRowZeroY = kBubbleRadius + 8.0f;
// The ceiling line sits this far above the top row's centre, as the level draws it.
constexpr float kCeilingAbove = kBubbleRadius + 5.0f;
// Room above the ceiling line, and above the highest bubble, when the view is scrolled to its top: the cloud
// band hangs over the window's upper edge.
constexpr float kAboveCeiling = 30.0f;
constexpr float kAboveHighest = kBubbleRadius + 24.0f;
// The scroll bar: a strip at the window's right edge, clear of every cell.
constexpr float kScrollBarLeft = 522.0f;
constexpr float kScrollBarX = 531.0f;
const engine::Color3B kRowLabelColour(40, 70, 120);

} // namespace

EditorBoardView* EditorBoardView::create(float height)
{
    EditorBoardView* view = new EditorBoardView();
    return engine::autoreleasedOrNull(view, view->initWithHeight(height));
}

bool EditorBoardView::initWithHeight(float height)
{
    if (!engine::Node::init()) return false;
    m_fHeight = height;
    setContentSize(engine::Size(kWidth, height));
    m_board.m_fOffsetY = kRowZeroY - kGameRowZeroY;

    m_pContent = engine::Node::create();
    if (!m_pContent) return false;
    addChild(m_pContent);

    for (int r = 0; r < levelc::kRows; ++r) {
        for (int c = 0; c < levelc::kCols; ++c) {
            if (engine::Sprite* ring = engine::Sprite::createWithSpriteFrameName("editor_cell.png")) {
                ring->setPosition(cellCentre(r, c));
                ring->setVisible(false);
                m_pContent->addChild(ring, 0);
                m_arrEmpty[r][c] = ring;
            }
        }
        char number[8];
        std::snprintf(number, sizeof number, "%d", r);
        if (engine::LabelTTF* label = engine::LabelTTF::create(number, "DejaVu Sans", 13)) {
            // In the half cell that the stagger leaves free: right of even rows, left of odd rows.
            label->setPosition(engine::Vec2(r % 2 == 0 ? 503.0f : 30.0f, cellCentre(r, 0).y));
            label->setColor(kRowLabelColour);
            label->setOpacity(170);
            label->setVisible(false);
            m_pContent->addChild(label, 0);
            m_arrRowLabel[r] = label;
        }
    }

    // Above the top row the grid ends: a white veil says so, and bubbles left there show through it.
    m_pVeil = engine::LayerColor::create(engine::Color4B(255, 255, 255, 110), kWidth, kRowStep * levelc::kRows);
    if (m_pVeil) m_pContent->addChild(m_pVeil, 2);
    m_pCeiling = engine::Sprite::createWithSpriteFrameName("high_line.png");
    if (m_pCeiling) m_pContent->addChild(m_pCeiling, 3);

    m_pScrollBar = engine::Sprite::createWithSpriteFrameName("editor_scroll.png");
    if (m_pScrollBar) addChild(m_pScrollBar, 5);
    return true;
}

int EditorBoardView::topRow() const
{
    for (int r = levelc::kRows - 1; r > m_level.m_maxCol; --r) {
        for (const levelc::Flags& cell : m_level.m_cells[r]) {
            if (!cell.empty()) return r;
        }
    }
    return std::max(m_level.m_maxCol, 0);
}

float EditorBoardView::ceilingY() const { return cellCentre(m_level.m_maxCol, 0).y + kCeilingAbove; }

void EditorBoardView::showLevel(const levelc::Level& level)
{
    m_level = level;
    for (int r = 0; r < levelc::kRows; ++r) {
        for (int c = 0; c < levelc::kCols; ++c) {
            const levelc::Flags& flags = level.m_cells[r][c];
            if (m_arrEmpty[r][c]) m_arrEmpty[r][c]->setVisible(flags.empty() && r <= level.m_maxCol);
            if (flags == m_arrShown[r][c]) continue;
            m_arrShown[r][c] = flags;
            if (m_arrSprite[r][c]) m_pContent->removeChild(m_arrSprite[r][c]);
            m_arrSprite[r][c] = nullptr;
            if (flags.empty()) continue;
            BubbleSprite* sprite = BubbleSprite::create(std::vector<int>(flags.begin(), flags.end()));
            if (!sprite) continue;
            sprite->setPosition(cellCentre(r, c));
            m_pContent->addChild(sprite, 1);
            m_arrSprite[r][c] = sprite;
        }
    }
    const int top = topRow();
    for (int r = 0; r < levelc::kRows; ++r) {
        if (m_arrRowLabel[r]) m_arrRowLabel[r]->setVisible(r <= top);
    }
    if (m_pCeiling) m_pCeiling->setPosition(engine::Vec2(kWidth / 2, ceilingY()));
    if (m_pVeil) m_pVeil->setPosition(engine::Vec2(0.0f, ceilingY()));
    setScroll(m_fScroll);
}

void EditorBoardView::showFaults(const std::vector<levelc::RuleFault>& faults)
{
    for (engine::Node* mark : m_vecMarks) m_pContent->removeChild(mark);
    m_vecMarks.clear();
    for (const levelc::RuleFault& fault : faults) {
        if (fault.m_row < 0 || fault.m_row >= levelc::kRows || fault.m_col < 0 || fault.m_col >= levelc::kCols)
            continue;
        engine::Sprite* mark = engine::Sprite::createWithSpriteFrameName("editor_mark.png");
        if (!mark) continue;
        mark->setPosition(cellCentre(fault.m_row, fault.m_col));
        // A slow pulse, so a marked cell catches the eye without hiding its bubble.
        mark->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::ScaleTo::create(0.5f, 1.08f), engine::ScaleTo::create(0.5f, 0.96f))));
        m_pContent->addChild(mark, 4);
        m_vecMarks.push_back(mark);
    }
}

bool EditorBoardView::cellAt(const engine::Vec2& worldPoint, int& row, int& col) const
{
    const engine::Vec2 local = convertToNodeSpace(worldPoint);
    if (local.x < 0 || local.x >= kScrollBarLeft || local.y < 0 || local.y >= m_fHeight) return false;
    const engine::Vec2 point(local.x, local.y + m_fScroll);
    const int near = static_cast<int>(std::lround((point.y - kRowZeroY) / kRowStep));
    float best = kBubbleRadius + 2.0f;
    bool found = false;
    for (int r = std::max(near - 1, 0); r <= std::min(near + 1, levelc::kRows - 1); ++r) {
        for (int c = 0; c < levelc::kCols; ++c) {
            const engine::Vec2 centre = cellCentre(r, c);
            const float distance = std::hypot(point.x - centre.x, point.y - centre.y);
            if (distance < best) {
                best = distance;
                row = r;
                col = c;
                found = true;
            }
        }
    }
    return found;
}

bool EditorBoardView::onScrollBar(const engine::Vec2& worldPoint) const
{
    const engine::Vec2 local = convertToNodeSpace(worldPoint);
    return getMaxScroll() > 0 && local.x >= kScrollBarLeft && local.x <= kWidth && local.y >= 0 &&
           local.y < m_fHeight;
}

float EditorBoardView::getMaxScroll() const
{
    // Up to a little above the ceiling line, or above the highest bubble left over it.
    const float contentTop = std::max(ceilingY() + kAboveCeiling, cellCentre(topRow(), 0).y + kAboveHighest);
    return std::max(0.0f, contentTop - m_fHeight);
}

void EditorBoardView::setScroll(float points)
{
    m_fScroll = std::clamp(points, 0.0f, getMaxScroll());
    m_pContent->setPosition(engine::Vec2(0.0f, -m_fScroll));
    layoutScrollBar();
}

void EditorBoardView::scrollToBar(float worldY)
{
    const float y = convertToNodeSpace(engine::Vec2(kScrollBarX, worldY)).y;
    setScroll(getMaxScroll() * std::clamp(y / m_fHeight, 0.0f, 1.0f));
}

void EditorBoardView::scrollToCeiling()
{
    // As high as the board goes, so bubbles left above the top row show too, while the line stays in the window.
    setScroll(std::min(getMaxScroll(), ceilingY() - 2 * kBubbleRadius));
}

void EditorBoardView::layoutScrollBar()
{
    if (!m_pScrollBar) return;
    const float max = getMaxScroll();
    m_pScrollBar->setVisible(max > 0);
    if (max <= 0) return;
    // The handle's height is the window's share of the board, its place the scroll's share of the rest.
    const float share = m_fHeight / (m_fHeight + max);
    const float handle = std::max(40.0f, m_fHeight * share);
    m_pScrollBar->setScaleY(handle / m_pScrollBar->getContentSize().height);
    m_pScrollBar->setPosition(engine::Vec2(kScrollBarX, handle / 2 + (m_fHeight - handle) * (m_fScroll / max)));
}

void EditorBoardView::visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld)
{
    if (!isVisible()) return;
    const engine::AffineTransform nodeToWorld = parentToWorld.concat(getNodeToParentTransform());
    renderer.pushClip(nodeToWorld.apply(engine::Rect(0.0f, 0.0f, kWidth, m_fHeight)));
    engine::Node::visit(renderer, parentToWorld);
    renderer.popClip();
}
