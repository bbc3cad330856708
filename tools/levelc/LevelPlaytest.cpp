/*
 * Plays a level with a greedy robot and sums up the results over several seeds. Player::play
 * alternates between sinking the board in sixtieths of a second, when due spider meals also run,
 * and landing one bubble; the cell comes from an open swirl or else from bestLanding, which tries
 * the traced landings on copies of the Board. Board::Impl keeps position records for bombs,
 * swirls, cobwebs and frozen balls beside the cells, so code that removes bubbles has to consider
 * both. Player owns the clock and the scroll offset; Board is handed the time.
 */
#include "LevelPlaytest.h"

#include "LevelModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <vector>

namespace levelc {
namespace sim {
namespace {

constexpr float kShooterX = 250.0f;
constexpr float kShooterY = 170.0f;
constexpr float kRadius = 27.5f;
// The walls limit the centre of a shot, not its edge, so they lie one radius inside the 540-point
// width: 27.5 and 512.5.
constexpr float kWallLeft = 0.0f + kRadius;
constexpr float kWallRight = 540.0f - kRadius;
constexpr float kDangerLine = 250.0f;
constexpr float kSlowSink = 0.2f * 32.0f;  // points per second
constexpr float kFastSink = 1.8f * 32.0f;
constexpr float kFastAbove = 860.0f;
constexpr float kSlowBelow = 660.0f;
constexpr float kScreenTop = 960.0f;
constexpr double kMealDelay = 3.0;
constexpr int kMaxFlags = 4;
constexpr double kPi = 3.14159265358979323846;

// The first flag says what the cell holds, and the last one carries the ice state. m_frozen is
// kept apart from the flags: clear() and set() leave it as it was, so a cell that is reused needs
// it reset.
struct Cell {
  std::array<int8_t, kMaxFlags> m_flags{};
  int8_t m_count = 0;
  bool m_frozen = false;

  bool empty() const { return m_count == 0; }
  int first() const { return m_count ? m_flags[0] : -1; }
  int last() const { return m_count ? m_flags[m_count - 1] : -1; }
  void clear() { m_count = 0; }
  void set(std::initializer_list<int> flags) {
    m_count = 0;
    for (int f : flags) push(f);
  }
  // A fifth flag is dropped without notice, so the count never runs past the array.
  void push(int f) {
    if (m_count < kMaxFlags) m_flags[m_count++] = static_cast<int8_t>(f);
  }
  // Does nothing on an empty cell. When a cell has a single flag, the last is also the first, and
  // the call then changes what first() returns.
  void setLast(int f) {
    if (m_count) m_flags[m_count - 1] = static_cast<int8_t>(f);
  }
};

struct Pos {
  int r = -1;
  int c = -1;
  bool valid() const { return r >= 0; }
};

// The id identifies a bomb while records are erased from the list, which shifts positions and
// invalidates iterators.
struct BombRec {
  int id, r, c;
  bool armed;
  int countdown;
};
struct FrozenRec {
  int r, c;
  bool triggered, active;
};
// A cobweb goes from idle to triggered when touched, then to busy when its spider picks a victim.
// Both marks are reset once the meal has been eaten.
struct WebRec {
  int r, c;
  bool triggered, busy;
};
struct SwirlRec {
  int r, c;
  bool full;
};
// Holds positions, not contents: when the meal falls due, it acts on whatever the two cells hold
// by then.
struct Meal {
  double due;
  Pos victim, web;
};

bool exists(int r, int c) { return r >= 0 && r < kRows && c >= 0 && c < kCols; }

// The six neighbours in the order a shot picks its landing cell (also the order of the special rules).
std::array<Pos, 6> landingOrder(int r, int c) {
  std::array<Pos, 6> n;
  // Odd rows sit half a cell to the right, so their diagonal neighbours are at column + 1, and
  // those of even rows at column - 1. Cell (3, 2) gives (3,1), (4,3), (4,2), (3,3), (2,3), (2,2).
  // Neighbours off the grid stay invalid but keep their index.
  const bool odd = r % 2 == 1;
  const int d[6][2] = {{0, -1}, {1, odd ? 1 : -1}, {1, 0}, {0, 1}, {-1, odd ? 1 : -1}, {-1, 0}};
  for (int i = 0; i < 6; ++i) {
    const int nr = r + d[i][0];
    const int nc = c + d[i][1];
    if (exists(nr, nc)) n[i] = {nr, nc};
  }
  return n;
}

// The order in which a landing records its occupied neighbours.
std::array<Pos, 6> aroundOrder(int r, int c) {
  std::array<Pos, 6> n = landingOrder(r, c);
  // On odd rows the two lower neighbours change places, so (3, 2) ends with (2,2), (2,3) here.
  if (r % 2 == 1) std::swap(n[4], n[5]);
  return n;
}

}  // namespace

// Columns are 56.5 points apart. Cell (0, 0) is centred at 59.5 and cell (1, 0) at 87, half a
// 55-point bubble further right.
float cellX(int row, int col) {
  return (55.0f * static_cast<float>(col) + 32.0f) + (row % 2 == 0 ? 27.5f : 55.0f) + 1.5f * static_cast<float>(col);
}

// Rows are 49.51 points apart, starting at 627.5 for row 0. The offset falls below zero as the
// board sinks.
float cellY(int row, float offsetY) {
  return (48.01f * static_cast<float>(row) + 627.5f) + offsetY + 1.5f * static_cast<float>(row);
}

// Records refer to cells by row and column, so the whole state can be copied by value. m_broken is
// set but not reset by the rules, so one broken ceiling marks the board for the rest of the play.
struct Board::Impl {
  std::array<std::array<Cell, kCols>, kRows> m_cells{};
  int m_minCol = 0;
  int m_maxCol = 0;
  std::vector<BombRec> m_bombs;
  std::vector<FrozenRec> m_frozens;
  std::vector<WebRec> m_webs;
  std::vector<SwirlRec> m_swirls;
  std::vector<Meal> m_meals;
  bool m_broken = false;

  struct Slot {
    Pos pos;
    Cell copy;
  };

  Cell& at(Pos p) { return m_cells[p.r][p.c]; }
  bool occupied(Pos p) const { return p.valid() && !m_cells[p.r][p.c].empty(); }

  // Clearing a cell of the ceiling row (or above it) leaves the board unwinnable.
  void clearCell(Pos p) {
    if (p.r > m_maxCol) m_broken = true;
    at(p).clear();
  }

  // Cells of rows 0..MaxCol that nothing connects to the top row any more. Drops the special records of the
  // cells found, as the falling bubbles take them along; the cells themselves stay until `dropHanging`.
  std::vector<Pos> findHanging() {
    // Floods outward from the occupied cells of the top row; occupied cells the flood does not
    // reach are hanging. m_maxCol must be a valid row, because it is used as an index unchecked.
    std::array<std::array<bool, kCols>, kRows> mark{};
    std::deque<Pos> todo;
    for (int c = 0; c < kCols; ++c) {
      if (!m_cells[m_maxCol][c].empty()) {
        mark[m_maxCol][c] = true;
        todo.push_back({m_maxCol, c});
      }
    }
    while (!todo.empty()) {
      const Pos p = todo.front();
      todo.pop_front();
      for (const Pos& n : landingOrder(p.r, p.c)) {
        // The ceiling row is kept out of the flood, otherwise its markers would act as a bridge
        // between separate parts of the top row.
        if (!n.valid() || n.r > m_maxCol || mark[n.r][n.c] || m_cells[n.r][n.c].empty()) continue;
        mark[n.r][n.c] = true;
        todo.push_back(n);
      }
    }
    std::vector<Pos> hanging;
    for (int r = 0; r <= m_maxCol; ++r) {
      for (int c = 0; c < kCols; ++c) {
        if (!mark[r][c] && !m_cells[r][c].empty()) hanging.push_back({r, c});
      }
    }
    auto eraseAt = [&](auto& list, Pos p) {
      for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->r == p.r && it->c == p.c) {
          list.erase(it);
          return;
        }
      }
    };
    for (const Pos& p : hanging) eraseAt(m_bombs, p);
    for (const Pos& p : hanging) eraseAt(m_swirls, p);
    for (const Pos& p : hanging) eraseAt(m_webs, p);
    for (const Pos& p : hanging) eraseAt(m_frozens, p);
    return hanging;
  }

  // Clears the cells directly instead of through clearCell: findHanging reports no cell above
  // MaxCol, so a fall cannot break the ceiling. Cells emptied since the list was made are not
  // counted.
  int dropHanging(const std::vector<Pos>& hanging) {
    int n = 0;
    for (const Pos& p : hanging) {
      if (!at(p).empty()) {
        at(p).clear();
        ++n;
      }
    }
    return n;
  }

  // Clears the bomb and its occupied neighbours and returns how many bubbles went, the bomb
  // included. A bomb in the top row also reaches the ceiling markers, and clearCell then marks the
  // board as broken.
  int blast(Pos bomb) {
    int taken = 0;
    std::vector<Pos> hit;
    for (const Pos& n : landingOrder(bomb.r, bomb.c)) {
      if (occupied(n)) hit.push_back(n);
    }
    if (!at(bomb).empty()) {
      clearCell(bomb);
      ++taken;
    }
    for (const Pos& n : hit) {
      clearCell(n);
      ++taken;
    }
    // Called for its side effect: the records of bubbles cut loose by the blast go now, so a
    // hanging bomb cannot go off later in this landing. The bubbles stay in their cells until the
    // end of land and can still take part in the match.
    findHanging();
    return taken;
  }

  // A swirl is full when none of its neighbours on the grid is vacant; places beyond the edge do
  // not count as vacant.
  void updateSwirls() {
    for (SwirlRec& s : m_swirls) {
      s.full = true;
      for (const Pos& n : landingOrder(s.r, s.c)) {
        if (n.valid() && m_cells[n.r][n.c].empty()) s.full = false;
      }
    }
  }

  // The steps build on one another: blasts come before the match, ice before the match so that
  // frozen bubbles stay put, and the fall last so that it covers what blasts and match cut loose.
  LandingReport land(Pos cell, int colour, double now) {
    LandingReport report;
    std::array<Slot, 6> around;
    for (int i = 0; i < 6; ++i) {
      const Pos n = aroundOrder(cell.r, cell.c)[i];
      // The neighbours are copied before anything changes. A blast may empty them, yet the cobweb
      // and ice steps still have to know what the bubble touched.
      if (occupied(n)) around[i] = {n, at(n)};
    }
    if (cell.r > m_maxCol) m_broken = true;
    // The colour goes first, where matching looks. The second flag gives freezing a place to write
    // without losing the colour.
    at(cell).set({colour, kShell});
    // Clearing a cell leaves m_frozen alone, so without this a bubble landing where a frozen one
    // had been would itself count as frozen.
    at(cell).m_frozen = false;

    // Bombs: arm the touched ones, then count every armed bomb down once.
    for (const Slot& s : around) {
      if (!s.pos.valid() || s.copy.first() != kBomb) continue;
      for (BombRec& b : m_bombs) {
        if (b.r == s.pos.r && b.c == s.pos.c && !b.armed) {
          b.armed = true;
          // The landing that arms the bomb already counts: 6 becomes 5 at once, the next four
          // landings bring it to 1, and the sixth sets it off.
          b.countdown = 6;
        }
      }
    }
    // A blast can erase other bomb records through findHanging, so the ids are gathered first and
    // looked up again one at a time. A bomb whose record has gone is skipped.
    std::vector<int> armed;
    for (const BombRec& b : m_bombs) {
      if (b.armed) armed.push_back(b.id);
    }
    for (int id : armed) {
      auto it = std::find_if(m_bombs.begin(), m_bombs.end(), [id](const BombRec& b) { return b.id == id; });
      if (it == m_bombs.end()) continue;
      if (it->countdown <= 1) {
        const Pos p{it->r, it->c};
        m_bombs.erase(it);
        report.m_blasted += blast(p);
      } else {
        --it->countdown;
      }
    }

    // Spiders: wake the touched cobwebs; the first awake, idle one with a neighbour goes hunting.
    for (const Slot& s : around) {
      if (!s.pos.valid() || s.copy.first() != kCobweb) continue;
      for (WebRec& w : m_webs) {
        if (w.r == s.pos.r && w.c == s.pos.c && !w.triggered) w.triggered = true;
      }
    }
    {
      std::array<Pos, 6> slots{};
      for (WebRec& w : m_webs) {
        if (w.triggered && !w.busy) {
          const auto ns = landingOrder(w.r, w.c);
          for (int i = 0; i < 6; ++i) {
            if (occupied(ns[i])) slots[i] = ns[i];
          }
        }
        // The victim is the first occupied neighbour in landing order, and the bubble that just
        // landed counts too. The break below lets at most one spider set out per landing.
        auto victim = std::find_if(slots.begin(), slots.end(), [](const Pos& p) { return p.valid(); });
        if (victim != slots.end()) {
          w.busy = true;
          m_meals.push_back({now + kMealDelay, *victim, {w.r, w.c}});
          break;
        }
      }
    }

    // Ice: touched frozen balls go off, touched frozen bubbles crack.
    for (Slot& s : around) {
      if (!s.pos.valid() || s.copy.empty()) continue;
      if (s.copy.last() == kFrozenBall) {
        for (FrozenRec& f : m_frozens) {
          if (f.r == s.pos.r && f.c == s.pos.c && !f.triggered) f.triggered = true;
        }
      } else if (s.copy.last() == kFrozenThorn && at(s.pos).m_frozen) {
        // The crack changes the flag but leaves m_frozen set, so the bubble still sits out this
        // landing's match. The copy is updated as well because the thaw step below reads it.
        at(s.pos).setLast(kFrozenRupture);
        s.copy.setLast(kFrozenRupture);
      }
    }
    {
      std::array<Pos, 6> slots{};
      for (FrozenRec& f : m_frozens) {
        if (f.triggered && f.active) {
          const auto ns = landingOrder(f.r, f.c);
          for (int i = 0; i < 6; ++i) {
            if (occupied(ns[i])) slots[i] = ns[i];
          }
          // A ball goes off once; its record stays but is no longer active.
          f.active = false;
        }
        for (const Pos& p : slots) {
          // Bubbles that are already frozen are passed over, so one cracked in this same landing
          // keeps its crack and still thaws.
          if (p.valid() && !at(p).m_frozen && !at(p).empty()) {
            at(p).m_frozen = true;
            at(p).setLast(kFrozenThorn);
          }
        }
      }
    }

    // The match: the landed bubble's colour group, frozen members linking but staying.
    {
      std::array<std::array<bool, kCols>, kRows> mark{};
      // The landing cell is marked without looking at its content, because a blast may already
      // have emptied it.
      mark[cell.r][cell.c] = true;
      std::deque<Pos> todo{cell};
      while (!todo.empty()) {
        const Pos p = todo.front();
        todo.pop_front();
        if (p.r > m_maxCol) continue;
        for (const Pos& n : landingOrder(p.r, p.c)) {
          if (!n.valid() || mark[n.r][n.c] || at(n).first() != colour) continue;
          mark[n.r][n.c] = true;
          todo.push_back(n);
        }
      }
      std::vector<Pos> group;
      for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
          // Frozen members carried the flood on but are left out of the group. A landed bubble
          // with two of its colour, one of them frozen, makes a group of 2 and nothing bursts.
          if (mark[r][c] && !m_cells[r][c].m_frozen) group.push_back({r, c});
        }
      }
      if (group.size() >= 3) {
        for (const Pos& p : group) {
          // The landing cell counts towards the three even if a blast emptied it, but not as a
          // burst bubble: with two others left, m_matched becomes 2.
          if (!at(p).empty()) ++report.m_matched;
          clearCell(p);
        }
      }
    }

    // Cracked ice thaws once the match is over.
    for (const Slot& s : around) {
      if (s.pos.valid() && !s.copy.empty() && s.copy.last() == kFrozenRupture && at(s.pos).m_frozen) {
        at(s.pos).m_frozen = false;
      }
    }

    // Finding and dropping are separate calls because the swirls must be looked at in between. The
    // records of hanging swirls are gone by then.
    const std::vector<Pos> hanging = findHanging();
    updateSwirls();  // hanging bubbles still hold their cells while the swirls are looked at
    report.m_dropped = dropHanging(hanging);
    return report;
  }

  // Meals not yet due are stepped over; due ones are erased before they run, so the index stays
  // put and points at the next one.
  void runMeals(double now) {
    for (size_t i = 0; i < m_meals.size();) {
      if (m_meals[i].due > now) {
        ++i;
        continue;
      }
      const Meal meal = m_meals[i];
      m_meals.erase(m_meals.begin() + static_cast<long>(i));
      // A spider whose cobweb has left the board never comes back to eat.
      if (at(meal.web).first() != kCobweb) continue;
      if (!at(meal.victim).empty()) clearCell(meal.victim);
      // The fall may take the cobweb itself along. Its record is then gone, and the loop below
      // finds nothing to reset; otherwise the web can be woken again by a new touch.
      dropHanging(findHanging());
      for (WebRec& w : m_webs) {
        if (w.r == meal.web.r && w.c == meal.web.c) {
          w.triggered = false;
          w.busy = false;
        }
      }
    }
  }
};

// Fills the cells and creates one record per special flag. The bomb's starting count of 9 has no
// effect, since arming overwrites it with 6.
Board::Board(const Level& level) : m_impl(std::make_unique<Impl>()) {
  Impl& b = *m_impl;
  b.m_minCol = level.m_minCol;
  b.m_maxCol = level.m_maxCol;
  int bombId = 0;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      for (int f : level.m_cells[r][c]) {
        b.m_cells[r][c].push(f);
        switch (f) {
          case kBomb: b.m_bombs.push_back({bombId++, r, c, false, 9}); break;
          case kSwirl: b.m_swirls.push_back({r, c, false}); break;
          case kCobweb: b.m_webs.push_back({r, c, false, false}); break;
          case kFrozenBall: b.m_frozens.push_back({r, c, false, true}); break;
          default: break;
        }
      }
    }
  }
  // The ceiling markers must be in place before the swirls are checked below, or a top-row swirl
  // would see vacant cells above it. With MaxCol in the last grid row there is no room for them.
  if (b.m_maxCol + 1 < kRows) {
    for (int c = 0; c < kCols; ++c) b.m_cells[b.m_maxCol + 1][c].push(kCeiling);
  }
  for (SwirlRec& s : b.m_swirls) {
    bool full = true;
    for (const Pos& n : landingOrder(s.r, s.c)) {
      if (n.valid() && b.m_cells[n.r][n.c].empty()) full = false;
    }
    s.full = full;
  }
}

Board::~Board() = default;
// A deep copy: bestLanding lands bubbles on copies and relies on the real board staying untouched.
Board::Board(const Board& other) : m_impl(std::make_unique<Impl>(*other.m_impl)) {}
Board& Board::operator=(const Board& other) {
  if (this != &other) *m_impl = *other.m_impl;
  return *this;
}

LandingReport Board::land(int row, int col, int colour, double now) { return m_impl->land({row, col}, colour, now); }
void Board::runMeals(double now) { m_impl->runMeals(now); }
int Board::first(int row, int col) const { return m_impl->m_cells[row][col].first(); }
int Board::last(int row, int col) const { return m_impl->m_cells[row][col].last(); }
bool Board::frozen(int row, int col) const { return m_impl->m_cells[row][col].m_frozen; }
bool Board::broken() const { return m_impl->m_broken; }

bool Board::cleared() const {
  for (int r = 0; r <= m_impl->m_maxCol; ++r) {
    for (int c = 0; c < kCols; ++c) {
      if (!m_impl->m_cells[r][c].empty()) return false;
    }
  }
  return true;
}

// The robot: aims, chooses and keeps the clock.
class Player {
 public:
  Player(const Level& level, const PlaytestOptions& options) : m_board(level), m_options(options) {
    // The seed fills the upper 32 bits of the 48-bit state and the low 16 are fixed, as srand48
    // does it, so the same seed replays the same colours on the same board.
    m_rand = (static_cast<uint64_t>(options.m_seed) << 16) | 0x330Eu;
  }

  // Time passes before each shot, so the board may be lost, or cleared by a spider, before the
  // bubble lands.
  PlaytestResult play() {
    PlaytestResult result;
    result.m_worstMargin = 1e9;
    Board::Impl& b = *m_board.m_impl;
    int colours = shooterColours();
    if (colours == 0) return lose(result, "no colour for the shooter");
    m_cur = m_colours[next31() % static_cast<uint32_t>(colours)];
    m_next = m_colours[next31() % static_cast<uint32_t>(colours)];
    for (int shot = 1;; ++shot) {
      if (!advance(m_options.m_shotInterval, result)) return result;
      if (m_board.cleared()) return win(result);
      if (b.m_broken) return lose(result, "the ceiling was broken");
      // At most 58 bubbles land. The check stands after advance, so a meal that falls due after
      // the last shot can still win the level.
      if (shot == 59) return lose(result, "out of bubbles");
      const int colour = m_cur;
      colours = shooterColours();
      if (colours == 0) return lose(result, "no colour left for the shooter");
      // The upcoming bubble moves up before the target is chosen, so from here on m_cur is the
      // colour of the following shot and `colour` that of this one. The new m_next is drawn from
      // the colours present before the landing.
      m_cur = m_next;
      m_next = m_colours[next31() % static_cast<uint32_t>(colours)];
      Pos target = swirlTarget();
      if (!target.valid()) target = bestLanding(colour);
      if (!target.valid()) return lose(result, "no cell to shoot at");
      const LandingReport rep = m_board.land(target.r, target.c, colour, m_time);
      result.m_shots = shot;
      if (m_options.m_trace) traceShot(shot, colour, target, rep);
      if (m_board.cleared()) return win(result);
    }
  }

 private:
  Board m_board;
  PlaytestOptions m_options;
  uint64_t m_rand = 0;
  std::array<int, 4> m_colours{};
  int m_cur = 0;
  int m_next = 0;
  double m_time = 0.0;
  float m_offset = 0.0f;
  bool m_fast = false;

  // Writes the board from the ceiling row down, each row with its height on screen; odd rows are
  // indented by one space to show their shift.
  void traceShot(int shot, int colour, Pos target, const LandingReport& rep) {
    const Board::Impl& b = *m_board.m_impl;
    std::string& out = *m_options.m_trace;
    char head[160];
    std::snprintf(head, sizeof head, "shot %d at %.1f s: colour %d into (%d, %d), %d matched, %d dropped, %d blasted\n",
                  shot, m_time, colour, target.r, target.c, rep.m_matched, rep.m_dropped, rep.m_blasted);
    out += head;
    for (int r = std::min(b.m_maxCol + 1, kRows - 1); r >= 0; --r) {
      std::snprintf(head, sizeof head, "%3d %7.1f ", r, cellY(r, m_offset));
      std::string line = head;
      if (r % 2 == 1) line += ' ';
      for (int c = 0; c < kCols; ++c) {
        const Cell& cell = b.m_cells[r][c];
        char ch = '.';
        if (!cell.empty()) {
          const int f = cell.first();
          ch = isColour(f) ? "bducrp"[f] : f == kBomb ? '*' : f == kPoison ? '!' : f == kSwirl ? '@'
             : f == kCobweb ? '#' : f == kCeiling ? '=' : '?';
          // In ASCII this turns a lower-case colour letter into upper case, so a frozen bubble of
          // colour 3 shows as 'C' instead of 'c'.
          if (cell.m_frozen) ch = static_cast<char>(ch - 32);
        }
        line += ch;
        line += ' ';
      }
      out += line + "\n";
    }
  }

  // The 48-bit generator the game draws its shooter colours from.
  uint32_t next31() {
    m_rand = (0x5DEECE66Dull * m_rand + 0xBull) & ((1ull << 48) - 1);
    // Keeps the top 31 of the 48 bits, as lrand48 does.
    return static_cast<uint32_t>(m_rand >> 17);
  }

  // Fills the front of m_colours with up to four distinct colours and returns how many. Entries
  // past that count are left over from earlier calls, so draws must stay below it. MinCol is used
  // as a row index and must not be negative.
  int shooterColours() {
    const Board::Impl& b = *m_board.m_impl;
    int count = 0;
    for (int r = b.m_minCol; r <= b.m_maxCol && count < 4; ++r) {
      for (int c = 0; c < kCols && count < 4; ++c) {
        const int f = b.m_cells[r][c].first();
        if (isColour(f) && std::find(m_colours.begin(), m_colours.begin() + count, f) == m_colours.begin() + count) {
          m_colours[count++] = f;
        }
      }
    }
    return count;
  }

  PlaytestResult& win(PlaytestResult& r) {
    r.m_cleared = true;
    r.m_seconds = m_time;
    return r;
  }
  PlaytestResult& lose(PlaytestResult& r, const char* why) {
    r.m_cleared = false;
    r.m_seconds = m_time;
    r.m_reason = why;
    return r;
  }

  // Sinks the board for `seconds`; false (with the result filled in) when it reaches the danger line.
  bool advance(double seconds, PlaytestResult& result) {
    const Board::Impl& b = *m_board.m_impl;
    constexpr double kStep = 1.0 / 60.0;
    // The small tolerance stops rounding in the repeated subtraction from adding a needless extra
    // step.
    for (double left = seconds; left > 1e-9; left -= kStep) {
      const double dt = std::min(kStep, left);
      int lowest = -1;
      for (int r = 0; r < kRows && lowest < 0; ++r) {
        for (int c = 0; c < kCols; ++c) {
          if (!b.m_cells[r][c].empty()) {
            lowest = r;
            break;
          }
        }
      }
      const float lowY = lowest < 0 ? 0.0f : cellY(lowest, m_offset);
      // Between the two limits the current speed is kept. With row 5 lowest and no offset, lowY is
      // 875.05, so the board sinks at 57.6 points a second until it passes 660, then at 6.4.
      if (lowY > kFastAbove) m_fast = true;
      if (lowY < kSlowBelow) m_fast = false;
      m_offset -= static_cast<float>((m_fast ? kFastSink : kSlowSink) * dt);
      m_time += dt;
      m_board.runMeals(m_time);
      if (m_board.cleared()) return true;
      // Looks for the lowest occupied row below the top row; the top row itself is not measured
      // against the danger line. One bubble is enough, as a whole row shares the same height.
      for (int r = 0; r < b.m_maxCol; ++r) {
        bool found = false;
        for (int c = 0; c < kCols; ++c) {
          if (b.m_cells[r][c].empty()) continue;
          // Measured from the bubble's lower edge. Row 0 starts at 627.5 - 27.5 - 250 = 350
          // points, which slow sinking uses up in about 55 seconds.
          const double margin = cellY(r, m_offset) - kRadius - kDangerLine;
          result.m_worstMargin = std::min(result.m_worstMargin, margin);
          if (margin < 0.0) {
            lose(result, "the board reached the danger line");
            return false;
          }
          found = true;
          break;
        }
        if (found) break;
      }
    }
    return true;
  }

  // While an open swirl is on screen every shot is pulled into the free cell beside a swirl nearest the shooter.
  Pos swirlTarget() {
    const Board::Impl& b = *m_board.m_impl;
    bool open = false;
    // A record outlives a swirl blasted or eaten away: only a swirl still in its cell pulls.
    auto inPlace = [&b](const SwirlRec& s) { return b.m_cells[s.r][s.c].first() == kSwirl; };
    for (const SwirlRec& s : b.m_swirls) {
      const float y = cellY(s.r, m_offset);
      if (!s.full && inPlace(s) && y > 250.0f && y < kScreenTop) open = true;
    }
    if (!open) return {};
    Pos best;
    int bestD = 10000;
    // One open swirl on screen is enough to start the pull, but the choice then runs over the open
    // swirls off screen as well.
    for (const SwirlRec& s : b.m_swirls) {
      if (s.full || !inPlace(s)) continue;
      for (const Pos& n : landingOrder(s.r, s.c)) {
        if (!n.valid() || !b.m_cells[n.r][n.c].empty()) continue;
        const int d = static_cast<int>(std::hypot(cellX(n.r, n.c) - kShooterX, cellY(n.r, m_offset) - kShooterY));
        if (d < bestD) {
          bestD = d;
          best = n;
        }
      }
    }
    return best;
  }

  // The vacant cell at or below the top row nearest to (x, y) among `cells`; ties go to the earlier one.
  template <class Cells>
  Pos nearestVacant(double x, double y, const Cells& cells) const {
    const Board::Impl& b = *m_board.m_impl;
    Pos choice;
    int bestD = 1000;
    for (const Pos& n : cells) {
      if (!n.valid() || n.r > b.m_maxCol || !b.m_cells[n.r][n.c].empty()) continue;
      // Distances are cut to whole points, so 28.2 and 28.9 tie and the earlier cell wins. The
      // order of `cells` therefore matters, and a cell 1000 points away or more is not chosen.
      const int d = static_cast<int>(std::hypot(x - cellX(n.r, n.c), y - cellY(n.r, m_offset)));
      if (d < bestD) {
        bestD = d;
        choice = n;
      }
    }
    return choice;
  }

  // Where a shot at `degrees` comes to rest, or an invalid cell when it touches nothing it can land by. The
  // shot keeps its speed and bounces off the walls like a mirror, and nothing comes to rest above the top row:
  // a shot that reaches the ceiling line untouched takes the nearest vacant cell of the top row.
  Pos trace(double degrees, const std::vector<Pos>& frontier) const {
    const Board::Impl& b = *m_board.m_impl;
    double px = kShooterX;
    double py = kShooterY;
    double dx = std::cos(degrees * kPi / 180.0);
    // Must be above zero, as the ceiling distance is divided by it; the angles from 30 to 150
    // degrees used by bestLanding keep it at 0.5 or more.
    const double dy = std::sin(degrees * kPi / 180.0);
    constexpr double kReach = 2.0 * kRadius;
    const double ceilingY = cellY(b.m_maxCol + 1, m_offset);
    for (int segment = 0; segment < 12; ++segment) {
      double wall = 1e18;
      if (dx > 1e-9) wall = (kWallRight - px) / dx;
      if (dx < -1e-9) wall = (kWallLeft - px) / dx;
      const double ceiling = py < ceilingY ? (ceilingY - py) / dy : 1e18;
      double bestS = std::min(wall, ceiling);
      Pos hit;
      for (const Pos& p : frontier) {
        const double cx = cellX(p.r, p.c) - px;
        const double cy = cellY(p.r, m_offset) - py;
        // `along` is the distance to the point of the path nearest the bubble, `across2` the
        // squared gap there. They touch 55 points apart: straight up with no offset, bubble (0, 3)
        // is 21 points aside and 457.5 ahead, so s = 457.5 - 50.8 = 406.7.
        const double along = cx * dx + cy * dy;
        if (along < 0.0) continue;
        const double across2 = cx * cx + cy * cy - along * along;
        if (across2 >= kReach * kReach) continue;
        const double s = along - std::sqrt(kReach * kReach - across2);
        // A negative s means the shot already overlaps the bubble where the segment starts; such a
        // bubble is ignored.
        if (s >= 0.0 && s < bestS) {
          bestS = s;
          hit = p;
        }
      }
      if (hit.valid()) {
        // The game snaps from where the shot was a frame before the touch; take half a frame's travel back.
        const double back = std::max(0.0, bestS - 15.0);
        return nearestVacant(px + back * dx, py + back * dy, landingOrder(hit.r, hit.c));
      }
      if (ceiling <= wall) {
        std::array<Pos, kCols> topRow;
        for (int c = 0; c < kCols; ++c) topRow[c] = {b.m_maxCol, c};
        return nearestVacant(px + ceiling * dx, ceilingY, topRow);
      }
      // Gives up on a shot that has no wall to meet or that has climbed far past the board.
      if (wall >= 1e17 || py + wall * dy > 4000.0) return {};
      px += wall * dx;
      py += wall * dy;
      dx = -dx;
    }
    return {};
  }

  // Traces 241 angles, half a degree apart, and scores each distinct landing cell by playing it on
  // a copy of the board.
  Pos bestLanding(int colour) {
    const Board::Impl& b = *m_board.m_impl;
    // Bubbles with no vacant neighbour are left out: they offer no cell to land in, and the
    // bubbles around them are touched first.
    std::vector<Pos> frontier;
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kCols; ++c) {
        if (b.m_cells[r][c].empty()) continue;
        for (const Pos& n : landingOrder(r, c)) {
          if (n.valid() && b.m_cells[n.r][n.c].empty()) {
            frontier.push_back({r, c});
            break;
          }
        }
      }
    }
    std::vector<Pos> candidates;
    for (double deg = 30.0; deg <= 150.0 + 1e-9; deg += 0.5) {
      const Pos p = trace(deg, frontier);
      if (p.valid() && std::none_of(candidates.begin(), candidates.end(),
                                    [&](const Pos& q) { return q.r == p.r && q.c == p.c; })) {
        candidates.push_back(p);
      }
    }
    int lowestBefore = kRows;
    for (int r = 0; r <= b.m_maxCol && lowestBefore == kRows; ++r) {
      for (int c = 0; c < kCols; ++c) {
        if (!b.m_cells[r][c].empty()) {
          lowestBefore = r;
          break;
        }
      }
    }
    Pos best;
    double bestValue = -1e18;
    for (const Pos& p : candidates) {
      // The trial shows the landing alone. Spider meals start later, in advance, so they do not
      // enter the score.
      Board trial(m_board);
      const LandingReport rep = trial.land(p.r, p.c, colour, m_time);
      // Three bubbles burst by a landing in row 4 score 30 + 0.3 * 4 = 31.2. Without a burst, one
      // neighbour of the same colour and one of another, neither of them the next colour, give 6 -
      // 1.5 + 1.2 = 5.7.
      double value = 10.0 * (rep.m_matched + rep.m_dropped + rep.m_blasted);
      // The top row never drops and keeps sinking on its own: bubbles taken out of it are worth more.
      for (int c = 0; c < kCols; ++c) {
        if (!b.m_cells[b.m_maxCol][c].empty() && trial.first(b.m_maxCol, c) < 0) value += 6.0;
      }
      if (rep.m_matched == 0) {
        // No burst: pair the bubble with its colour for the next one of that colour, and cover as few
        // bubbles of other colours as possible.
        int same = 0;
        int nextSame = 0;
        int others = 0;
        for (const Pos& n : landingOrder(p.r, p.c)) {
          if (!n.valid()) continue;
          const int f = trial.first(n.r, n.c);
          if (f == colour) ++same;
          // m_cur already holds the colour of the next shot here, so this favours cells that shot
          // can build on.
          if (f == m_cur) ++nextSame;
          if (isColour(f) && f != colour) ++others;
        }
        value += 6.0 * same + 1.0 * nextSame - 1.5 * others;
        // A bubble that hangs lower than the rest brings the danger line closer.
        if (p.r < lowestBefore) value -= 3.0;
      }
      value += 0.3 * p.r;
      // Outweighs the other terms, so a landing that breaks the ceiling is chosen only when the
      // other candidates do too.
      if (trial.broken()) value -= 1e6;
      if (value > bestValue) {
        bestValue = value;
        best = p;
      }
    }
    return best;
  }
};

}  // namespace sim

PlaytestResult playtest(const Level& level, const PlaytestOptions& options) {
  sim::Player player(level, options);
  PlaytestResult r = player.play();
  // The margin still has its starting value of 1e9 when play ended before a row was measured; it
  // is reported as 0.
  if (r.m_worstMargin > 1e8) r.m_worstMargin = 0.0;
  return r;
}

// Seeds are the run numbers, which makes a summary repeatable. Shots and margin cover won runs
// only; with no win, the mean and the margin are 0.
PlaytestSummary playtestMany(const Level& level, int runs, double shotInterval) {
  PlaytestSummary s;
  s.m_runs = runs;
  s.m_worstMargin = 1e9;
  double shots = 0.0;
  for (int i = 1; i <= runs; ++i) {
    PlaytestOptions o;
    o.m_seed = static_cast<unsigned>(i);
    o.m_shotInterval = shotInterval;
    const PlaytestResult r = playtest(level, o);
    if (r.m_cleared) {
      ++s.m_wins;
      shots += r.m_shots;
      s.m_mostShots = std::max(s.m_mostShots, r.m_shots);
      s.m_worstMargin = std::min(s.m_worstMargin, r.m_worstMargin);
    } else if (s.m_firstLoss.empty()) {
      s.m_firstLoss = r.m_reason + " (seed " + std::to_string(i) + ", " + std::to_string(r.m_shots) + " shots)";
    }
  }
  s.m_meanShots = s.m_wins ? shots / s.m_wins : 0.0;
  if (s.m_wins == 0) s.m_worstMargin = 0.0;
  return s;
}

}  // namespace levelc
