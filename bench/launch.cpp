// P3: from starting the game's window to its first shown frame, over the same for a bare SDL2 program that opens
// the same window and renderer and presents once (`bare --window`); and when the title screen shows, measured from
// the first frame, against the end of the 2.9 s logo.
//
// Both programs run as they are, with present_probe preloaded: it reports the time of every SDL_RenderPresent and
// the colour of the frame's top-left pixel, which is black on the logo and lit on the title. The time runs from
// just before the process is spawned. Needs a display (bench/report provides one with Xvfb when there is none).
// The game gets a data folder of its own, made by a first launch that is shown apart, and the dummy audio driver.
// Launches vary by tens of milliseconds on a shared machine (making the window's GL context alone swings from 60 to
// 100 ms), so the first frame is taken over many short rounds, game and bare taking turns and swapping which goes
// first, and the median of the rounds' ratios is reported; the title is timed over a few full logos.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kFirstFrameRounds = 41;
constexpr int kTitleRounds = 5;
constexpr double kLogoSeconds = 2.9;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kWaitMs = 15000;

long long nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

struct Shown {
    long long first = 0; // first present, ns after the spawn
    long long title = 0; // first present with a lit top-left pixel, ns after the spawn; 0 when none came
};

// Spawns `args` with the probe and reads its presents until the first (or, with `untilTitle`, the title's).
bool run(const std::vector<std::string>& args, bool untilTitle, Shown& shown)
{
    int fds[2];
    if (pipe(fds) != 0) return false;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0 && std::strncmp(*e, "SDL_AUDIODRIVER=", 16) != 0) env.push_back(*e);
    }
    env.push_back(std::string("LD_PRELOAD=") + CRITTERPOP_BENCH_PROBE);
    env.push_back("CRITTERPOP_PROBE_FD=" + std::to_string(fds[1]));
    env.push_back("SDL_AUDIODRIVER=dummy");
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const long long start = nowNs();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return false;
    }

    std::string pending;
    bool done = false;
    while (!done) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, kWaitMs) <= 0) break;
        char buffer[4096];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        pending.append(buffer, std::size_t(n));
        std::size_t end;
        while (!done && (end = pending.find('\n')) != std::string::npos) {
            long long at = 0;
            int r = 0, g = 0, b = 0;
            if (std::sscanf(pending.c_str(), "%lld %d %d %d", &at, &r, &g, &b) == 4) {
                if (!shown.first) shown.first = at - start;
                if (r + g + b > 0 && !shown.title) shown.title = at - start;
                done = !untilTitle || shown.title;
            }
            pending.erase(0, end + 1);
        }
    }
    close(fds[0]);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return shown.first > 0;
}

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

} // namespace

int main()
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::printf("bench/launch: no display (run it through bench/report, which starts Xvfb)\n");
        return 1;
    }
    std::error_code ec;
    std::string data = (std::filesystem::temp_directory_path(ec) / "critterpop-launch-XXXXXX").string();
    if (!mkdtemp(data.data())) return 1;
    const std::vector<std::string> game = {CRITTERPOP_BENCH_GAME, "--assets", CRITTERPOP_BENCH_PACKAGE, "--data-dir", data};
    // The very first launch makes the player's files; every launch after it, the usual one, finds them.
    Shown first;
    if (!run(game, true, first)) {
        std::printf("bench/launch: the game did not show a frame\n");
        std::filesystem::remove_all(data, ec);
        return 1;
    }
    std::printf("  first launch, making the player's files: %.1f ms\n", double(first.first) / 1e6);
    const std::vector<std::string> bare = {CRITTERPOP_BENCH_BARE, "--window"};
    std::vector<double> games, bares, ratios, titleFrames;
    for (int round = 0; round < kFirstFrameRounds; ++round) {
        Shown shownGame, shownBare;
        const bool gameFirst = round % 2 == 0;
        const bool ok = gameFirst ? run(game, false, shownGame) && run(bare, false, shownBare)
                                  : run(bare, false, shownBare) && run(game, false, shownGame);
        if (!ok) {
            std::printf("bench/launch: a program did not show a frame\n");
            std::filesystem::remove_all(data, ec);
            return 1;
        }
        games.push_back(double(shownGame.first) / 1e6);
        bares.push_back(double(shownBare.first) / 1e6);
        ratios.push_back(double(shownGame.first) / double(shownBare.first));
    }
    for (int round = 0; round < kTitleRounds; ++round) {
        Shown shown;
        if (!run(game, true, shown) || !shown.title) {
            std::printf("bench/launch: the title never showed\n");
            std::filesystem::remove_all(data, ec);
            return 1;
        }
        const double late = (double(shown.title - shown.first) / 1e9 - kLogoSeconds) / kFrameSeconds;
        std::printf("  logo %d: first frame %.1f ms, title at logo end %+.1f frames\n", round + 1,
                    double(shown.first) / 1e6, late);
        titleFrames.push_back(late);
    }
    std::filesystem::remove_all(data, ec);
    std::vector<double> sortedGames = games, sortedBares = bares;
    std::sort(sortedGames.begin(), sortedGames.end());
    std::sort(sortedBares.begin(), sortedBares.end());
    std::printf("  first frame over %d rounds: game %.1f..%.1f ms, bare %.1f..%.1f ms\n", kFirstFrameRounds,
                sortedGames.front(), sortedGames.back(), sortedBares.front(), sortedBares.back());
    std::vector<double> sorted = ratios;
    std::sort(sorted.begin(), sorted.end());
    std::printf("P3 launch to first frame / bare SDL2 window presenting once  %.2f (goal <= 1.3)  %.1f / %.1f ms "
                "(rounds %.2f..%.2f, middle half %.2f..%.2f); title at logo end %+.1f frames (goal <= +1)\n",
                medianOf(ratios), medianOf(games), medianOf(bares), sorted.front(), sorted.back(),
                sorted[sorted.size() / 4], sorted[sorted.size() * 3 / 4], medianOf(titleFrames));
    return 0;
}
