#pragma once

#include "BubbleBoard.h"
#include "LevelModel.h"

#include "engine/Node.h"

#include <vector>

class BubbleSprite;

namespace engine {
class LabelTTF;
class LayerColor;
class Sprite;
}

// The board in the editor: every bubble at the cell centre the game gives it, odd rows half a bubble to the
// right, a faint ring on each empty cell of rows 0 to MaxCol, the ceiling line just above the top row, a veil
// over the rows above it, row numbers in the margins and a red ring on each cell a rule complains about. It
// shows a window of `height` points of the board and scrolls vertically through the rest.
class EditorBoardView : public engine::Node {
public:
    // The view's window, `height` points high and as wide as the design screen, with row 0 at its bottom.
    static EditorBoardView* create(float height);

    // Shows `level`: only the cells whose flags changed get new sprites.
    void showLevel(const levelc::Level& level);
    // Rings the cells of `faults` (those about the whole level have no cell).
    void showFaults(const std::vector<levelc::RuleFault>& faults);
    // Cells ringed now.
    std::size_t getMarkCount() const { return m_vecMarks.size(); }

    // The cell whose bubble would cover `worldPoint` (design points); false outside the window or the grid.
    bool cellAt(const engine::Vec2& worldPoint, int& row, int& col) const;
    // True when `worldPoint` lies on the scroll bar at the window's right edge.
    bool onScrollBar(const engine::Vec2& worldPoint) const;

    // Points scrolled up from row 0, 0 to getMaxScroll().
    void setScroll(float points);
    float getScroll() const { return m_fScroll; }
    float getMaxScroll() const;
    // Scrolls so that `worldY` on the scroll bar's track maps to the same place of the board.
    void scrollToBar(float worldY);
    // Scrolls as high as the board goes while the ceiling line stays in the window.
    void scrollToCeiling();

    // Clips the board to its window.
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) override;

    // The centre of cell (row, col) in the view's own space, before scrolling.
    engine::Vec2 cellCentre(int row, int col) const { return m_board.calcCircleCenter(row, col); }

protected:
    EditorBoardView() = default;
    bool initWithHeight(float height);

private:
    // The highest row the view shows: the top row, or the highest bubble left above it.
    int topRow() const;
    // Where the ceiling line runs, in the view's own space before scrolling.
    float ceilingY() const;
    void layoutScrollBar();

    // Only the geometry of the board is used: its cell centres, shifted so row 0 sits at the window's bottom.
    BubbleBoard m_board;
    levelc::Level m_level;
    float m_fHeight = 0.0f;
    float m_fScroll = 0.0f;
    engine::Node* m_pContent = nullptr;
    BubbleSprite* m_arrSprite[levelc::kRows][levelc::kCols] = {};
    levelc::Flags m_arrShown[levelc::kRows][levelc::kCols];
    engine::Sprite* m_arrEmpty[levelc::kRows][levelc::kCols] = {};
    engine::LabelTTF* m_arrRowLabel[levelc::kRows] = {};
    engine::Sprite* m_pCeiling = nullptr;
    engine::LayerColor* m_pVeil = nullptr;
    engine::Sprite* m_pScrollBar = nullptr;
    std::vector<engine::Node*> m_vecMarks;
};
