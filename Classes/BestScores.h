#pragma once

#include <map>

// Each level's best winning score, kept in "bestScores.xml" beside the progress files:
//
//   <bestScores><story id="1"><level id="3">12345</level></story></bestScores>
//
// The file is read whenever a best is asked for and rewritten whole whenever a win beats its level's best,
// through a temporary file renamed over it, so a crash mid-save leaves the old bests. A file that cannot be read
// is kept aside as "bestScores.xml.bad" with a log line, like a broken progress file, and the bests start again;
// one that cannot be moved is never written over.
class BestScores {
public:
    static const char* const kFileName;

    // The best score of level `level` of story `story`; 0 when it has none yet.
    static int bestOf(int story, int level);
    // The best scores of the levels of `story` that have one, by level number.
    static std::map<int, int> bestsOfStory(int story);
    // A win of `score` on the level. True, with the file rewritten, when it beats the level's best so far (a
    // first win beats 0); `best` is the best after the win either way.
    static bool recordWin(int story, int level, int score, int& best);
};
