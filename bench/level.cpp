// P4: the worst frame of a whole level over its median frame, drawn by the software renderer into a 540 x 960
// offscreen picture.
//
// The game starts at the logo, as the player's does; once the title shows, the level starts the way the level
// selection starts it, and a scripted player shoots every 45 frames until the level is won or lost (or 90 s have
// passed). Every frame of the level counts, from its first to the one that ends it. The frame that builds the level
// scene belongs to the screen before it and is shown apart. Forest 1 and Volcano 20 take turns for three rounds;
// the median round decides.
#include "BenchGame.h"

#include "GameLayer.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 3;
constexpr int kMostFrames = 90 * 60;

struct Level {
    const char* name;
    int story;
    int level;
};

struct Run {
    double ratio = 0.0;
    double worst = 0.0;
    double median = 0.0;
    long worstFrame = 0;
    long frames = 0;
    double build = 0.0;
};

bool play(const Level& which, Run& out, std::string& error)
{
    bench::LaunchOptions options;
    options.software = true;
    bench::GameRun run(options);
    if (!run.error().empty() || !run.startLevelFromTitle(which.story, which.level)) {
        error = run.error();
        return false;
    }
    out.build = run.frame();
    if (!run.level()) {
        error = "the level scene did not start";
        return false;
    }
    bench::Shooter shooter;
    std::vector<double> times;
    for (int i = 0; i < kMostFrames; ++i) {
        shooter.beforeFrame();
        times.push_back(run.frame());
        const GameLayer* layer = run.level();
        if (!layer || layer->m_bVictory != 0 || layer->m_bFailure != 0) break;
    }
    const auto worst = std::max_element(times.begin(), times.end());
    out.worst = *worst;
    out.worstFrame = long(worst - times.begin());
    out.frames = long(times.size());
    std::vector<double> sorted = times;
    out.median = bench::median(sorted);
    out.ratio = out.worst / out.median;
    return true;
}

} // namespace

int main()
{
    const Level levels[] = {{"Forest 1", 1, 1}, {"Volcano 20", 6, 20}};
    std::vector<Run> runs[2];
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < 2; ++i) {
            Run run;
            std::string error;
            if (!play(levels[i], run, error)) {
                std::printf("bench/level: %s: %s\n", levels[i].name, error.c_str());
                return 1;
            }
            std::printf("  %-10s  %ld frames, median %.2f ms, worst %.2f ms (frame %ld) = %.1f x; building the scene "
                        "%.2f ms\n",
                        levels[i].name, run.frames, run.median / 1000.0, run.worst / 1000.0, run.worstFrame,
                        run.ratio, run.build / 1000.0);
            runs[i].push_back(run);
        }
    }
    double worst = 0.0;
    std::string details;
    for (int i = 0; i < 2; ++i) {
        std::sort(runs[i].begin(), runs[i].end(), [](const Run& a, const Run& b) { return a.ratio < b.ratio; });
        const Run& mid = runs[i][runs[i].size() / 2];
        char text[200];
        std::snprintf(text, sizeof(text), "  %s: %.2f / %.2f ms = %.1f (rounds %.1f..%.1f)", levels[i].name,
                      mid.worst / 1000.0, mid.median / 1000.0, mid.ratio, runs[i].front().ratio, runs[i].back().ratio);
        details += text;
        worst = std::max(worst, mid.ratio);
    }
    std::printf("P4 worst frame / median frame, whole level (software renderer, shooting)  %.1f (goal <= 3)%s\n", worst,
                details.c_str());
    return 0;
}
