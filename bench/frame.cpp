// The level's frame against the physics of its board, and a tall board against a short one, with the null renderer.
//
// P1: the whole frame (input, actions, the level's update with its world step, the null renderer's walk of the
// tree) over one step of a bare Box2D world holding the board as the level built it: a copy of every body of the
// level's world once its intro is over (every cell's bubble, the ceiling, the walls), each awake and enabled, moving
// as the level set it moving, with nothing else around it. That is the physics the board asks for; what the frame
// costs beyond it is what the game adds, or saves by stepping less of it. The frame is also read over the step of
// the level's own world inside it, as Box2D's profile reports it: what the frame adds to the physics it runs.
// Measured on a made-up board of 480 cells and on Volcano 20, the densest shipped level, while a scripted player
// shoots; frames and bare steps take turns.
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
#include <memory>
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

// A bare world with a copy of every body of `world`: type, place, speed and fixtures, each awake and enabled.
std::unique_ptr<b2World> bareCopyOf(const b2World& world)
{
    auto bare = std::make_unique<b2World>(world.GetGravity());
    bare->SetAllowSleeping(true);
    bare->SetContinuousPhysics(true);
    for (const b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
        b2BodyDef def;
        def.type = body->GetType();
        def.position = body->GetPosition();
        def.angle = body->GetAngle();
        def.linearVelocity = body->GetLinearVelocity();
        def.angularVelocity = body->GetAngularVelocity();
        def.gravityScale = body->GetGravityScale();
        b2Body* copy = bare->CreateBody(&def);
        for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            b2FixtureDef fixture;
            fixture.shape = f->GetShape();
            fixture.density = f->GetDensity();
            fixture.friction = f->GetFriction();
            fixture.restitution = f->GetRestitution();
            fixture.filter = f->GetFilterData();
            copy->CreateFixture(&fixture);
        }
    }
    return bare;
}

struct Stretch {
    double frame = 0.0;   // microseconds per frame
    double ownStep = 0.0; // microseconds of the level's own b2World::Step per frame
    double draw = 0.0;    // microseconds of the null renderer's walk of the tree per frame
    double bare = 0.0;    // microseconds per step of the bare copy of the board
};

/// Times each frame's drawing, from the renderer's beginFrame to its endFrame.
class DrawTimer : public bench::PassThroughRenderer {
public:
    void beginFrame() override
    {
        m_begin = bench::SteadyClock::now();
        PassThroughRenderer::beginFrame();
    }
    void endFrame() override
    {
        PassThroughRenderer::endFrame();
        last = bench::microseconds(m_begin, bench::SteadyClock::now());
    }
    double last = 0.0;

private:
    bench::SteadyClock::time_point m_begin;
};

Stretch play(bench::LaunchOptions options, std::string& error)
{
    DrawTimer timer;
    options.through = &timer;
    bench::GameRun run(options);
    if (!run.error().empty() || !run.skipIntro()) {
        error = run.error();
        return Stretch();
    }
    const std::unique_ptr<b2World> bare = bareCopyOf(*run.level()->m_pWorld);
    bench::Shooter shooter;
    Stretch total;
    int counted = 0;
    for (int i = 0; i < kFrames; ++i) {
        shooter.beforeFrame();
        const double us = run.frame();
        // A frame that ended the level did not step its world.
        if (!run.playing()) break;
        const bench::SteadyClock::time_point start = bench::SteadyClock::now();
        bare->Step(bench::kFrameTime, 8, 1);
        total.bare += bench::microseconds(start, bench::SteadyClock::now());
        total.frame += us;
        total.ownStep += double(run.level()->m_pWorld->GetProfile().step) * 1000.0;
        total.draw += timer.last;
        ++counted;
    }
    if (counted < kFrames) {
        error = "the level ended after " + std::to_string(counted) + " frames";
        return Stretch();
    }
    total.frame /= counted;
    total.ownStep /= counted;
    total.draw /= counted;
    total.bare /= counted;
    return total;
}

struct Case {
    const char* name;
    bench::LaunchOptions options;
    std::vector<Stretch> rounds;
};

// The median of what `field` picks from each round, with the lowest and highest.
template <class Field>
double medianOf(const std::vector<Stretch>& rounds, Field field, double* low = nullptr, double* high = nullptr)
{
    std::vector<double> values;
    for (const Stretch& s : rounds) values.push_back(field(s));
    std::sort(values.begin(), values.end());
    if (low) *low = values.front();
    if (high) *high = values.back();
    return bench::median(values);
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
        std::printf("  %-10s  median of %d rounds: frame %.1f us (of which the tree's walk %.1f, its own world step "
                    "%.1f), bare board step %.1f us\n",
                    c.name, kRounds, medianOf(c.rounds, [](const Stretch& s) { return s.frame; }),
                    medianOf(c.rounds, [](const Stretch& s) { return s.draw; }),
                    medianOf(c.rounds, [](const Stretch& s) { return s.ownStep; }),
                    medianOf(c.rounds, [](const Stretch& s) { return s.bare; }));
    }

    // P1 divides by the bare step of the board as built: the physics the board asks for with nothing skipped, a
    // fixed yardstick, so stepping less of the board shows as a gain. The frame over the step of the level's own
    // world, which sleeping rows make cheaper, is printed beneath it: what the frame adds to the physics it runs.
    struct Reading {
        const char* what;
        const char* goal;
        double (*over)(const Stretch&);
    };
    const Reading readings[] = {
        {"P1 frame / bare world.Step of the board as built (null renderer, shooting)", " (goal <= 1.15)",
         [](const Stretch& s) { return s.bare; }},
        {"  the same frame / the level's own world.Step inside it", "", [](const Stretch& s) { return s.ownStep; }},
    };
    for (const Reading& reading : readings) {
        double worst = 0.0;
        std::string details;
        for (const Case* c : {&cases[1], &cases[2]}) {
            double low = 0.0, high = 0.0;
            const double ratio =
                medianOf(c->rounds, [&](const Stretch& s) { return s.frame / reading.over(s); }, &low, &high);
            // How much of what the frame adds over the step is the tree's walk.
            const double walk = medianOf(c->rounds, [&](const Stretch& s) { return s.draw / reading.over(s); });
            char text[200];
            std::snprintf(text, sizeof(text), "  %s: %.1f / %.1f us = %.2f (rounds %.2f..%.2f; the walk alone %.2f)",
                          c->name, medianOf(c->rounds, [](const Stretch& s) { return s.frame; }),
                          medianOf(c->rounds, reading.over), ratio, low, high, walk);
            details += text;
            worst = std::max(worst, ratio);
        }
        std::printf("%s  %.2f%s%s\n", reading.what, worst, reading.goal, details.c_str());
    }

    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round)
        ratios.push_back(cases[1].rounds[std::size_t(round)].frame / cases[0].rounds[std::size_t(round)].frame);
    std::vector<double> sorted = ratios;
    const double ratio = bench::median(sorted);
    std::printf("P5 frame at 480 cells / at 100 cells (null renderer, shooting)  %.2f (goal <= 1.5)  %.1f / %.1f us "
                "(rounds %.2f..%.2f)\n",
                ratio, medianOf(cases[1].rounds, [](const Stretch& s) { return s.frame; }),
                medianOf(cases[0].rounds, [](const Stretch& s) { return s.frame; }), sorted.front(), sorted.back());
    return 0;
}
