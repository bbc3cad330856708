#include "LevelModel.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace levelc {
namespace {

// One character per cell. Lower case: an animal in a bubble shell; upper case: the same animal in a frozen ball.
constexpr const char* kAnimalChars = "bducrp";
constexpr const char* kFrozenChars = "BDUCRP";
constexpr char kEmptyChar = '.';
constexpr char kCustomChar = '?';  // the cell's flags are given by a "Cell" line

bool charToFlags(char ch, Flags& flags) {
  for (int colour = 0; colour < 6; ++colour) {
    if (ch == kAnimalChars[colour]) {
      flags = {colour, kShell};
      return true;
    }
    if (ch == kFrozenChars[colour]) {
      flags = {colour, kFrozenBall};
      return true;
    }
  }
  switch (ch) {
    case kEmptyChar: flags.clear(); return true;
    case '!': flags = {kPoison}; return true;
    case '*': flags = {kBomb}; return true;
    case '@': flags = {kSwirl}; return true;
    case '#': flags = {kCobweb}; return true;
    default: return false;
  }
}

// The character that stands for a flag list, or kCustomChar when none does.
char flagsToChar(const Flags& flags) {
  if (flags.empty()) return kEmptyChar;
  if (flags.size() == 2 && isColour(flags[0])) {
    if (flags[1] == kShell) return kAnimalChars[flags[0]];
    if (flags[1] == kFrozenBall) return kFrozenChars[flags[0]];
  }
  if (flags.size() == 1) {
    switch (flags[0]) {
      case kPoison: return '!';
      case kBomb: return '*';
      case kSwirl: return '@';
      case kCobweb: return '#';
      default: break;
    }
  }
  return kCustomChar;
}

std::string trim(const std::string& s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// Strict decimal for source files: an optional minus and digits, nothing else.
bool parseInt(const std::string& s, int& value) {
  if (s.empty() || s.size() > 9) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  for (size_t k = i; k < s.size(); ++k) {
    if (!std::isdigit(static_cast<unsigned char>(s[k]))) return false;
  }
  value = std::atoi(s.c_str());
  return true;
}

// The game's integer reading: leading digits after optional white space and sign; anything else is 0.
int gameInt(const char* text) {
  if (text == nullptr) return 0;
  return static_cast<int>(std::strtol(text, nullptr, 10));
}

std::string at(const std::string& file, int line) { return file + ":" + std::to_string(line); }

void appendXmlNode(std::ostringstream& out, int row, int col, const Flags& flags) {
  out << "<SpriteNode><Row>" << row << "</Row><Col>" << col << "</Col><Flags>";
  for (int f : flags) out << "<Flag>" << f << "</Flag>";
  out << "</Flags></SpriteNode>\n";
}

}  // namespace

int Level::colourBubbles() const {
  int n = 0;
  for (int r = 0; r <= m_maxCol && r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      if (!m_cells[r][c].empty() && isColour(m_cells[r][c][0])) ++n;
    }
  }
  return n;
}

std::vector<RuleFault> ruleFaults(const Level& level, const std::string& where) {
  std::vector<RuleFault> faults;
  auto fault = [&](const std::string& message, int row = -1, int col = -1) {
    faults.push_back({where + ": " + message, row, col});
  };
  auto cell = [](int r, int c) { return "(" + std::to_string(r) + ", " + std::to_string(c) + ")"; };
  if (level.m_maxCol < 1 || level.m_maxCol > kMaxTopRow) {
    fault("MaxCol " + std::to_string(level.m_maxCol) + " out of range (1 to " + std::to_string(kMaxTopRow) + ")");
    return faults;
  }
  if (level.m_minCol < 0 || level.m_minCol > level.m_maxCol) {
    fault("MinCol " + std::to_string(level.m_minCol) + " out of range (0 to MaxCol " +
          std::to_string(level.m_maxCol) + ")");
    return faults;
  }
  for (int r = level.m_maxCol + 1; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      if (!level.m_cells[r][c].empty()) {
        fault("cell " + cell(r, c) + " lies above MaxCol " + std::to_string(level.m_maxCol), r, c);
      }
    }
  }
  bool colour = false;
  for (int r = level.m_minCol; r <= level.m_maxCol; ++r) {
    for (int c = 0; c < kCols; ++c) {
      const Flags& f = level.m_cells[r][c];
      if (!f.empty() && isColour(f[0])) colour = true;
    }
  }
  if (!colour) {
    fault("rows MinCol " + std::to_string(level.m_minCol) + " to MaxCol " + std::to_string(level.m_maxCol) +
          " hold no colour for the shooter");
  }
  // A bubble that nothing links to the top row would only fall at the first landing: a drawing mistake.
  {
    std::array<std::array<bool, kCols>, kRows> held{};
    std::vector<std::pair<int, int>> todo;
    for (int c = 0; c < kCols; ++c) {
      if (!level.m_cells[level.m_maxCol][c].empty()) {
        held[level.m_maxCol][c] = true;
        todo.emplace_back(level.m_maxCol, c);
      }
    }
    while (!todo.empty()) {
      const auto [r, c] = todo.back();
      todo.pop_back();
      const int side = r % 2 == 1 ? 1 : -1;
      const int d[6][2] = {{0, -1}, {0, 1}, {1, 0}, {1, side}, {-1, 0}, {-1, side}};
      for (const auto& step : d) {
        const int nr = r + step[0];
        const int nc = c + step[1];
        if (nr < 0 || nr > level.m_maxCol || nc < 0 || nc >= kCols) continue;
        if (held[nr][nc] || level.m_cells[nr][nc].empty()) continue;
        held[nr][nc] = true;
        todo.emplace_back(nr, nc);
      }
    }
    for (int r = level.m_maxCol; r >= 0; --r) {
      for (int c = 0; c < kCols; ++c) {
        if (!level.m_cells[r][c].empty() && !held[r][c]) fault("cell " + cell(r, c) + " is not held by the top row", r, c);
      }
    }
  }
  // Everything in the top row is held by the ceiling for good: only matching can take a bubble out of it.
  // A lone special there would stay forever, and a bomb or spider there would break the ceiling itself.
  for (int c = 0; c < kCols; ++c) {
    const Flags& f = level.m_cells[level.m_maxCol][c];
    if (!f.empty() && !isColour(f[0])) {
      fault("special bubble at " + cell(level.m_maxCol, c) + " in the top row could never leave the board",
            level.m_maxCol, c);
    }
  }
  return faults;
}

void checkRules(const Level& level, const std::string& where, std::vector<std::string>& errors) {
  for (const RuleFault& f : ruleFaults(level, where)) errors.push_back(f.m_message);
}

bool parseSource(const std::string& text, const std::string& fileName, Level& level,
                 std::vector<std::string>& errors) {
  int maxColLine = 0;
  if (!readSource(text, fileName, level, errors, &maxColLine)) return false;
  const size_t errorsBefore = errors.size();
  checkRules(level, at(fileName, maxColLine), errors);
  return errors.size() == errorsBefore;
}

bool readSource(const std::string& text, const std::string& fileName, Level& level,
                std::vector<std::string>& errors, int* maxColLineOut) {
  level = Level{};
  const size_t errorsBefore = errors.size();
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  int maxColLine = 0;
  bool inBoard = false;
  int boardRow = 0;  // row of the next board line
  struct Custom {
    int line, row, col;
    Flags flags;
  };
  std::vector<Custom> customs;
  std::array<std::array<int, kCols>, kRows> questionLine{};  // line of each '?' cell, 0 if none

  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t semi = line.find(';');
    std::string content = semi == std::string::npos ? line : line.substr(0, semi);
    if (trim(content).empty()) continue;

    if (inBoard) {
      const std::string where = at(fileName, lineNo);
      if (boardRow < 0) {
        errors.push_back(where + ": row -1 out of range (the board ends at row 0)");
        continue;
      }
      // Rows are drawn as they sit on screen: odd rows are half a bubble to the right, one space in.
      size_t indent = 0;
      while (indent < content.size() && content[indent] == ' ') ++indent;
      const size_t wantIndent = boardRow % 2 == 1 ? 1 : 0;
      if (indent != wantIndent) {
        errors.push_back(where + ": row " + std::to_string(boardRow) + " is " +
                         (wantIndent ? "odd and must start with one space" : "even and must not be indented"));
      }
      content = trim(content);
      int col = 0;
      for (size_t i = 0; i < content.size(); ++i) {
        const char ch = content[i];
        if (i % 2 == 1) {
          if (ch != ' ') {
            errors.push_back(where + ": cells must be separated by one space (column " + std::to_string(col) + ")");
            break;
          }
          continue;
        }
        if (col >= kCols) {
          errors.push_back(where + ": column " + std::to_string(col) + " out of range (0 to 7)");
          break;
        }
        Flags flags;
        if (ch == kCustomChar) {
          questionLine[boardRow][col] = lineNo;
        } else if (!charToFlags(ch, flags)) {
          errors.push_back(where + ": unknown cell character '" + std::string(1, ch) + "'");
        } else {
          level.m_cells[boardRow][col] = flags;
        }
        ++col;
      }
      --boardRow;
      continue;
    }

    std::istringstream words(content);
    std::string key;
    words >> key;
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    const std::string where = at(fileName, lineNo);

    if (key == "MinCol" || key == "MaxCol") {
      int value = 0;
      if (args.size() != 1 || !parseInt(args[0], value)) {
        errors.push_back(where + ": " + key + " needs one whole number");
        continue;
      }
      if (key == "MinCol") {
        level.m_minCol = value;
      } else {
        if (value > kMaxTopRow || value < 1) {
          errors.push_back(where + ": MaxCol " + std::to_string(value) + " out of range (1 to " +
                           std::to_string(kMaxTopRow) + ")");
          continue;
        }
        level.m_maxCol = value;
        maxColLine = lineNo;
      }
    } else if (key == "Cell") {
      Custom cu{lineNo, 0, 0, {}};
      if (args.size() < 3 || !parseInt(args[0], cu.row) || !parseInt(args[1], cu.col)) {
        errors.push_back(where + ": Cell needs a row, a column and at least one flag");
        continue;
      }
      bool ok = true;
      for (size_t i = 2; i < args.size(); ++i) {
        int f = 0;
        if (!parseInt(args[i], f)) {
          errors.push_back(where + ": flag '" + args[i] + "' is not a number");
          ok = false;
        } else if (!isAuthorFlag(f)) {
          errors.push_back(where + ": unknown flag " + std::to_string(f));
          ok = false;
        }
        cu.flags.push_back(f);
      }
      if (cu.row < 0 || cu.row >= kRows) {
        errors.push_back(where + ": row " + std::to_string(cu.row) + " out of range (0 to 59)");
        ok = false;
      }
      if (cu.col < 0 || cu.col >= kCols) {
        errors.push_back(where + ": column " + std::to_string(cu.col) + " out of range (0 to 7)");
        ok = false;
      }
      if (ok) customs.push_back(cu);
    } else if (key == "Board") {
      if (level.m_maxCol < 0) {
        errors.push_back(where + ": Board before MaxCol (the board's first line is row MaxCol)");
        return false;
      }
      inBoard = true;
      boardRow = level.m_maxCol;
    } else {
      errors.push_back(where + ": unknown line '" + key + "'");
    }
  }

  for (const Custom& cu : customs) {
    const Flags& grid = level.m_cells[cu.row][cu.col];
    if (!grid.empty()) {
      errors.push_back(at(fileName, cu.line) + ": cell (" + std::to_string(cu.row) + ", " + std::to_string(cu.col) +
                       ") is already drawn on the board; mark it '?' there");
      continue;
    }
    level.m_cells[cu.row][cu.col] = cu.flags;
    questionLine[cu.row][cu.col] = 0;
  }
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      if (questionLine[r][c] != 0) {
        errors.push_back(at(fileName, questionLine[r][c]) + ": '?' at (" + std::to_string(r) + ", " +
                         std::to_string(c) + ") has no Cell line");
      }
    }
  }
  if (level.m_minCol < 0 && errors.size() == errorsBefore) {
    errors.push_back(fileName + ": MinCol missing");
  }
  if (level.m_maxCol < 0 && errors.size() == errorsBefore) {
    errors.push_back(fileName + ": MaxCol missing");
  }
  if (!inBoard && errors.size() == errorsBefore) {
    errors.push_back(fileName + ": Board missing");
  }
  if (maxColLineOut != nullptr) *maxColLineOut = maxColLine;
  return errors.size() == errorsBefore;
}

namespace {

// A cell the board lines cannot show: no character stands for its flags, or it lies above the top row.
bool needsCellLine(const Level& level, int r, int c) {
  const Flags& f = level.m_cells[r][c];
  return !f.empty() && (r > level.m_maxCol || flagsToChar(f) == kCustomChar);
}

std::string cellLine(int r, int c, const Flags& flags) {
  std::string line = "Cell " + std::to_string(r) + " " + std::to_string(c);
  for (int v : flags) line += " " + std::to_string(v);
  return line;
}

// Board row r drawn in full: odd rows one space in, one character per cell.
std::string drawRow(const Level& level, int r) {
  std::string row = r % 2 == 1 ? " " : "";
  for (int c = 0; c < kCols; ++c) {
    if (c > 0) row += ' ';
    row += flagsToChar(level.m_cells[r][c]);
  }
  return row;
}

// The lowest row of 0..MaxCol that needs its board line: one with a cell a character stands for (a cell of a
// "Cell" line needs none). MaxCol + 1 when there is none.
int lowestDrawnRow(const Level& level) {
  for (int r = 0; r <= std::min(level.m_maxCol, kRows - 1); ++r) {
    for (int c = 0; c < kCols; ++c) {
      if (!level.m_cells[r][c].empty() && !needsCellLine(level, r, c)) return r;
    }
  }
  return level.m_maxCol + 1;
}

bool sameRow(const Level& a, const Level& b, int r) { return a.m_cells[r] == b.m_cells[r]; }

// The part of a line before its comment, and the key word that starts it.
std::string contentOf(const std::string& line) {
  const size_t semi = line.find(';');
  return semi == std::string::npos ? line : line.substr(0, semi);
}

std::string keyOf(const std::string& line) {
  std::istringstream words(contentOf(line));
  std::string key;
  words >> key;
  return key;
}

// `line` ("MinCol 0   ; note") with its number replaced by `value`, everything around it kept. The words are
// found as the reader finds them, between any white space.
std::string withNumber(const std::string& line, int value) {
  const std::string content = contentOf(line);
  const auto space = [&content](size_t i) { return std::isspace(static_cast<unsigned char>(content[i])) != 0; };
  size_t i = 0;
  while (i < content.size() && space(i)) ++i;   // before the key
  while (i < content.size() && !space(i)) ++i;  // the key
  while (i < content.size() && space(i)) ++i;   // between key and number
  size_t end = i;
  while (end < content.size() && !space(end)) ++end;
  return line.substr(0, i) + std::to_string(value) + line.substr(end);
}

}  // namespace

std::string writeSource(const Level& level, const std::string& headerComment) {
  std::ostringstream out;
  if (!headerComment.empty()) {
    std::istringstream lines(headerComment);
    for (std::string l; std::getline(lines, l);) out << "; " << l << "\n";
  }
  out << "MinCol " << level.m_minCol << "\n";
  out << "MaxCol " << level.m_maxCol << "\n";
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      if (needsCellLine(level, r, c)) out << cellLine(r, c, level.m_cells[r][c]) << "\n";
    }
  }
  out << "Board\n";
  if (level.m_maxCol >= 0 && level.m_maxCol < kRows) {
    // An empty board still gets its top row drawn, so the reader sees where the board begins.
    const int lowest = std::min(lowestDrawnRow(level), level.m_maxCol);
    for (int r = level.m_maxCol; r >= lowest; --r) out << drawRow(level, r) << "\n";
  }
  return out.str();
}

bool rewriteSource(const std::string& original, const Level& level, std::string& out) {
  Level before;
  std::vector<std::string> errors;
  if (!readSource(original, "", before, errors)) return false;

  // Lines as stored, without their '\n'; a '\r' before it stays part of the line and is given to new lines too.
  std::vector<std::string> lines;
  for (size_t pos = 0; pos < original.size();) {
    const size_t nl = original.find('\n', pos);
    lines.push_back(original.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos));
    pos = nl == std::string::npos ? original.size() : nl + 1;
  }
  const bool crlf = !lines.empty() && !lines[0].empty() && lines[0].back() == '\r';
  const std::string newCr = crlf ? "\r" : "";
  auto bare = [](std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  };

  size_t boardLine = lines.size();
  size_t lastMinCol = lines.size();
  size_t lastMaxCol = lines.size();
  for (size_t i = 0; i < lines.size() && boardLine == lines.size(); ++i) {
    const std::string key = keyOf(bare(lines[i]));
    if (key == "Board") boardLine = i;
    if (key == "MinCol") lastMinCol = i;
    if (key == "MaxCol") lastMaxCol = i;
  }

  std::ostringstream text;
  std::array<std::array<bool, kCols>, kRows> written{};
  for (size_t i = 0; i < boardLine; ++i) {
    const std::string line = bare(lines[i]);
    const std::string cr = line.size() < lines[i].size() ? "\r" : "";
    const std::string key = keyOf(line);
    if (i == lastMinCol && before.m_minCol != level.m_minCol) {
      text << withNumber(line, level.m_minCol) << cr << "\n";
    } else if (i == lastMaxCol && before.m_maxCol != level.m_maxCol) {
      text << withNumber(line, level.m_maxCol) << cr << "\n";
    } else if (key == "Cell") {
      std::istringstream words(contentOf(line));
      std::string word;
      int r = 0;
      int c = 0;
      Flags flags;
      words >> word >> r >> c;
      for (int v; words >> v;) flags.push_back(v);
      if (needsCellLine(level, r, c) && level.m_cells[r][c] == flags) {
        written[r][c] = true;
        text << lines[i] << "\n";
      } else if (line.find(';') != std::string::npos) {
        // The cell changed; what was said about it stays, as a comment of its own.
        text << line.substr(line.find(';')) << cr << "\n";
      }
    } else {
      text << lines[i] << "\n";
    }
  }
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      if (needsCellLine(level, r, c) && !written[r][c]) text << cellLine(r, c, level.m_cells[r][c]) << newCr << "\n";
    }
  }

  // The board: each row line with the comment lines above it, then the comments after the last row.
  struct RowLines {
    std::vector<std::string> above;
    std::string line;
    bool drawn = false;
  };
  std::array<RowLines, kRows> rows{};
  std::vector<std::string> pending;
  int row = before.m_maxCol;
  int oldLowest = before.m_maxCol + 1;
  if (boardLine < lines.size()) text << lines[boardLine] << "\n";
  for (size_t i = boardLine + 1; i < lines.size(); ++i) {
    if (trim(contentOf(bare(lines[i]))).empty()) {
      pending.push_back(lines[i]);
      continue;
    }
    rows[row].above.swap(pending);
    rows[row].line = lines[i];
    rows[row].drawn = true;
    oldLowest = row--;
  }
  // Rows below the lowest drawn one are written while they are the file's own, unchanged lines.
  int lowest = lowestDrawnRow(level);
  while (lowest > 0 && rows[lowest - 1].drawn && sameRow(before, level, lowest - 1)) --lowest;
  const int top = std::min(std::max(before.m_maxCol, level.m_maxCol), kRows - 1);
  for (int r = top; r >= std::min(lowest, oldLowest) && r >= 0; --r) {
    for (const std::string& comment : rows[r].above) text << comment << "\n";
    const std::string old = bare(rows[r].line);
    const std::string cr = !rows[r].drawn ? newCr : old.size() < rows[r].line.size() ? "\r" : "";
    const size_t semi = old.find(';');
    if (r > level.m_maxCol || r < lowest) {
      // The row goes; its comment stays on a line of its own.
      if (semi != std::string::npos) text << old.substr(semi) << cr << "\n";
      continue;
    }
    if (rows[r].drawn && sameRow(before, level, r)) {
      text << rows[r].line << "\n";
      continue;
    }
    std::string line = drawRow(level, r);
    if (semi != std::string::npos) {
      // Keep the row's comment, in its column when the new cells leave room for it.
      const std::string cells = contentOf(old).substr(0, contentOf(old).find_last_not_of(" \t") + 1);
      const std::string gap = old.substr(cells.size(), semi - cells.size());
      line += std::string(cells.size() > line.size() ? cells.size() - line.size() : 0, ' ') +
              (gap.empty() ? " " : gap) + old.substr(semi);
    }
    text << line << cr << "\n";
  }
  for (const std::string& comment : pending) text << comment << "\n";

  out = text.str();
  // Every line went out with a line break; the stored text ends where the original ended.
  if (!original.empty() && original.back() != '\n') out.pop_back();
  return true;
}

std::string toXml(const Level& level) {
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Level>\n";
  out << "<MinCol>" << level.m_minCol << "</MinCol>\n";
  out << "<MaxCol>" << level.m_maxCol << "</MaxCol>\n";
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      if (!level.m_cells[r][c].empty()) appendXmlNode(out, r, c, level.m_cells[r][c]);
    }
  }
  out << "</Level>\n";
  return out.str();
}

bool readXml(const std::string& xml, RawLevel& raw, std::string& error) {
  raw = RawLevel{};
  // The game keeps text exactly as stored; read it the same way.
  const bool condense = TiXmlBase::IsWhiteSpaceCondensed();
  TiXmlBase::SetCondenseWhiteSpace(false);
  TiXmlDocument doc;
  doc.Parse(xml.c_str());
  TiXmlBase::SetCondenseWhiteSpace(condense);
  if (doc.Error()) {
    error = std::string("not well-formed XML: ") + doc.ErrorDesc() + " (line " + std::to_string(doc.ErrorRow()) + ")";
    return false;
  }
  const TiXmlElement* root = doc.FirstChildElement();
  if (root == nullptr) {
    error = "no root element";
    return false;
  }
  const TiXmlNode* first = root->FirstChild();
  const TiXmlElement* minCol = root->FirstChildElement("MinCol");
  if (minCol != nullptr) {
    raw.m_minCol = gameInt(minCol->GetText());
    const TiXmlElement* maxCol = minCol->NextSiblingElement("MaxCol");
    if (maxCol != nullptr) {
      raw.m_maxCol = gameInt(maxCol->GetText());
      first = maxCol->NextSibling();
    }
  }
  for (const TiXmlNode* node = first; node != nullptr; node = node->NextSibling()) {
    if (node->Type() != TiXmlNode::TINYXML_ELEMENT || node->ValueStr() != "SpriteNode") continue;
    RawNode rn;
    const TiXmlElement* rowEl = node->FirstChildElement();
    const TiXmlElement* colEl = rowEl ? rowEl->NextSiblingElement() : nullptr;
    const TiXmlElement* flagsEl = colEl ? colEl->NextSiblingElement() : nullptr;
    rn.m_row = rowEl ? gameInt(rowEl->GetText()) : 0;
    rn.m_col = colEl ? gameInt(colEl->GetText()) : 0;
    if (flagsEl != nullptr) {
      for (const TiXmlElement* f = flagsEl->FirstChildElement("Flag"); f; f = f->NextSiblingElement("Flag")) {
        rn.m_flags.push_back(gameInt(f->GetText()));
      }
    }
    raw.m_nodes.push_back(rn);
  }
  return true;
}

bool fromRaw(const RawLevel& raw, const std::string& fileName, Level& level, std::vector<std::string>& errors) {
  level = Level{};
  const size_t before = errors.size();
  level.m_minCol = raw.m_minCol;
  level.m_maxCol = raw.m_maxCol;
  for (const RawNode& n : raw.m_nodes) {
    const std::string cell = "(" + std::to_string(n.m_row) + ", " + std::to_string(n.m_col) + ")";
    if (n.m_row < 0 || n.m_row >= kRows) {
      errors.push_back(fileName + ": SpriteNode " + cell + ": row out of range (0 to 59)");
      continue;
    }
    if (n.m_col < 0 || n.m_col >= kCols) {
      errors.push_back(fileName + ": SpriteNode " + cell + ": column out of range (0 to 7)");
      continue;
    }
    bool ok = true;
    for (int f : n.m_flags) {
      if (!isAuthorFlag(f)) {
        errors.push_back(fileName + ": SpriteNode " + cell + ": unknown flag " + std::to_string(f));
        ok = false;
      }
    }
    if (!ok) continue;
    // Two entries for one cell add up, as in the game's loader.
    Flags& dst = level.m_cells[n.m_row][n.m_col];
    dst.insert(dst.end(), n.m_flags.begin(), n.m_flags.end());
  }
  return errors.size() == before;
}

}  // namespace levelc
