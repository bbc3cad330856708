// P6: the peak memory of the game playing Volcano 20 with the software renderer, over that of a bare SDL2 program
// holding the same decoded textures.
//
// `memory` runs both sides as fresh processes, taking turns for three rounds, and prints the ratio of the median
// round. `memory --game LIST` is the game's side: the logo, the title, then Volcano 20 with a scripted player for
// 20 s; it writes every texture its renderer was handed (to draw or to prepare) to LIST and prints its peak resident memory. The bare side
// is `bare --hold LIST` (bare.cpp), which links SDL2 and SDL2_image only.
#include "BenchGame.h"

#include "engine/Texture2D.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 3;
constexpr int kPlayFrames = 1200;

/// Notes every texture the renderer is given to draw from or to prepare.
class TextureNoter : public bench::PassThroughRenderer {
public:
    void prepareTexture(engine::Texture2D* texture) override
    {
        if (texture) m_textures.insert(texture);
        PassThroughRenderer::prepareTexture(texture);
    }
    void drawQuad(engine::Texture2D* texture, const engine::Vertex corners[4], engine::BlendMode blend) override
    {
        if (texture) m_textures.insert(texture);
        PassThroughRenderer::drawQuad(texture, corners, blend);
    }
    const std::set<engine::Texture2D*>& textures() const { return m_textures; }

private:
    std::set<engine::Texture2D*> m_textures;
};

int gameSide(const std::string& list)
{
    TextureNoter noter;
    bench::LaunchOptions options;
    options.software = true;
    options.through = &noter;
    long peak = 0;
    {
        bench::GameRun run(options);
        if (!run.error().empty() || !run.startLevelFromTitle(6, 20) || !run.skipIntro()) {
            std::printf("error %s\n", run.error().c_str());
            return 1;
        }
        bench::Shooter shooter;
        for (int i = 0; i < kPlayFrames && run.playing(); ++i) {
            shooter.beforeFrame();
            run.frame();
        }
        peak = bench::peakResidentKb();
        std::ofstream out(list);
        for (const engine::Texture2D* texture : noter.textures()) {
            if (!texture->getPath().empty())
                out << "file " << texture->getPath() << "\n";
            else
                out << "pixels " << texture->getPixelsWide() << " " << texture->getPixelsHigh() << "\n";
        }
    }
    std::printf("peak %ld\n", peak);
    return 0;
}

// Runs `command` and returns the number after "peak" in its output, or 0.
long peakOf(const std::string& command)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return 0;
    long peak = 0;
    char line[512];
    while (std::fgets(line, sizeof(line), pipe)) {
        if (std::sscanf(line, "peak %ld", &peak) != 1 && line[0] != '\n') std::fputs(line, stdout);
    }
    pclose(pipe);
    return peak;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--game") return gameSide(argv[2]);

    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string bare = (self.parent_path() / "bare").string();
    const std::string list =
        (std::filesystem::temp_directory_path(ec) / ("critterpop-textures-" + std::to_string(getpid()))).string();
    std::vector<double> ratios;
    std::vector<long> games, bares;
    for (int round = 0; round < kRounds; ++round) {
        const long game = peakOf("'" + self.string() + "' --game '" + list + "'");
        const long held = peakOf("'" + bare + "' --hold '" + list + "'");
        if (game <= 0 || held <= 0) {
            std::printf("bench/memory: a side did not report its peak\n");
            return 1;
        }
        std::printf("  round %d: game %.1f MB, bare SDL %.1f MB\n", round + 1, double(game) / 1024.0,
                    double(held) / 1024.0);
        games.push_back(game);
        bares.push_back(held);
        ratios.push_back(double(game) / double(held));
    }
    std::remove(list.c_str());
    std::vector<double> sorted = ratios;
    const double ratio = bench::median(sorted);
    std::sort(games.begin(), games.end());
    std::sort(bares.begin(), bares.end());
    std::printf("P6 peak memory in Volcano 20 / bare SDL2 holding the same textures (software renderer)  %.2f (goal "
                "<= 1.15)  %.1f / %.1f MB (rounds %.2f..%.2f)\n",
                ratio, double(games[games.size() / 2]) / 1024.0, double(bares[bares.size() / 2]) / 1024.0,
                sorted.front(), sorted.back());
    return 0;
}
