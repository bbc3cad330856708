// The bare SDL2 programs the game is measured against. Links SDL2 and SDL2_image only, so what it costs is what
// SDL itself costs.
//
// `bare --hold LIST`: a 540 x 960 software renderer holding the textures of LIST (lines "file PATH" or
// "pixels W H"), loaded the usual way (decode, upload, free the decoded copy), largest first so the load itself
// peaks as low as it can; prints "peak <kB>" (the peak resident memory).
// `bare --window`: opens the window and renderer the game's window opens, clears and presents once, and quits.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Held {
    std::string path; // empty for in-memory pixels
    int width = 0;
    int height = 0;
};

// The pixel size from a PNG's header, without decoding it.
bool pngSize(const std::string& path, int& width, int& height)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char h[24];
    if (!in.read(reinterpret_cast<char*>(h), sizeof h) || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return false;
    width = int((unsigned(h[16]) << 24) | (unsigned(h[17]) << 16) | (unsigned(h[18]) << 8) | unsigned(h[19]));
    height = int((unsigned(h[20]) << 24) | (unsigned(h[21]) << 16) | (unsigned(h[22]) << 8) | unsigned(h[23]));
    return width > 0 && height > 0;
}

long peakResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

int hold(const char* listFile)
{
    std::ifstream in(listFile);
    std::vector<Held> list;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        Held held;
        if (kind == "file") {
            std::getline(words >> std::ws, held.path);
            if (!pngSize(held.path, held.width, held.height)) continue;
        } else if (kind == "pixels") {
            words >> held.width >> held.height;
        } else {
            continue;
        }
        list.push_back(held);
    }
    std::sort(list.begin(), list.end(),
              [](const Held& a, const Held& b) { return long(a.width) * a.height > long(b.width) * b.height; });

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (!renderer) {
        std::printf("no software renderer: %s\n", SDL_GetError());
        return 1;
    }
    std::vector<SDL_Texture*> textures;
    for (const Held& held : list) {
        SDL_Texture* texture = nullptr;
        if (!held.path.empty()) {
            SDL_Surface* surface = IMG_Load(held.path.c_str());
            if (surface) texture = SDL_CreateTextureFromSurface(renderer, surface);
            SDL_FreeSurface(surface);
        } else if (held.width > 0 && held.height > 0) {
            std::vector<Uint8> pixels(std::size_t(held.width) * std::size_t(held.height) * 4, 0);
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, held.width,
                                        held.height);
            if (texture) SDL_UpdateTexture(texture, nullptr, pixels.data(), held.width * 4);
        }
        if (texture) textures.push_back(texture);
    }
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    std::printf("peak %ld\n", peakResidentKb());
    for (SDL_Texture* texture : textures) SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    return 0;
}

int window()
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Window* win = SDL_CreateWindow("Critter Pop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
                                 : nullptr;
    if (win && !renderer) renderer = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "bare: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--hold") return hold(argv[2]);
    if (argc == 2 && std::string(argv[1]) == "--window") return window();
    std::fprintf(stderr, "usage: bare --hold LIST | bare --window\n");
    return 2;
}
