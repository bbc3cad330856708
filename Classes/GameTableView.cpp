/*
 * Lays out cells from a data source on one transparent content node and scrolls that node behind a
 * clipped window. Building and rebuilding both go through _updateCellPositions, which makes a
 * fresh content node and places the cells on it. A touch runs from onTouchBegan through
 * onTouchMoved to touchFinished, sharing the touch state and the last finger point; dragging moves
 * the content without limits, and only the end of the touch brings it back in range. The window
 * hangs down from the table's position, so its y runs from -height to 0 in the table's terms.
 */
#include "GameTableView.h"

#include "engine/ActionEase.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Checks the ancestors too, because a node can be marked visible while a parent hides it.
bool visibleInTree(const engine::Node* node)
{
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

} // namespace

engine::Size GameTableViewDataSource::cellSizeForTable(GameTableView* table)
{
    (void)table;
    // With this default the content node has no size and all cells land on the same spot, so a
    // source with real rows overrides it.
    return engine::Size(0, 0);
}

GameTableView::GameTableView()
    : m_pDataSource(nullptr),
      m_pDelegate(nullptr),
      m_eActionType(ACTION_NONE),
      m_eDirection(DIRECTION_VERTICAL),
      m_fDuration(0.f),
      m_dTouchState(TOUCH_IDLE)
{
}

GameTableView::~GameTableView() = default;

GameTableView* GameTableView::create(GameTableViewDataSource* source, engine::Size viewSize,
                                     Direction_Type direction, Action_Type action, float duration, int tag)
{
    GameTableView* table = new GameTableView();
    if (!table->engine::Layer::init()) {
        table->release();
        return nullptr;
    }
    table->autorelease();
    // Touches that no button claimed first; later handlers still see them.
    table->setSwallowsTouches(false);
    // These fields, the view size and the source have to be set before _updateCellPositions, which
    // reads them and calls the source with this table.
    table->m_eActionType = action;
    table->m_eDirection = direction;
    table->m_fDuration = duration;
    table->setViewSize(viewSize);
    table->m_pDataSource = source;
    table->setTag(tag);
    table->_updateCellPositions();
    return table;
}

void GameTableView::setViewSize(engine::Size size)
{
    // Clipping, hit tests and scroll limits use the new size from here on; cells already built
    // keep their places.
    m_sizeView = size;
    setContentSize(size);
}

void GameTableView::_updateCellPositions()
{
    const unsigned int n = m_pDataSource ? m_pDataSource->numberOfCellsInTableView(this) : 0;
    engine::Sprite* container = engine::Sprite::create();
    container->setOpacity(0);
    m_pContainer = container;

    const engine::Size cellSize = m_pDataSource ? m_pDataSource->cellSizeForTable(this) : engine::Size(0, 0);
    // Cell sizes drop their fraction here, so a height of 99.5 spaces the rows 99 apart.
    const int cw = static_cast<int>(cellSize.width);
    const int ch = static_cast<int>(cellSize.height);
    const bool vertical = m_eDirection != DIRECTION_HORIZONTAL;
    if (vertical)
        container->setTextureRect(engine::Rect(0, 0, static_cast<float>(cw), static_cast<float>(ch) * n));
    else
        container->setTextureRect(engine::Rect(0, 0, static_cast<float>(cw) * n, static_cast<float>(ch)));
    // Anchored at its top-left corner, the content starts flush with the top of the window and
    // extends downward; the limits in touchFinished rely on this.
    container->setAnchorPoint(engine::Vec2(0, 1));
    container->setPosition(engine::Vec2(0, 0));
    addChild(container, 1, -1);

    for (unsigned int i = 0; i < n; ++i) {
        engine::Sprite* cell = m_pDataSource->tableCellAtIndex(this, i);
        if (!cell) continue;
        const double w = cw;
        const double h = ch;
        // Child positions count from the bottom of the content, so the index is reversed to put
        // cell 0 on top: with 4 cells of height 100, cell 0 is centred at 350 and cell 3 at 50.
        const double row = h * (static_cast<double>(n) - i - 0.5);
        if (!vertical) {
            // A row of cells scrolling sideways, cell 0 on the left; no entry animation.
            cell->setPosition(engine::Vec2(static_cast<float>(w * (i + 0.5)), static_cast<float>(h * 0.5)));
        } else if (m_eActionType == ACTION_ALTERNATE) {
            // Even cells come in from the right and odd ones from the left. With w = 200 they
            // start at 300 and -100, and both end centred at 100.
            const double sign = (i % 2 == 0) ? 1.0 : -1.0;
            cell->setPosition(engine::Vec2(static_cast<float>(w * (sign + 0.5)), static_cast<float>(row)));
            cell->runAction(engine::EaseSineInOut::create(
                engine::MoveBy::create(m_fDuration, engine::Vec2(static_cast<float>(-w * sign), 0))));
        } else if (m_eActionType == ACTION_SLIDE_IN) {
            // Each row starts a quarter width further left than the one above but takes the same
            // time, so lower rows move faster. With w = 200, row 0 goes from -100 and row 4 from
            // -300, both to 100.
            cell->setPosition(engine::Vec2(static_cast<float>(-w * (0.25 * i + 0.5)), static_cast<float>(row)));
            cell->runAction(engine::EaseSineInOut::create(
                engine::MoveBy::create(m_fDuration, engine::Vec2(static_cast<float>(w * (0.25 * i + 1)), 0))));
        } else {
            cell->setPosition(engine::Vec2(static_cast<float>(cw / 2), static_cast<float>(row)));
        }
        // A null cell was skipped above and leaves a gap in the layout, so a position in this list
        // may differ from the row index.
        m_pCells.emplace_back(cell);
        container->addChild(cell, 0, cell->getTag());
    }
}

void GameTableView::reStore()
{
    if (m_pContainer) {
        m_pContainer->removeAllChildrenWithCleanup(true);
        m_pContainer->setPosition(engine::Vec2(0, 0));
        // The emptied node would otherwise stay behind the new one for the table's whole life.
        removeChild(m_pContainer.get(), true);
    }
    // _updateCellPositions appends to this list, so old cells left here would still be found by
    // getTouchCell.
    m_pCells.clear();
    _updateCellPositions();
}

void GameTableView::setContentOffsetInDuration(engine::Vec2 offset, float duration)
{
    if (!m_pContainer) return;
    engine::Action* move = engine::EaseSineOut::create(engine::MoveBy::create(duration, offset));
    move->setTag(TAG_SCROLL_ACTION);
    // The old move has to stop before the new one starts: both carry the same tag, and two
    // relative moves together would overshoot.
    m_pContainer->stopActionByTag(TAG_SCROLL_ACTION);
    m_pContainer->runAction(move);
}

engine::Vec2 GameTableView::worldOrigin() const
{
    const engine::Node* parent = getParent();
    // Goes through the parent because the position is given in the parent's space; a table without
    // a parent takes its position as world space.
    return parent ? parent->convertToWorldSpace(getPosition()) : getPosition();
}

engine::Rect GameTableView::getViewRectInWorld() const
{
    const engine::Vec2 p = worldOrigin();
    // The position is the top edge while a Rect starts at the bottom: at y = 800 with height 600
    // the window covers 200 to 800.
    return engine::Rect(p.x, p.y - m_sizeView.height, m_sizeView.width, m_sizeView.height);
}

engine::Rect GameTableView::getViewRect() const
{
    const engine::Director* director = engine::Director::getInstance();
    const float s = director->getFrameScale();
    const engine::Size& frame = director->getFrameSize();
    const engine::Size& design = director->getDesignResolutionSize();
    // The scaled design area is centred in the frame, and these are the margins. A 1080 x 2160
    // frame with a 540 x 960 design at scale 2 gives 0 and 120.
    const float ox = (frame.width - s * design.width) / 2;
    const float oy = (frame.height - s * design.height) / 2;
    const engine::Vec2 p = worldOrigin();
    return engine::Rect(s * p.x + ox, s * (p.y - m_sizeView.height) + oy, s * m_sizeView.width,
                        s * m_sizeView.height);
}

engine::Sprite* GameTableView::getTouchCell(engine::Vec2 worldPoint) const
{
    if (!m_pContainer) return nullptr;
    const engine::Rect window = getViewRectInWorld();
    const engine::AffineTransform toWorld = m_pContainer->getNodeToWorldTransform();
    for (const engine::RefPtr<engine::Sprite>& cell : m_pCells) {
        const engine::Rect box = toWorld.apply(cell->getBoundingBox());
        // The cell's box is stretched across the window, so a touch beside a narrow cell still
        // hits its row; along the scroll direction the cell's own extent counts.
        const engine::Rect row = m_eDirection == DIRECTION_HORIZONTAL
                                     ? engine::Rect(box.getMinX(), window.getMinY(), box.size.width, window.size.height)
                                     : engine::Rect(window.getMinX(), box.getMinY(), window.size.width, box.size.height);
        if (row.containsPoint(worldPoint)) return cell.get();
    }
    return nullptr;
}

void GameTableView::visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld)
{
    if (!isVisible()) return;
    const engine::Vec2 p = parentToWorld.apply(getPosition());
    // Whole points, as the scissor box of the phone build had them.
    const engine::Rect clip(std::trunc(p.x), std::trunc(p.y - m_sizeView.height), std::trunc(m_sizeView.width),
                            std::trunc(m_sizeView.height));
    // The clip must be popped after the children are drawn, or it would also cut whatever is drawn
    // next.
    renderer.pushClip(clip);
    engine::Layer::visit(renderer, parentToWorld);
    renderer.popClip();
}

bool GameTableView::onTouchBegan(engine::Touch* touch)
{
    // Followed finger: the first one down. Other fingers never move the list.
    if (touch->getId() != 0) return false;
    m_ptTouchBegin = convertToNodeSpace(touch->getLocation());
    m_ptTouchCurrent = m_ptTouchBegin;
    // A table on a hidden page must not scroll under the page that is shown.
    const bool inside = getViewRectInWorld().containsPoint(touch->getLocation());
    // The state is decided anew for each press, and returning false for an idle one leaves the
    // touch unclaimed.
    m_dTouchState = (inside && visibleInTree(this)) ? TOUCH_PRESSED : TOUCH_IDLE;
    return m_dTouchState != TOUCH_IDLE;
}

void GameTableView::onTouchMoved(engine::Touch* touch)
{
    if (m_dTouchState == TOUCH_IDLE) return;
    const engine::Vec2 previous = m_ptTouchCurrent;
    m_ptTouchCurrent = convertToNodeSpace(touch->getLocation());
    // More than one point of travel from the start turns the press into a drag for good, so moving
    // back does not make it a tap again. Measuring in world space keeps the threshold independent
    // of the table's scale.
    if (m_dTouchState == TOUCH_PRESSED &&
        convertToWorldSpace(m_ptTouchCurrent).distance(convertToWorldSpace(m_ptTouchBegin)) > 1.0f)
        m_dTouchState = TOUCH_DRAGGING;
    if (!m_pContainer) return;
    const engine::Vec2 at = m_pContainer->getPosition();
    if (m_eDirection == DIRECTION_HORIZONTAL)
        m_pContainer->setPosition(engine::Vec2(at.x + (m_ptTouchCurrent.x - previous.x), at.y));
    else
        m_pContainer->setPosition(engine::Vec2(at.x, at.y + (m_ptTouchCurrent.y - previous.y)));
}

void GameTableView::onTouchEnded(engine::Touch* touch) { touchFinished(touch); }

// A cancelled touch ends like a lifted finger, tap report included, so the content is not left
// outside its limits.
void GameTableView::onTouchCancelled(engine::Touch* touch) { touchFinished(touch); }

void GameTableView::touchFinished(const engine::Touch* touch)
{
    if (m_dTouchState == TOUCH_IDLE) return;
    m_ptTouchCurrent = convertToNodeSpace(touch->getLocation());
    // Keep the table alive while the delegate may rebuild or remove it.
    engine::RefPtr<GameTableView> self(this);
    if (m_dTouchState == TOUCH_PRESSED && m_pDelegate)
        m_pDelegate->tableCellTouched(this, getTouchCell(convertToWorldSpace(m_ptTouchCurrent)));
    // Read again after the delegate call, since a rebuild there has replaced the content node.
    if (!m_pContainer) return;

    float offset = 0.f;
    if (m_eDirection == DIRECTION_HORIZONTAL) {
        // x may rest between view width - w and 0. With a view of 400 and content of 1000, x = 30
        // gives -30, and x = -650 gives 50, back to -600.
        const float w = std::max(m_sizeView.width, m_pContainer->getBoundingBox().size.width);
        const float x = m_pContainer->getPosition().x;
        if (x > 0)
            offset = -x;
        else if (x + w < m_sizeView.width)
            offset = m_sizeView.width - (x + w);
    } else {
        // Content shorter than the window counts as window-high, which leaves 0 as its only
        // resting place. With a view of 600 and content of 1000, y may rest from 0 to 400: -50
        // gives 50, and 450 gives -50.
        const float h = std::max(m_sizeView.height, m_pContainer->getBoundingBox().size.height);
        const float y = m_pContainer->getPosition().y;
        if (y < 0)
            offset = -y;
        else if (y - h > -m_sizeView.height)
            offset = -((y - h) + m_sizeView.height);
    }
    // The cast drops the fraction, so the time grows in whole seconds: an offset below 1600 either
    // way takes 0.2, and one of 1600 takes 1.2.
    const float duration =
        static_cast<float>(static_cast<double>(std::abs(static_cast<int>(offset / 1600.f))) + 0.2);
    if (m_eDirection == DIRECTION_HORIZONTAL)
        setContentOffsetInDuration(engine::Vec2(offset, 0), duration);
    else
        setContentOffsetInDuration(engine::Vec2(0, offset), duration);
}
