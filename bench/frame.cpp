// The level's frame against its own physics, and a tall board against a short one, with the null renderer.
//
// P1: the whole frame (input, actions, the level's update, the null renderer's walk of the tree) over the time
// spent in the level's own b2World::Step in those same frames, as Box2D's profile reports it. Measured on a made-up
// board of 480 cells and on Volcano 20, the densest shipped level, while a scripted player shoots.
// P5: a frame of the 480-cell board over a frame of a 100-cell board. Both boards fill rows 0 upwards with the
// same animals, so the same rows are on screen and the same shots meet the same bubbles; the tall one only adds
// rows above the screen.
//
// Each measured stretch is a fresh level, 15 s of play after the intro (the made-up boards reach the danger line
// after about 55 s). The three cases take turns, round after round, so a busy machine slows them alike; the
// median round is reported with the spread of all rounds.
#include "BenchGame.h"

#include "BubbleDefine.h"
#include "GameLayer.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 7;
constexpr int kFrames = 900;

// A level whose cells fill rows from 0 upwards, 8 to a row, so that with its ceiling row it holds `cells`.
std::string boardOf(int cells)
{
    const int filled = cells - MAX_COL;
    const int maxCol = (filled + MAX_COL - 1) / MAX_COL - 1;
    std::ostringstream s;
    s << "<Level><MinCol>0</MinCol><MaxCol>" << maxCol << "</MaxCol>";
    for (int i = 0; i < filled; ++i)
        s << "<SpriteNode><r>" << i / MAX_COL << "</r><c>" << i % MAX_COL << "</c><f><Flag>" << (i % 6)
          << "</Flag><Flag>9</Flag></f></SpriteNode>";
    s << "</Level>";
    return s.str();
}

struct Stretch {
    double frame = 0.0; // microseconds per frame
    double step = 0.0;  // microseconds of b2World::Step per frame
};

Stretch play(const bench::LaunchOptions& options, std::string& error)
{
    bench::GameRun run(options);
    if (!run.error().empty() || !run.skipIntro()) {
        error = run.error();
        return Stretch();
    }
    bench::Shooter shooter;
    Stretch total;
    int counted = 0;
    for (int i = 0; i < kFrames; ++i) {
        shooter.beforeFrame();
        const double us = run.frame();
        // A frame that ended the level did not step its world.
        if (!run.playing()) break;
        total.frame += us;
        total.step += double(run.level()->m_pWorld->GetProfile().step) * 1000.0;
        ++counted;
    }
    if (counted < kFrames) {
        error = "the level ended after " + std::to_string(counted) + " frames";
        return Stretch();
    }
    total.frame /= counted;
    total.step /= counted;
    return total;
}

struct Case {
    const char* name;
    bench::LaunchOptions options;
    std::vector<Stretch> rounds;
};

double medianOf(const std::vector<double>& values, double& low, double& high)
{
    std::vector<double> sorted = values;
    low = *std::min_element(sorted.begin(), sorted.end());
    high = *std::max_element(sorted.begin(), sorted.end());
    return bench::median(sorted);
}

} // namespace

int main()
{
    bench::LaunchOptions small, tall, volcano;
    small.start = tall.start = volcano.start = "level";
    small.forestOne = boardOf(100);
    tall.forestOne = boardOf(480);
    volcano.story = 6;
    volcano.level = 20;
    std::vector<Case> cases = {{"100 cells", small, {}}, {"480 cells", tall, {}}, {"Volcano 20", volcano, {}}};

    for (int round = 0; round < kRounds; ++round) {
        for (Case& c : cases) {
            std::string error;
            const Stretch s = play(c.options, error);
            if (!error.empty()) {
                std::printf("bench/frame: %s: %s\n", c.name, error.c_str());
                return 1;
            }
            c.rounds.push_back(s);
        }
    }

    for (const Case& c : cases) {
        std::printf("  %-10s  frame", c.name);
        for (const Stretch& s : c.rounds) std::printf(" %6.1f", s.frame);
        std::printf(" us   step");
        for (const Stretch& s : c.rounds) std::printf(" %6.1f", s.step);
        std::printf(" us\n");
    }

    // P1: the worse of the two cases decides.
    double worst = 0.0;
    std::string details;
    for (const Case* c : {&cases[1], &cases[2]}) {
        std::vector<double> ratios, frames, steps;
        for (const Stretch& s : c->rounds) {
            ratios.push_back(s.frame / s.step);
            frames.push_back(s.frame);
            steps.push_back(s.step);
        }
        double low, high, unused;
        const double ratio = medianOf(ratios, low, high);
        char text[160];
        std::snprintf(text, sizeof(text), "  %s: %.1f / %.1f us = %.2f (rounds %.2f..%.2f)", c->name,
                      medianOf(frames, unused, unused), medianOf(steps, unused, unused), ratio, low, high);
        details += text;
        worst = std::max(worst, ratio);
    }
    std::printf("P1 frame / own world.Step (null renderer, shooting)  %.2f (goal <= 1.15)%s\n", worst, details.c_str());

    std::vector<double> ratios, tallFrames, smallFrames;
    for (int round = 0; round < kRounds; ++round) {
        ratios.push_back(cases[1].rounds[std::size_t(round)].frame / cases[0].rounds[std::size_t(round)].frame);
        tallFrames.push_back(cases[1].rounds[std::size_t(round)].frame);
        smallFrames.push_back(cases[0].rounds[std::size_t(round)].frame);
    }
    double low, high, unused;
    const double ratio = medianOf(ratios, low, high);
    std::printf("P5 frame at 480 cells / at 100 cells (null renderer, shooting)  %.2f (goal <= 1.5)  %.1f / %.1f us "
                "(rounds %.2f..%.2f)\n",
                ratio, medianOf(tallFrames, unused, unused), medianOf(smallFrames, unused, unused), low, high);
    return 0;
}
