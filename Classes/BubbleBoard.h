#pragma once

#include "BubbleDefine.h"

#include "engine/Geometry.h"

#include <string>
#include <vector>

class TiXmlDocument;

// The board of one level: the grid of cells, its scroll, the special-bubble records and the level file that fills
// them. The level scene inherits it, so every search over the board sees the same members.
class BubbleBoard {
public:
    // The two neighbour orders: landing (the landing step and the swirl's free cells) and `getAroundBubble`.
    // They differ only for odd rows, in the two slots below the cell.
    enum NeighbourOrder { NEIGHBOUR_LANDING, NEIGHBOUR_AROUND };

    BubbleBoard();
    virtual ~BubbleBoard() = default;

    // Centre of a cell in scene points, scroll included. Pure: any row and column give a point.
    engine::Vec2 calcCircleCenter(int row, int col) const;

    // Neighbour `slot` (0 to 5) of (row, col) in the given order; false when it lies outside the grid.
    static bool getNeighbour(int row, int col, int slot, NeighbourOrder order, int& outRow, int& outCol);

    static bool isInGrid(int row, int col) { return row >= 0 && row < MAX_ROW && col >= 0 && col < MAX_COL; }

    // Fills `m_arrAroundBubble` with copies of the occupied neighbours of (row, col).
    void getAroundBubble(int row, int col);

    // The group a bubble of `colour` in (row, col) would burst: the cells of that colour linked to it through
    // cells of that colour, without the frozen ones (they link but stay). Copies with row and column, in row
    // order; fewer than three cells burst nothing, and then the list is empty. The board is left as it is.
    std::vector<tagBubble> sameGroup(int colour, int row, int col) const;

    // The occupied cells of rows 0 to the top row that nothing links to the top row any more: they fall.
    // Copies with row and column, in row order.
    std::vector<tagBubble> hangingCells() const;

    // Every existing neighbour of the swirl's cell is occupied (the ceiling row counts as occupied).
    bool isSwirlSurrounded(const tagSwirl& swirl) const;

    // The first occupied cell of the lowest occupied row below `rowLimit`; false when there is none.
    bool lowestOccupiedCell(int rowLimit, int& outRow, int& outCol) const;

    // How far the lower edge of the lowest bubble below the top row is above the danger line, in points (the
    // level is lost below 0); infinity when no bubble hangs below the top row. The top row itself only hangs
    // from the ceiling and is not looked at, nor are the cells in `leaving`: bubbles on their way out.
    float dangerMargin(const std::vector<tagBubble>& leaving = {}) const;

    // The nearest of the cells offered to it, by distance from `from` truncated to whole points; a tie goes to
    // the cell offered first. (-1, -1) until a cell nearer than `farthest` is offered.
    struct NearestCell {
        NearestCell(const engine::Vec2& from, int farthest) : from(from), best(farthest) {}
        void offer(int r, int c, const engine::Vec2& centre);
        engine::Vec2 from;
        int best;
        int row = -1;
        int col = -1;
    };

    // Where a shot at `from` that touched the bubble in (row, col) lands: its nearest vacant neighbour (ties to
    // the earlier landing slot) no higher than the top row, for nothing may come to rest above it where no match
    // or drop would ever take it away. False when it has none.
    bool nearestVacantNeighbour(int row, int col, const engine::Vec2& from, int& outRow, int& outCol) const;

    // Where a shot at `from` that rose to the ceiling through its gap at a wall lands: the nearest free cell of
    // the top row. False when the top row is full.
    bool nearestFreeTopCell(const engine::Vec2& from, int& outRow, int& outCol) const;

    // True when `name` can be opened for reading in the writable folder.
    static bool isFileExist(const char* name);

    // Makes sure the level file `name` is in the writable folder, decoding it from the package folder `folder`
    // ("/LevelData/Forest/") when it is not. A file already there is never replaced.
    static void copyData(const char* folder, const char* name);
    // The level file `name` of the package folder `folder`, decoded; empty when the package has none.
    static std::string decodePackaged(const char* folder, const char* name);

    // Parses a decoded level file into the board and the special lists. False when the file is no level: it
    // cannot be read as XML or has no root element.
    bool InitLevelData(const char* path);
    // Fills the board from a level document already read; false when it has no root element.
    bool fillLevel(const TiXmlDocument& doc);

    // Registers the special bubble that `value` stands for at (row, col).
    void initBufData(int row, int col, int value);

    // Loads level `level` of story `story` (1-based): file name, first-run copy, parse, ceiling row. A broken copy
    // in the writable folder is kept aside as "<name>.bad" and decoded again; when no copy can be written (a
    // full disk) the level is read straight from the package.
    void loadLevel(int story, int level);

    // Loads the decoded level file at `path` (any folder): parse and ceiling row; logs "file not exist" and
    // leaves the board empty when it cannot be read.
    void loadLevelFile(const std::string& path);

    // "Forest" for story 1 ... "Volcano" for story 6; null outside 1 to 6.
    static const char* storyName(int story);

    // Integer of an element's text the way level files are read: leading decimal digits after optional blanks and
    // sign; anything else gives 0. Values beyond int are clamped.
    static int readInt(const char* text);

    tagBubble m_arrBubble[MAX_ROW][MAX_COL];
    tagBubble m_arrAroundBubble[6];
    int m_dMinCol;
    int m_dMaxCol;
    float m_fOffsetY;

    std::vector<tagPoisonBall> m_vecPoison;
    std::vector<tagBomb> m_vecBomb;
    std::vector<tagSwirl> m_vecSwirl;
    std::vector<tagCobWeb> m_vecComWeb;
    std::vector<tagFrozen> m_vecFrozen;

private:
    // The ceiling flags on every cell of the row above MaxCol, once a level is read.
    void addCeiling();
};
