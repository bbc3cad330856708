// Preloaded into a program by bench/launch: every SDL_RenderPresent first writes a line "<ns> <r> <g> <b>" to the
// file descriptor named by CRITTERPOP_PROBE_FD: the monotonic clock in nanoseconds and the colour of the frame's
// top-left pixel, read just before it is shown. The program itself is not changed.
#include <SDL.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer)
{
    using Present = void (*)(SDL_Renderer*);
    static const Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    static const int fd = [] {
        const char* text = std::getenv("CRITTERPOP_PROBE_FD");
        return text ? std::atoi(text) : -1;
    }();
    if (fd >= 0) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        Uint8 px[4] = {0, 0, 0, 0};
        const SDL_Rect corner{0, 0, 1, 1};
        SDL_RenderReadPixels(renderer, &corner, SDL_PIXELFORMAT_RGBA32, px, 4);
        char line[96];
        const int n = std::snprintf(line, sizeof(line), "%lld %d %d %d\n",
                                    static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, px[0], px[1], px[2]);
        if (n > 0 && write(fd, line, static_cast<std::size_t>(n)) < 0) {
            // Nobody listens any more; the program goes on as it would without the probe.
        }
    }
    if (real) real(renderer);
}
