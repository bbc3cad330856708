#pragma once

#include <string>
#include <vector>

// What the real-game robot made of a level over its runs, as `levelc check --progress` reports them: one line
// per finished game, "run NAME RUN won|lost SHOTS CLOSEST STARS". Shots, closest approach and stars count the
// won runs only, as levelc's own table does.
class RobotVerdict {
public:
    struct Run {
        bool won = false;
        int shots = 0;
        float closest = 0.0f; // least room left between the lowest bubble and the danger line, in points
        int stars = 0;
    };

    // Forgets every run; `runs` are expected.
    void reset(int runs);
    // Takes one line of levelc's output; false (nothing taken) for any other line.
    bool addLine(const std::string& line);

    int getExpected() const { return m_dExpected; }
    int getFinished() const { return static_cast<int>(m_vecRuns.size()); }
    bool isComplete() const { return getFinished() >= m_dExpected; }
    int getWon() const;
    // Over the won runs; 0 when none was won.
    double getMeanShots() const;
    int getMostShots() const;
    float getClosest() const;
    // Won runs that reached exactly `stars` stars (1 to 3).
    int getRunsWithStars(int stars) const;
    // The wins levelc check asks of a level: three runs of four, rounded up.
    int getWinsNeeded() const { return (m_dExpected * 3 + 3) / 4; }

private:
    int m_dExpected = 0;
    std::vector<Run> m_vecRuns;
};
