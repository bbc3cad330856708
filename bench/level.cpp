// P4: the worst frame of a whole level over its median frame, drawn by the software renderer into a 540 x 960
// offscreen picture.
//
// The game starts at the logo, as the player's does; once the title shows, the level starts the way the level
// selection starts it, and a scripted player shoots every 45 frames until the level is won or lost (or 90 s have
// passed). Every frame of the level counts, from its first to the one that ends it. The frame that builds the level
// scene belongs to the screen before it and is shown apart. Forest 1 and Volcano 20 take turns for three rounds;
// the median round decides. Each run is a fresh process (`level --play STORY LEVEL`), as a player's session is:
// what the game does only the first time it does something counts.
#include "BenchGame.h"

#include "GameLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// Plays one level in a child process; false when it failed (its reason is printed).
bool playApart(const std::string& self, const Level& which, Run& out)
{
    const std::string command =
        "'" + self + "' --play " + std::to_string(which.story) + " " + std::to_string(which.level);
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    bool read = false;
    char line[512];
    while (std::fgets(line, sizeof(line), pipe)) {
        if (std::sscanf(line, "run %lf %lf %lf %ld %ld %lf", &out.ratio, &out.worst, &out.median, &out.worstFrame,
                        &out.frames, &out.build) == 6)
            read = true;
        else
            std::fputs(line, stdout);
    }
    return pclose(pipe) == 0 && read;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--play") {
        Run run;
        std::string error;
        if (!play(Level{"", std::atoi(argv[2]), std::atoi(argv[3])}, run, error)) {
            std::printf("bench/level: level %s-%s: %s\n", argv[2], argv[3], error.c_str());
            return 1;
        }
        std::printf("run %f %f %f %ld %ld %f\n", run.ratio, run.worst, run.median, run.worstFrame, run.frames, run.build);
        return 0;
    }
    std::error_code ec;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    const Level levels[] = {{"Forest 1", 1, 1}, {"Volcano 20", 6, 20}};
    std::vector<Run> runs[2];
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < 2; ++i) {
            Run run;
            if (!playApart(self, levels[i], run)) {
                std::printf("bench/level: %s did not play through\n", levels[i].name);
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
