// The board of one level as the level tool sees it, and its three forms: the readable source written by
// level designers, the level XML the game loads, and the Base64 text that ships in the package.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace levelc {

constexpr int kRows = 60;
constexpr int kCols = 8;
/// Highest row a level may use: the ceiling row sits right above MaxCol and must still fit in the grid.
constexpr int kMaxTopRow = 58;

/// Cell contents, as the game reads them from the first (and second) flag of a cell.
enum Flag : int {
  kBird = 0,
  kDolphin = 1,
  kDuck = 2,
  kCrocodile = 3,
  kRabbit = 4,
  kPig = 5,
  kPoison = 6,
  kBomb = 7,
  kSwirl = 8,
  kShell = 9,
  kFrozenThorn = 10,
  kCobweb = 11,
  kFrozenBall = 12,
  kFrozenRupture = 13,
  kCeiling = 18,
};

/// True for the six animal colours, the only flags that match.
inline bool isColour(int flag) { return flag >= 0 && flag <= 5; }
/// True for flags a level file may carry (the ceiling marker is added by the game, never authored).
inline bool isAuthorFlag(int flag) { return flag >= 0 && flag <= 13; }

using Flags = std::vector<int>;

/// One level: the rows scanned for shooter colours, the top row, and the flags of every cell.
struct Level {
  int m_minCol = -1;
  int m_maxCol = -1;
  std::array<std::array<Flags, kCols>, kRows> m_cells{};

  bool operator==(const Level& other) const {
    return m_minCol == other.m_minCol && m_maxCol == other.m_maxCol && m_cells == other.m_cells;
  }
  /// Number of cells in rows 0..m_maxCol whose first flag is a colour (what the star scores count).
  int colourBubbles() const;
};

/// One SpriteNode as found in a level XML, before any range check.
struct RawNode {
  int m_row = 0;
  int m_col = 0;
  Flags m_flags;
};

/// What the game's loader reads out of a level XML. Missing elements leave -1, as in the game.
struct RawLevel {
  int m_minCol = -1;
  int m_maxCol = -1;
  std::vector<RawNode> m_nodes;
};

/// Readable source -> level. Errors are appended as "file:line: message"; returns false if there were any.
bool parseSource(const std::string& text, const std::string& fileName, Level& level,
                 std::vector<std::string>& errors);

/// The first half of `parseSource`: the grid and the lines, without the level rules of `checkRules`. Returns
/// false with the errors appended when the text cannot be read as a board; `maxColLine` (when given) gets the
/// line of "MaxCol", where `parseSource` places the rule messages.
bool readSource(const std::string& text, const std::string& fileName, Level& level,
                std::vector<std::string>& errors, int* maxColLine = nullptr);

/// Level -> readable source (the form `parseSource` reads back to the same level).
std::string writeSource(const Level& level, const std::string& headerComment);

/// Level -> readable source in the shape of `original`, a source `readSource` accepts: every comment and blank
/// line stays where it was, and so does every line whose meaning did not change, byte for byte, so a level
/// written over its own source gives that source back. Changed board rows are drawn anew in full (keeping
/// their trailing comments), rows appear and go as MaxCol and the lowest bubble move, and "Cell" lines follow
/// the cells no character stands for. A cell above MaxCol becomes a "Cell" line, so nothing is lost and
/// `checkRules` names it. False (and `out` untouched) when `original` cannot be read.
bool rewriteSource(const std::string& original, const Level& level, std::string& out);

/// Level -> level XML, one SpriteNode per occupied cell in row order (bottom row first).
std::string toXml(const Level& level);

/// Level XML -> what the game's loader sees (same element lookup and integer reading rules).
/// Returns false with a message when the text is not well-formed XML or has no root element.
bool readXml(const std::string& xml, RawLevel& raw, std::string& error);

/// Raw loader output -> level, rejecting what the board cannot hold (rows, columns, unknown flags); the level
/// rules are `checkRules`'s. Errors are appended as "file: message"; returns false if there were any.
bool fromRaw(const RawLevel& raw, const std::string& fileName, Level& level, std::vector<std::string>& errors);

/// One broken level rule: its message, and the cell it is about ((-1, -1) for the level as a whole).
struct RuleFault {
  std::string m_message;
  int m_row = -1;
  int m_col = -1;
};

/// Rules every shipped level must keep beyond the grid limits: a top row of 1..58, MinCol within the board,
/// some colour for the shooter, no bubble above the top row or unlinked to it, and no special bubble where it
/// could never leave the board. `where` prefixes each message (for example "Forest_1.lvl:3").
std::vector<RuleFault> ruleFaults(const Level& level, const std::string& where);

/// The messages of `ruleFaults`, appended to `errors`.
void checkRules(const Level& level, const std::string& where, std::vector<std::string>& errors);

}  // namespace levelc
