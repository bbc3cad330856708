#pragma once

#include "LevelModel.h"

#include <string>
#include <vector>

// A level open in the editor: its board, the .lvl file it came from and goes back to, the steps to undo and redo,
// and what levelc would say about it. Every change recomputes the text a save would write and the rule faults,
// with levelc's own rules and messages.
class LevelDocument {
public:
    // MaxCol of a level the editor starts from scratch.
    static constexpr int kNewTopRow = 9;

    // Reads the .lvl file at `path`. A missing file is a new level (MinCol 0, MaxCol kNewTopRow, no bubbles). A
    // file that cannot be read as a board keeps what could be read, lists why in getReadErrors() and is never
    // written over; false then.
    bool open(const std::string& path);

    const levelc::Level& getLevel() const { return m_level; }
    const std::string& getPath() const { return m_strPath; }
    // The file's name without its folder, as levelc names it in its messages.
    const std::string& getFileName() const { return m_strFileName; }

    // A drag paints many cells and is undone as one step: every `paint` between `beginStroke` and `endStroke`
    // belongs to it (a `paint` outside a stroke is a step of its own).
    void beginStroke();
    void endStroke();
    // Puts `flags` (empty: erase) into (row, col). Bubbles go into rows 0 to MaxCol; the eraser works anywhere,
    // so bubbles left above a lowered MaxCol can be taken away. True when the cell changed.
    bool paint(int row, int col, const levelc::Flags& flags);
    // The steppers: MinCol 0 to MaxCol, MaxCol 1 to 58. Lowering MaxCol under MinCol takes MinCol down with it,
    // in the same step. True when the level changed.
    bool setMinCol(int value);
    bool setMaxCol(int value);

    bool canUndo() const { return !m_vecUndo.empty(); }
    bool canRedo() const { return !m_vecRedo.empty(); }
    bool undo();
    bool redo();

    // What levelc says against the level as a save would write it ("Name.lvl:3: ..."), with the cells.
    const std::vector<levelc::RuleFault>& getFaults() const { return m_vecFaults; }
    // Why the file could not be read; empty for a readable or new file.
    const std::vector<std::string>& getReadErrors() const { return m_vecReadErrors; }
    // Saving is refused while any rule fails, and for a file the editor could not read.
    bool canSave() const { return m_vecFaults.empty() && m_vecReadErrors.empty(); }
    // The text a save writes: the file's own text with the board's changes, its comments kept.
    const std::string& getSourceText() const { return m_strText; }
    // True when the file on disk differs from the board (always for a level not saved yet).
    bool isDirty() const { return !m_bOnDisk || m_strText != m_strSaved; }

    // Writes the source text over the file (through a temporary file beside it, so a failed write leaves the
    // old file whole). False with the reason in `error` when it is refused or fails.
    bool save(std::string& error);

private:
    // The level before the change now being made, as an undo step (a stroke records it once).
    void recordStep();
    // After every change: the text a save would write and levelc's verdict on it.
    void refresh();

    std::string m_strPath;
    std::string m_strFileName;
    levelc::Level m_level;
    std::vector<levelc::Level> m_vecUndo;
    std::vector<levelc::Level> m_vecRedo;
    bool m_bInStroke = false;
    bool m_bStrokeRecorded = false;
    std::string m_strSaved; // the file's text as last read or written
    bool m_bOnDisk = false;
    std::string m_strText;
    std::vector<levelc::RuleFault> m_vecFaults;
    std::vector<std::string> m_vecReadErrors;
};
