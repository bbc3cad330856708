/*
 * Holds the grid of bubbles, fills it from a level file and answers questions about positions and
 * connections in it. A packaged level is decoded from Base64 into a copy in the writable folder,
 * then parsed as XML into cell flags and lists of special bubbles; the ceiling row is added last.
 * Row 0 is the lowest row and m_dMaxCol, in spite of its name, is the level's top row. The
 * searches for groups, hanging bubbles and landing cells depend on it, so a level has to be loaded
 * first.
 */
#include "BubbleBoard.h"

#include "Base64.h"
#include "XmlFile.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

const char* const kStoryNames[] = {"Forest", "Desert", "Icemount", "Swamp", "Ocean", "Volcano"};

// Row and column offsets of the six neighbours, by parity of the row: [even/odd][slot] for the landing order.
// The `getAroundBubble` order of an odd row swaps the two slots below the cell.
const int kLandingOffsets[2][6][2] = {
    {{0, -1}, {1, -1}, {1, 0}, {0, 1}, {-1, -1}, {-1, 0}},
    {{0, -1}, {1, 1}, {1, 0}, {0, 1}, {-1, 1}, {-1, 0}},
};
const int kAroundOffsetsOdd[6][2] = {{0, -1}, {1, 1}, {1, 0}, {0, 1}, {-1, 0}, {-1, 1}};

typedef bool CellMarks[MAX_ROW][MAX_COL];

// Spreads the marks from every marked cell of rows 0 to `topRow` to the neighbours that `joins` accepts, and on
// from those, until the whole connected group is marked. A work list visits each cell once, so a full board
// costs one pass however the group winds.
template <class Joins>
void floodMarks(CellMarks& marked, int topRow, Joins joins)
{
    // The clamp keeps the seed loop inside the grid; a top row of -1 leaves no seeds and the marks
    // stay as they are.
    const int top = std::min(topRow, MAX_ROW - 1);
    int pending[MAX_ROW * MAX_COL];
    int count = 0;
    for (int r = 0; r <= top; ++r)
        for (int k = 0; k < MAX_COL; ++k)
            if (marked[r][k]) pending[count++] = r * MAX_COL + k;
    while (count > 0) {
        const int cell = pending[--count];
        const int r = cell / MAX_COL;
        const int k = cell % MAX_COL;
        for (int slot = 0; slot < 6; ++slot) {
            int nr, nc;
            if (!BubbleBoard::getNeighbour(r, k, slot, BubbleBoard::NEIGHBOUR_AROUND, nr, nc) || marked[nr][nc] ||
                !joins(nr, nc))
                continue;
            // Marking before queuing lets a cell enter the list once at most, which is why
            // `pending` needs no more room than the grid has cells.
            marked[nr][nc] = true;
            // Cells above the top row are marked but spread no further.
            if (nr <= top) pending[count++] = nr * MAX_COL + nc;
        }
    }
}

// Loading a level fills in only the flags of a cell, so the copy takes its row and column from the
// place in the grid.
tagBubble copyOfCell(const tagBubble& cell, int row, int col)
{
    tagBubble copy = cell;
    copy.row = row;
    copy.col = col;
    return copy;
}

} // namespace

// -1 stands for "no such row yet"; the searches that start from the top row and addCeiling check
// for it.
BubbleBoard::BubbleBoard() : m_dMinCol(-1), m_dMaxCol(-1), m_fOffsetY(0.0f) {}

engine::Vec2 BubbleBoard::calcCircleCenter(int row, int col) const
{
    // Evaluated in this exact order and in float, so every part of the game agrees to the last bit.
    const float fCol = static_cast<float>(col);
    const float fRow = static_cast<float>(row);
    // Columns are 56.5 apart and odd rows sit 27.5 further right. With no offset, cell (0, 0) is
    // at (59.5, 627.5) and cell (1, 0) at (87, 677.01), so y grows with the row.
    const float x = (55.0f * fCol + 32.0f) + ((row % 2 == 0) ? 27.5f : 55.0f) + 1.5f * fCol;
    const float y = (48.01f * fRow + 627.5f) + m_fOffsetY + 1.5f * fRow;
    return engine::Vec2(x, y);
}

bool BubbleBoard::getNeighbour(int row, int col, int slot, NeighbourOrder order, int& outRow, int& outCol)
{
    if (slot < 0 || slot > 5) return false;
    const bool odd = (row % 2) != 0;
    // The parity matters because odd rows are shifted right: slot 1 of (2, 2) is (3, 1), but slot
    // 1 of (3, 2) is (4, 3). Only the order of slots 4 and 5 in odd rows depends on `order`.
    const int* d = (odd && order == NEIGHBOUR_AROUND) ? kAroundOffsetsOdd[slot] : kLandingOffsets[odd ? 1 : 0][slot];
    outRow = row + d[0];
    outCol = col + d[1];
    // The outputs are written even when the cell lies outside the grid, so they may index it only
    // after a true result.
    return isInGrid(outRow, outCol);
}

// The result stays in m_arrAroundBubble until the next call. Its index is the slot number, and a
// slot that is outside the grid or vacant keeps row and column -1.
void BubbleBoard::getAroundBubble(int row, int col)
{
    for (tagBubble& slot : m_arrAroundBubble) {
        slot.row = -1;
        slot.col = -1;
        slot.flags.clear();
    }
    for (int i = 0; i < 6; ++i) {
        int r = 0;
        int c = 0;
        if (!getNeighbour(row, col, i, NEIGHBOUR_AROUND, r, c)) continue;
        if (!m_arrBubble[r][c].isOccupied()) continue;
        m_arrAroundBubble[i].row = r;
        m_arrAroundBubble[i].col = c;
        m_arrAroundBubble[i].flags = m_arrBubble[r][c].flags;
    }
}

// The start cell is marked without a look at its colour or contents, so the caller must pass the
// cell the group is to grow from. The flood then joins neighbours whose first flag equals
// `colour`.
std::vector<tagBubble> BubbleBoard::sameGroup(int colour, int row, int col) const
{
    CellMarks marked = {};
    if (isInGrid(row, col)) marked[row][col] = true;
    floodMarks(marked, m_dMaxCol, [this, colour](int r, int c) {
        const tagBubble& n = m_arrBubble[r][c];
        return n.isOccupied() && n.flags[0] == colour;
    });
    std::vector<tagBubble> group;
    // Frozen bubbles carry the connection on but are left out of the result, and the minimum of
    // three counts only what remains: two free bubbles joined by a frozen one give an empty group.
    for (int r = 0; r < MAX_ROW; ++r)
        for (int k = 0; k < MAX_COL; ++k)
            if (marked[r][k] && m_arrBubble[r][k].frozen == 0) group.push_back(copyOfCell(m_arrBubble[r][k], r, k));
    if (group.size() < 3) group.clear();
    return group;
}

std::vector<tagBubble> BubbleBoard::hangingCells() const
{
    std::vector<tagBubble> hanging;
    // Without a valid top row there is nothing to hang from, and the next loop would index outside
    // the grid.
    if (m_dMaxCol < 0 || m_dMaxCol >= MAX_ROW) return hanging;
    CellMarks marked = {};
    // The occupied cells of the top row are the anchors. Whatever the flood cannot reach from them
    // hangs, frozen bubbles included.
    for (int k = 0; k < MAX_COL; ++k) marked[m_dMaxCol][k] = m_arrBubble[m_dMaxCol][k].isOccupied();
    // Whatever a cell holds, it holds up its neighbours.
    floodMarks(marked, m_dMaxCol, [this](int r, int c) { return m_arrBubble[r][c].isOccupied(); });
    for (int r = 0; r <= m_dMaxCol; ++r)
        for (int k = 0; k < MAX_COL; ++k)
            if (m_arrBubble[r][k].isOccupied() && !marked[r][k]) hanging.push_back(copyOfCell(m_arrBubble[r][k], r, k));
    return hanging;
}

bool BubbleBoard::isSwirlSurrounded(const tagSwirl& swirl) const
{
    for (int slot = 0; slot < 6; ++slot) {
        int r, c;
        // A neighbour outside the grid counts as filled, so a swirl at the edge needs fewer than
        // six bubbles around it.
        if (getNeighbour(swirl.row, swirl.col, slot, NEIGHBOUR_LANDING, r, c) && !m_arrBubble[r][c].isOccupied())
            return false;
    }
    return true;
}

// Scans upwards from row 0 and from left to right, so among equally low cells the leftmost wins.
// `rowLimit` itself is excluded, and the outputs stay untouched on false.
bool BubbleBoard::lowestOccupiedCell(int rowLimit, int& outRow, int& outCol) const
{
    for (int row = 0; row < rowLimit && row < MAX_ROW; ++row) {
        for (int col = 0; col < MAX_COL; ++col) {
            if (!m_arrBubble[row][col].isOccupied()) continue;
            outRow = row;
            outCol = col;
            return true;
        }
    }
    return false;
}

float BubbleBoard::dangerMargin(const std::vector<tagBubble>& leaving) const
{
    auto isLeaving = [&leaving](int row, int col) {
        return std::any_of(leaving.begin(), leaving.end(),
                           [row, col](const tagBubble& b) { return b.row == row && b.col == col; });
    };
    // The top row is not counted. Height depends on the row alone, so the first remaining bubble
    // found going up is already a lowest one and settles the answer.
    for (int row = 0; row < m_dMaxCol && row < MAX_ROW; ++row)
        for (int col = 0; col < MAX_COL; ++col)
            if (m_arrBubble[row][col].isOccupied() && !isLeaving(row, col))
                return calcCircleCenter(row, col).y - BUBBLE_RADIUS - DANGER_LINE;
    // With no bubble to measure, infinity compares as further away than any finite limit.
    return std::numeric_limits<float>::infinity();
}

void BubbleBoard::NearestCell::offer(int r, int c, const engine::Vec2& centre)
{
    // Distances are cut to whole points and a tie keeps the earlier offer: after 30.2, a cell at
    // 30.9 is also 30 and does not replace it. The order in which callers offer cells is therefore
    // part of the result.
    const int d = static_cast<int>(std::hypot(from.x - centre.x, from.y - centre.y));
    if (d >= best) return;
    best = d;
    row = r;
    col = c;
}

bool BubbleBoard::nearestVacantNeighbour(int row, int col, const engine::Vec2& from, int& outRow, int& outCol) const
{
    NearestCell landing(from, 1000);
    for (int slot = 0; slot < 6; ++slot) {
        int r, c;
        // The row check keeps a bubble from landing in the ceiling row above the level.
        if (getNeighbour(row, col, slot, NEIGHBOUR_LANDING, r, c) && r <= m_dMaxCol && !m_arrBubble[r][c].isOccupied())
            landing.offer(r, c, calcCircleCenter(r, c));
    }
    if (landing.row < 0) return false;
    outRow = landing.row;
    outCol = landing.col;
    return true;
}

bool BubbleBoard::nearestFreeTopCell(const engine::Vec2& from, int& outRow, int& outCol) const
{
    // Catches a top row of -1 before it is used as an index.
    if (!isInGrid(m_dMaxCol, 0)) return false;
    NearestCell landing(from, 1000);
    for (int c = 0; c < MAX_COL; ++c)
        if (!m_arrBubble[m_dMaxCol][c].isOccupied()) landing.offer(m_dMaxCol, c, calcCircleCenter(m_dMaxCol, c));
    if (landing.row < 0) return false;
    outRow = landing.row;
    outCol = landing.col;
    return true;
}

// Looks in the writable folder only, so a level that exists just in the package is reported as
// absent.
bool BubbleBoard::isFileExist(const char* name)
{
    if (!name) return false;
    // Only a regular file counts: opening a FIFO left in its place would wait for a writer for ever.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    return files->isFileExist(files->getWritablePath() + name);
}

// An empty string covers each failure alike: a null argument, a missing or empty file, or text too
// short for one Base64 group.
std::string BubbleBoard::decodePackaged(const char* folder, const char* name)
{
    if (!folder || !name) return std::string();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The package root plays the part of the app's asset folder; package names carry no leading slash.
    std::string packageName = std::string(folder) + name;
    while (!packageName.empty() && packageName[0] == '/') packageName.erase(0, 1);
    if (!files->isFileExist(packageName)) return std::string();
    const std::vector<uint8_t> raw = files->getDataFromFile(packageName);
    if (raw.empty()) return std::string();
    const std::vector<uint8_t> decoded = base64Decode(std::string(raw.begin(), raw.end()));
    return std::string(decoded.begin(), decoded.end());
}

void BubbleBoard::copyData(const char* folder, const char* name)
{
    // A copy already in place is kept, even a broken one, so loadLevel has to rename that before
    // it calls this again.
    if (!folder || !name || isFileExist(name)) return;
    const std::string decoded = decodePackaged(folder, name);
    if (decoded.empty()) return;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->writeStringToFile(decoded, files->getWritablePath() + name);
}

// Reads a leading number and ignores what follows it: "12abc" gives 12 and " -7" gives -7. Null,
// "abc" and "- 5" give 0, which callers cannot tell from a real 0.
int BubbleBoard::readInt(const char* text)
{
    if (!text) return 0;
    const char* p = text;
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p == '+' || *p == '-') {
        if (!std::isdigit(static_cast<unsigned char>(p[1]))) return 0;
    } else if (!std::isdigit(static_cast<unsigned char>(*p))) {
        return 0;
    }
    errno = 0;
    const long v = std::strtol(p, nullptr, 10);
    // Where long is wider than int, a plain cast could wrap a huge number into a small one;
    // "99999999999" becomes INT_MAX instead.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

namespace {

int elementInt(const TiXmlElement* e)
{
    return e ? BubbleBoard::readInt(e->GetText()) : 0;
}

} // namespace

bool BubbleBoard::InitLevelData(const char* path)
{
    if (!path) return false;
    TiXmlDocument doc;
    const bool read = loadXmlFile(doc, path);
    engine::log("fileName = %s", path);
    if (!read) {
        // What a broken file would give is no level at all, not half of one. A refused file has said why.
        if (doc.Error()) engine::log("level file unreadable: %s", doc.ErrorDesc());
        return false;
    }
    return fillLevel(doc);
}

// Flags and special records are appended to what is there, so the board must be empty beforehand.
// The one false result comes before anything is changed, which lets loadLevel try another source.
bool BubbleBoard::fillLevel(const TiXmlDocument& doc)
{
    const TiXmlElement* root = doc.FirstChildElement();
    if (!root) {
        engine::log("RootElement is null");
        return false;
    }

    // Entries are read from the first child unless a valid MaxCol is found; then reading starts
    // right after it.
    const TiXmlNode* firstEntry = root->FirstChild();
    const TiXmlElement* minCol = root->FirstChildElement("MinCol");
    if (minCol) {
        m_dMinCol = elementInt(minCol);
        // MinCol and MaxCol are row numbers, hence the check against MAX_ROW.
        if (m_dMinCol < 0 || m_dMinCol >= MAX_ROW) {
            engine::log("MinCol %d out of range, ignored", m_dMinCol);
            m_dMinCol = -1;
        }
        // MaxCol is searched only among the elements after MinCol; without MinCol the top row
        // keeps its former value.
        const TiXmlElement* maxCol = minCol->NextSiblingElement("MaxCol");
        if (maxCol) {
            const int value = elementInt(maxCol);
            if (value < 0 || value > MAX_LEVEL_ROW) {
                // The ceiling row must fit in the grid: such a file has no usable top row.
                engine::log("MaxCol %d out of range, ignored", value);
            } else {
                m_dMaxCol = value;
                firstEntry = maxCol->NextSibling();
            }
        }
    }

    for (const TiXmlNode* node = firstEntry; node; node = node->NextSibling()) {
        const TiXmlElement* entry = node->ToElement();
        if (!entry || entry->ValueStr() != "SpriteNode") continue;
        // Row, column and flags are recognised by position, as the first three child elements,
        // whatever their names.
        const TiXmlElement* rowElem = entry->FirstChildElement();
        const TiXmlElement* colElem = rowElem ? rowElem->NextSiblingElement() : nullptr;
        const TiXmlElement* flagsElem = colElem ? colElem->NextSiblingElement() : nullptr;
        const int row = elementInt(rowElem);
        const int col = elementInt(colElem);
        if (!isInGrid(row, col)) {
            engine::log("SpriteNode (%d, %d) out of range, skipped", row, col);
            continue;
        }
        // Missing numbers read as 0, so an entry without all three elements could look like cell
        // (0, 0); it ends here and adds nothing.
        if (!flagsElem) continue;
        for (const TiXmlElement* flag = flagsElem->FirstChildElement("Flag"); flag;
             flag = flag->NextSiblingElement("Flag")) {
            const int value = elementInt(flag);
            // File order is kept because the first flag is the one sameGroup compares as the
            // colour.
            m_arrBubble[row][col].flags.push_back(value);
            initBufData(row, col, value);
        }
    }
    return true;
}

namespace {

// Appends a special-bubble record for (row, col), its other fields at their start values; returns the new size.
template <class Record>
int addRecord(std::vector<Record>& records, int row, int col)
{
    Record rec;
    rec.row = row;
    rec.col = col;
    records.push_back(rec);
    return static_cast<int>(records.size());
}

} // namespace

// Called once for each flag, so a cell with two special flags gets a record in both lists. Other
// values stay only in the cell.
void BubbleBoard::initBufData(int row, int col, int value)
{
    switch (value) {
    case BUBBLE_POISON: addRecord(m_vecPoison, row, col); break;
    case BUBBLE_BOMB: addRecord(m_vecBomb, row, col); break;
    case BUBBLE_SWIRL: addRecord(m_vecSwirl, row, col); break;
    case BUBBLE_COBWEB: engine::log("m_vecComWeb size = %d", addRecord(m_vecComWeb, row, col)); break;
    case BUBBLE_FROZEN_BALL: engine::log("m_vecFrozen size = %d", addRecord(m_vecFrozen, row, col)); break;
    default: break;
    }
}

// Stories count from 1: 1 is "Forest" and 6 is "Volcano". Any other number gives null.
const char* BubbleBoard::storyName(int story)
{
    if (story < 1 || story > 6) return nullptr;
    return kStoryNames[story - 1];
}

void BubbleBoard::loadLevel(int story, int level)
{
    const char* name = storyName(story);
    if (!name) {
        engine::log("story %d does not exist", story);
        engine::log("file not exist");
        return;
    }
    char fileName[64];
    // Story 2, level 12 gives "Desert_12.xml" here and the folder "/LevelData/Desert/" below.
    std::snprintf(fileName, sizeof(fileName), "%s_%d.xml", name, level);
    char folder[64];
    std::snprintf(folder, sizeof(folder), "/%s/%s/", "LevelData", name);
    const std::string fullPath = engine::FileUtils::getInstance()->getWritablePath() + fileName;
    engine::log("fullpath = %s", fullPath.c_str());

    // Does nothing when a copy exists, so the package is decoded only on the first visit.
    copyData(folder, fileName);

    bool loaded = isFileExist(fileName) && InitLevelData(fullPath.c_str());
    if (!loaded && isFileExist(fileName)) {
        // A broken copy would give an empty board, an instant clear, on every visit: decode the level again.
        engine::FileUtils* files = engine::FileUtils::getInstance();
        // The rename has to succeed first, as copyData writes nothing while the old file is in
        // place. If it fails, the file still exists, the package fallback below is skipped too and
        // no level is loaded.
        if (files->renameFile(fullPath, fullPath + ".bad")) {
            engine::log("%s is broken: kept as %s.bad, decoded again from the package", fileName, fileName);
            copyData(folder, fileName);
            loaded = isFileExist(fileName) && InitLevelData(fullPath.c_str());
        }
    }
    if (!loaded && !isFileExist(fileName)) {
        // No copy could be written (a full disk): the level is still played, straight from the package.
        const std::string decoded = decodePackaged(folder, fileName);
        TiXmlDocument doc;
        loaded = !decoded.empty() && loadXmlText(doc, decoded, fileName) && fillLevel(doc);
    }
    if (!loaded) {
        engine::log("file not exist");
        return;
    }
    // Reached once per load, after whichever source worked; a failed load returns above and gets
    // no ceiling.
    addCeiling();
}

// Reads the given path directly, with no copy and no second source; a failure leaves the board
// without a ceiling.
void BubbleBoard::loadLevelFile(const std::string& path)
{
    if (!InitLevelData(path.c_str())) {
        engine::log("file not exist");
        return;
    }
    addCeiling();
}

void BubbleBoard::addCeiling()
{
    if (m_dMaxCol != -1) {
        // The ceiling lies one row above the level: a top row of 4 fills row 5. The MAX_LEVEL_ROW
        // check in fillLevel keeps that row inside the grid, and a second call would append the
        // flag again.
        for (int col = 0; col < MAX_COL; ++col) m_arrBubble[m_dMaxCol + 1][col].flags.push_back(BUBBLE_CEILING);
    }
}
