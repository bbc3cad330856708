// A robot player that plays a level by the game's board rules, to tell whether a level can be cleared in time.
//
// It keeps the rules that decide whether a board can be cleared: the shooter's colour choice (the first four
// colours found from MinCol upward, drawn at random), landing beside the first bubble a straight or wall-bounced
// shot touches (never above the top row; a shot that reaches the ceiling line takes the top row's nearest free
// cell), swirls pulling only while in their cells, matching of three, dropping of what the top row no longer holds, bombs, frozen balls, swirls and
// spiders, the sinking board with its fast approach, the danger line and the bubble budget. It plays greedily:
// every shot goes where it removes most, else where it builds a group. Scores and poison do not matter for
// clearing and are left out. A level that the robot clears on most shooter sequences leaves a person room.
#pragma once

#include <memory>
#include <string>

namespace levelc {

struct Level;

struct PlaytestOptions {
  unsigned m_seed = 1;          ///< seed of the shooter's random sequence
  double m_shotInterval = 2.0;  ///< seconds of sinking between two shots (aiming plus flight)
  std::string* m_trace = nullptr;  ///< when set, every shot and the board after it are written here
};

struct PlaytestResult {
  bool m_cleared = false;
  int m_shots = 0;              ///< shots that landed
  double m_seconds = 0.0;       ///< time from the end of the intro to the end of play
  double m_worstMargin = 0.0;   ///< closest the lowest bubble's edge came to the danger line, in points
  std::string m_reason;         ///< why the level was lost (empty when cleared)
};

/// Plays the level once with the shooter sequence of `options.m_seed`.
PlaytestResult playtest(const Level& level, const PlaytestOptions& options);

struct PlaytestSummary {
  int m_runs = 0;
  int m_wins = 0;
  double m_meanShots = 0.0;    ///< over the won runs
  int m_mostShots = 0;         ///< over the won runs
  double m_worstMargin = 0.0;  ///< over the won runs
  std::string m_firstLoss;     ///< reason of the first lost run
};

/// Plays the level with seeds 1..runs.
PlaytestSummary playtestMany(const Level& level, int runs, double shotInterval);

// The board model used by the robot, open for tests of the rules themselves.
namespace sim {

/// Centre of a cell in points with the board scrolled by `offsetY`.
float cellX(int row, int col);
float cellY(int row, float offsetY);

struct LandingReport {
  int m_matched = 0;   ///< bubbles that burst in the match
  int m_dropped = 0;   ///< bubbles that fell because nothing held them
  int m_blasted = 0;   ///< bubbles taken by bomb blasts
};

/// A board in play. Cells are addressed as in the level: row 0 at the bottom, MaxCol the top row.
class Board {
 public:
  explicit Board(const Level& level);
  ~Board();
  Board(const Board& other);
  Board& operator=(const Board& other);

  /// Lands a bubble of `colour` in the vacant cell and runs the landing rules at time `now` (seconds).
  LandingReport land(int row, int col, int colour, double now);
  /// Runs the spiders' meals that are due by `now`.
  void runMeals(double now);
  /// The first flag of a cell, or -1 when it is vacant.
  int first(int row, int col) const;
  /// The last flag of a cell, or -1 when it is vacant.
  int last(int row, int col) const;
  bool frozen(int row, int col) const;
  /// True when no bubble is left in rows 0..MaxCol.
  bool cleared() const;
  /// True when a rule broke the ceiling or put a bubble above it: such a board can never be won.
  bool broken() const;

 private:
  friend class Player;
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace sim
}  // namespace levelc
