#pragma once

#include "engine/Geometry.h"
#include "engine/Layer.h"
#include "engine/RefPtr.h"

#include <cstdint>
#include <vector>

namespace engine {
class Renderer;
class Sprite;
struct AffineTransform;
struct Touch;
} // namespace engine

class GameTableView;

// Gives a table its cells. Every cell is asked for once per build; the table keeps them until the next build.
class GameTableViewDataSource {
public:
    virtual ~GameTableViewDataSource() = default;
    // Size of every cell in design points. Asked once per build; must not rebuild the table.
    virtual engine::Size cellSizeForTable(GameTableView* table);
    // A new (autoreleased) cell for row `index`; the table retains it. Must not rebuild the table.
    virtual engine::Sprite* tableCellAtIndex(GameTableView* table, unsigned int index) = 0;
    // Number of rows. Asked once per build.
    virtual unsigned int numberOfCellsInTableView(GameTableView* table) = 0;
};

// Told about taps on a table.
class GameTableViewDelegate {
public:
    virtual ~GameTableViewDelegate() = default;
    // A touch that began in the window ended without dragging; `cell` is the row under it, or null. Called
    // from touch dispatch; it may rebuild the table.
    virtual void tableCellTouched(GameTableView* table, engine::Sprite* cell) = 0;
};

// The game's own scrolling list: a fixed window at the table's position (its top-left corner) showing a column
// of cells that the finger drags and that springs back inside its limits when the finger lifts. It takes single
// touches (one by one) at its touch priority, so an overlay can put it between its buttons and its guard.
class GameTableView : public engine::Layer {
public:
    enum Direction_Type : int32_t {
        DIRECTION_VERTICAL = 0,
        DIRECTION_HORIZONTAL = 1, // laid out as a row scrolling left and right
    };
    enum Action_Type : int32_t {
        ACTION_NONE = 0,
        ACTION_ALTERNATE = 1,
        ACTION_SLIDE_IN = 2,
    };
    enum : int32_t {
        TOUCH_IDLE = 0,
        TOUCH_PRESSED = 1,
        TOUCH_DRAGGING = 2,
    };
    // Tag of the spring-back move on the content node.
    static constexpr int TAG_SCROLL_ACTION = 1212;

    // Builds a table and all its cells. `source` is not owned and must outlive the table. The caller then sets
    // the delegate, adds the table to a parent, positions it and turns its touch input on or off.
    static GameTableView* create(GameTableViewDataSource* source, engine::Size viewSize, Direction_Type direction,
                                 Action_Type action, float duration, int tag);

    void setViewSize(engine::Size size);
    const engine::Size& getViewSize() const { return m_sizeView; }
    // Throws the cells away and builds them again from the data source: back to the top, entry animation again.
    void reStore();
    // Moves the content by `offset` over `duration` seconds (sine ease-out), replacing a spring-back under way.
    void setContentOffsetInDuration(engine::Vec2 offset, float duration);
    // The window in frame-buffer pixels.
    engine::Rect getViewRect() const;
    // The window in world (design) points.
    engine::Rect getViewRectInWorld() const;
    // The first cell whose row holds `worldPoint`, or null.
    engine::Sprite* getTouchCell(engine::Vec2 worldPoint) const;

    void setDelegate(GameTableViewDelegate* delegate) { m_pDelegate = delegate; }
    GameTableViewDelegate* getDelegate() const { return m_pDelegate; }
    engine::Sprite* getContainer() const { return m_pContainer.get(); }
    const std::vector<engine::RefPtr<engine::Sprite>>& getCells() const { return m_pCells; }
    int getTouchState() const { return m_dTouchState; }

    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) override;

    // The first finger (touch id 0) is followed when it comes down inside the window of a table that shows; the
    // table takes it without hiding it from handlers asked later. Buttons asked earlier keep theirs.
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    GameTableViewDataSource* m_pDataSource;
    GameTableViewDelegate* m_pDelegate;

protected:
    GameTableView();
    ~GameTableView() override;
    void _updateCellPositions();
    void touchFinished(const engine::Touch* touch);
    // The table's origin (the window's top-left corner) in world space.
    engine::Vec2 worldOrigin() const;

    Action_Type m_eActionType;
    Direction_Type m_eDirection;
    float m_fDuration;
    engine::RefPtr<engine::Sprite> m_pContainer;
    std::vector<engine::RefPtr<engine::Sprite>> m_pCells;
    engine::Size m_sizeView;
    engine::Vec2 m_ptTouchBegin;
    engine::Vec2 m_ptTouchCurrent;
    int32_t m_dTouchState;
};
