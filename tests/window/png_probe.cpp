// Prints the colour of one pixel of a PNG as "r g b" (0 to 255), for the real-window test.
//   png_probe <file.png> <x> <y>     exit 2 when the file cannot be read or the pixel is outside
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: png_probe <file.png> <x> <y>\n");
        return 2;
    }
    SDL_Surface* loaded = IMG_Load(argv[1]);
    if (!loaded) {
        std::fprintf(stderr, "png_probe: cannot read %s: %s\n", argv[1], IMG_GetError());
        return 2;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return 2;
    const int x = std::atoi(argv[2]);
    const int y = std::atoi(argv[3]);
    if (x < 0 || y < 0 || x >= rgba->w || y >= rgba->h) {
        std::fprintf(stderr, "png_probe: (%d, %d) is outside the %dx%d picture\n", x, y, rgba->w,
                     rgba->h);
        SDL_FreeSurface(rgba);
        return 2;
    }
    const auto* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
    std::printf("%d %d %d\n", p[0], p[1], p[2]);
    SDL_FreeSurface(rgba);
    return 0;
}
