// quorvel-icongen: the home-screen icons of the web app, drawn from the game's own art as the game
// draws SVG (SDL2_image): the board on the backdrop's teal, the queen on its centre and a striker
// on the near baseline. Built for node with the browser build's libraries and run at build time.
//
//   quorvel-icongen <art-dir> <out.png> <size> <board share of the side>
//
// A maskable icon keeps the board inside the middle circle a launcher may cut it to (a share of
// about 0.58); the plain icon fills more of its square.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

SDL_Surface* loadSvg(const std::string& path, int size) {
    SDL_RWops* in = SDL_RWFromFile(path.c_str(), "rb");
    if (!in) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(in, size, size);
    SDL_RWclose(in);
    if (!s) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    return rgba;
}

// `piece` onto `canvas` with its centre at (cx, cy), alpha-blended.
bool place(SDL_Surface* canvas, SDL_Surface* piece, int cx, int cy) {
    if (!piece) return false;
    SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_BLEND);
    SDL_Rect at{cx - piece->w / 2, cy - piece->h / 2, piece->w, piece->h};
    const bool ok = SDL_BlitSurface(piece, nullptr, canvas, &at) == 0;
    SDL_FreeSurface(piece);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: quorvel-icongen <art-dir> <out.png> <size> <board share>\n";
        return 2;
    }
    const std::string art = argv[1];
    const std::string out = argv[2];
    const int size = std::atoi(argv[3]);
    const double share = std::atof(argv[4]);
    if (size < 16 || size > 4096 || !(share > 0.1 && share <= 1.0)) {
        std::cerr << "quorvel-icongen: size 16..4096 and a share in (0.1, 1] please\n";
        return 2;
    }
    SDL_Surface* canvas =
        SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!canvas) return 1;
    // The backdrop behind the board (ART.md): deep teal.
    SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 0x0F, 0x3B, 0x3A, 0xFF));
    const int board = static_cast<int>(std::lround(size * share));
    const int c = size / 2;
    bool ok = place(canvas, loadSvg(art + "/boards/board_1.svg", board), c, c);
    // Pieces at about the board's own scale, a little larger so they read on a small icon.
    ok = ok && place(canvas, loadSvg(art + "/pucks/queen_1.svg", board * 9 / 50), c, c);
    ok = ok && place(canvas, loadSvg(art + "/strikers/striker_1.svg", board * 11 / 50), c,
                     c + board * 31 / 100);
    if (!ok) {
        std::cerr << "quorvel-icongen: the art under " << art
                  << " could not be drawn: " << SDL_GetError() << "\n";
        return 1;
    }
    if (IMG_SavePNG(canvas, out.c_str()) != 0) {
        std::cerr << "quorvel-icongen: cannot write " << out << ": " << IMG_GetError() << "\n";
        return 1;
    }
    SDL_FreeSurface(canvas);
    return 0;
}
