/*
 * Collects the results of a level's finished games from text lines and sums them up. reset comes
 * first with the number of games expected, then addLine parses and stores them one by one. The
 * getters walk the stored games on each call, so they can be asked while lines still arrive.
 */
#include "RobotVerdict.h"

#include <algorithm>
#include <sstream>

void RobotVerdict::reset(int runs)
{
    m_dExpected = runs;
    m_vecRuns.clear();
}

bool RobotVerdict::addLine(const std::string& line)
{
    std::istringstream words(line);
    std::string tag, name, outcome;
    int run = 0;
    Run r;
    // One field that fails to parse fails the whole chain, so a broken line stores nothing; name
    // and run are read only to get past them.
    if (!(words >> tag >> name >> run >> outcome >> r.shots >> r.closest >> r.stars) || tag != "run" ||
        (outcome != "won" && outcome != "lost"))
        return false;
    r.won = outcome == "won";
    m_vecRuns.push_back(r);
    return true;
}

int RobotVerdict::getWon() const
{
    return static_cast<int>(std::count_if(m_vecRuns.begin(), m_vecRuns.end(), [](const Run& r) { return r.won; }));
}

double RobotVerdict::getMeanShots() const
{
    int shots = 0;
    for (const Run& r : m_vecRuns) shots += r.won ? r.shots : 0;
    const int won = getWon();
    return won > 0 ? static_cast<double>(shots) / won : 0.0;
}

int RobotVerdict::getMostShots() const
{
    int most = 0;
    for (const Run& r : m_vecRuns)
        if (r.won) most = std::max(most, r.shots);
    return most;
}

float RobotVerdict::getClosest() const
{
    bool any = false;
    float closest = 0.0f;
    for (const Run& r : m_vecRuns) {
        if (!r.won) continue;
        // The first won run sets the value, since a minimum started at 0 would hide every positive
        // distance.
        closest = any ? std::min(closest, r.closest) : r.closest;
        any = true;
    }
    return closest;
}

int RobotVerdict::getRunsWithStars(int stars) const
{
    return static_cast<int>(
        std::count_if(m_vecRuns.begin(), m_vecRuns.end(), [stars](const Run& r) { return r.won && r.stars == stars; }));
}
