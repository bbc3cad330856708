// The proof that a level can be won, made by the real game: each run builds the level scene headless (null
// renderer, fixed 60 fps frames, a clock seed of its own for the shooter) and lets the robot player play it
// through the same touches a finger makes. Runs are spread over worker processes: the game is made of single
// instances and one random number generator, so one process plays one game at a time.
#pragma once

#include <string>
#include <vector>

namespace levelc {

struct CheckOptions {
  int m_runs = 4;                 ///< games per level, each with its own clock seed
  int m_jobs = 1;                 ///< worker processes
  std::string m_assets;           ///< the app package; empty: found beside the executable, as the game does
  std::string m_replays = ".";    ///< where a lost run writes its replay
  std::string m_exePath;          ///< argv[0], for finding the package
  /// One line per finished game as it comes in, for a program that shows the check going on (the level
  /// editor): "run NAME RUN won|lost SHOTS CLOSEST STARS", the closest approach rounded as the table rounds it.
  bool m_progress = false;
};

/// One game of one level.
struct RunResult {
  bool m_won = false;
  bool m_played = false;          ///< false when the game could not be started (the reason says why)
  int m_shots = 0;                ///< shots the robot fired
  float m_closest = 0.0f;         ///< least room between the lowest bubble and the danger line, in points
  int m_stars = 0;
  int m_predicted = 0;            ///< finished shots whose landing the robot had predicted
  int m_agreed = 0;               ///< those that landed in the predicted cell
  std::string m_reason;           ///< how a lost run ended
};

/// Plays every level source `runs` times, prints a line per level and a summary, and returns the exit status:
/// 0 when every level was won in at least three runs of four and at least 90% of the shots landed where the
/// robot predicted, 1 otherwise (a source the rules refuse fails too), 2 when the game could not be played at all.
int checkLevels(const std::vector<std::string>& sources, const CheckOptions& options);

/// The wins a level needs out of `runs`: three of four, rounded up.
int winsNeeded(int runs);

}  // namespace levelc
