/*
 * Holds one level being edited, with its undo history, the text a save would write and the rule
 * faults found in it. Each change to the level first stores the old state through recordStep() and
 * then calls refresh(), which renews text and faults together. save() writes that prepared text
 * and computes nothing itself, so a new way of changing m_level must end in refresh() too. Read
 * errors from open() block saving until another open() clears them.
 */
#include "LevelDocument.h"

#include "engine/Log.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Steps kept for undo; the oldest go first.
constexpr std::size_t kUndoSteps = 200;

bool readWholeFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return !in.bad();
}

} // namespace

bool LevelDocument::open(const std::string& path)
{
    m_strPath = path;
    m_strFileName = fs::path(path).filename().string();
    m_level = levelc::Level();
    m_vecUndo.clear();
    m_vecRedo.clear();
    m_vecReadErrors.clear();
    m_strSaved.clear();
    m_bOnDisk = false;

    std::error_code ec;
    if (!fs::exists(path, ec)) {
        m_level.m_minCol = 0;
        m_level.m_maxCol = kNewTopRow;
        engine::log("level editor: %s is a new level", path.c_str());
        refresh();
        return true;
    }
    std::string text;
    if (!fs::is_regular_file(path, ec) || !readWholeFile(path, text)) {
        m_vecReadErrors.push_back(m_strFileName + ": cannot read it as a file");
    } else if (levelc::readSource(text, m_strFileName, m_level, m_vecReadErrors)) {
        // The text is kept as read, so that refresh() can rewrite it with the level's new values
        // rather than compose a fresh file.
        m_strSaved = text;
        m_bOnDisk = true;
    }
    if (!m_vecReadErrors.empty()) {
        // Show what could be read, but a save would lose the rest: the file stays as it is.
        for (const std::string& e : m_vecReadErrors) engine::log("level editor: %s", e.c_str());
        // The top row is mended first because the clamp below needs an upper bound that isn't
        // under 0.
        if (m_level.m_maxCol < 1 || m_level.m_maxCol > levelc::kMaxTopRow) m_level.m_maxCol = kNewTopRow;
        m_level.m_minCol = std::clamp(m_level.m_minCol, 0, m_level.m_maxCol);
    }
    refresh();
    return m_vecReadErrors.empty();
}

// Between beginStroke() and endStroke() only the first change is recorded, so dragging over five
// cells is undone in one step.
void LevelDocument::beginStroke()
{
    m_bInStroke = true;
    m_bStrokeRecorded = false;
}

void LevelDocument::endStroke() { m_bInStroke = false; }

// Must run before the level changes, since it stores m_level as it stands. A new change also drops
// the redo steps, which no longer follow from the current state.
void LevelDocument::recordStep()
{
    if (m_bInStroke && m_bStrokeRecorded) return;
    m_bStrokeRecorded = m_bInStroke;
    m_vecUndo.push_back(m_level);
    if (m_vecUndo.size() > kUndoSteps) m_vecUndo.erase(m_vecUndo.begin());
    m_vecRedo.clear();
}

bool LevelDocument::paint(int row, int col, const levelc::Flags& flags)
{
    if (row < 0 || row >= levelc::kRows || col < 0 || col >= levelc::kCols) return false;
    // Bubbles can't be added above the top row, but those left there after it was lowered can
    // still be erased.
    if (!flags.empty() && row > m_level.m_maxCol) return false;
    // Painting what is already there records no step and keeps the redo steps.
    if (m_level.m_cells[row][col] == flags) return false;
    recordStep();
    m_level.m_cells[row][col] = flags;
    refresh();
    return true;
}

bool LevelDocument::setMinCol(int value)
{
    value = std::clamp(value, 0, m_level.m_maxCol);
    if (value == m_level.m_minCol) return false;
    recordStep();
    m_level.m_minCol = value;
    refresh();
    return true;
}

bool LevelDocument::setMaxCol(int value)
{
    value = std::clamp(value, 1, levelc::kMaxTopRow);
    if (value == m_level.m_maxCol) return false;
    recordStep();
    m_level.m_maxCol = value;
    // Lowering the top row from 5 to 3 with m_minCol at 4 pulls that down to 3 as well; one undo
    // brings both back.
    m_level.m_minCol = std::min(m_level.m_minCol, value);
    refresh();
    return true;
}

bool LevelDocument::undo()
{
    if (m_vecUndo.empty()) return false;
    m_vecRedo.push_back(m_level);
    m_level = m_vecUndo.back();
    m_vecUndo.pop_back();
    refresh();
    return true;
}

// No trimming is needed here: undo and redo only move states between the two stacks, so their
// total stays within kUndoSteps.
bool LevelDocument::redo()
{
    if (m_vecRedo.empty()) return false;
    m_vecUndo.push_back(m_level);
    m_level = m_vecRedo.back();
    m_vecRedo.pop_back();
    refresh();
    return true;
}

void LevelDocument::refresh()
{
    // A level without a saved text, or whose text can't be rewritten, is composed from scratch.
    if (!m_bOnDisk || !levelc::rewriteSource(m_strSaved, m_level, m_strText)) {
        m_strText = levelc::writeSource(m_level, fs::path(m_strFileName).stem().string() + ": made in the level editor.");
    }
    // Where levelc puts its rule messages: the MaxCol line of the file as it would be saved.
    levelc::Level written;
    std::vector<std::string> errors;
    int maxColLine = 0;
    levelc::readSource(m_strText, m_strFileName, written, errors, &maxColLine);
    m_vecFaults = levelc::ruleFaults(m_level, m_strFileName + ":" + std::to_string(maxColLine));
}

bool LevelDocument::save(std::string& error)
{
    if (!m_vecReadErrors.empty()) {
        error = "the file has lines the editor cannot read; it is left as it is";
        return false;
    }
    if (!m_vecFaults.empty()) {
        error = m_vecFaults.front().m_message;
        return false;
    }
    // The temporary file sits beside the target, so the rename stays on one file system and a
    // failed write leaves the old file untouched.
    const std::string tmp = m_strPath + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << m_strText;
        // An earlier failure to open or write also shows here, as the stream keeps its error
        // state. The enclosing block closes the file before the rename.
        if (!out.flush()) {
            error = "cannot write " + tmp;
            std::remove(tmp.c_str());
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, m_strPath, ec);
    if (ec) {
        error = "cannot replace " + m_strPath + ": " + ec.message();
        std::remove(tmp.c_str());
        return false;
    }
    // The next refresh() rewrites from this text, so it must match what is now on disk.
    m_strSaved = m_strText;
    m_bOnDisk = true;
    engine::log("level editor: saved %s", m_strPath.c_str());
    return true;
}
