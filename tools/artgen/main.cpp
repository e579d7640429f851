// quorvel-artgen: writes the shop items' pictures (boards, puck sets, strikers) from their tables
// of looks, checks that the committed pictures are what the tables make, and draws them all on one
// sheet with the game's own SVG renderer for looking at.
//
//   quorvel-artgen write DIR       write every picture under DIR (the resources folder)
//   quorvel-artgen check DIR       exit 1, naming each picture under DIR that differs or is missing
//   quorvel-artgen sheet DIR PNG [boards|pucks|strikers]
//                                  draw every picture found under DIR (or of one kind, larger)
//                                  on one PNG
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/artgen/item_art.h"

namespace fs = std::filesystem;
using quorvel::artgen::allPictures;
using quorvel::artgen::ArtFile;

namespace {

// Binary mode keeps the bytes as they are on disk, so check() can compare them exactly. False
// means the file could not be opened, and `out` is then left alone.
bool readFile(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Stops at the first picture that fails; those written before it stay on disk.
int write(const fs::path& dir) {
    for (const ArtFile& f : allPictures()) {
        const fs::path p = dir / f.path;
        std::error_code ec;
        // The error code form does not throw. The code isn't looked at, because a folder that
        // could not be made lets the open below fail, and that is reported.
        fs::create_directories(p.parent_path(), ec);
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << f.text;
        out.close();
        // Tested after close(), since buffered text may reach the disk only then and a full disk
        // would show up that late.
        if (!out) {
            std::fprintf(stderr, "quorvel-artgen: could not write %s\n", p.c_str());
            return 1;
        }
    }
    std::printf("wrote %zu pictures under %s\n", allPictures().size(), dir.c_str());
    return 0;
}

// Goes through the whole list instead of stopping, so one run names each picture to rewrite. Files
// under `dir` that the tables do not make are not looked at.
int check(const fs::path& dir) {
    int bad = 0;
    for (const ArtFile& f : allPictures()) {
        std::string have;
        if (!readFile(dir / f.path, have)) {
            std::fprintf(stderr, "missing: %s\n", f.path.c_str());
            ++bad;
        } else if (have != f.text) {
            std::fprintf(stderr, "differs: %s\n", f.path.c_str());
            ++bad;
        }
    }
    if (bad)
        std::fprintf(stderr,
                     "quorvel-artgen: %d picture(s) are not what the tables make; run "
                     "quorvel-artgen write resources\n",
                     bad);
    return bad ? 1 : 0;
}

// Renders one SVG file at `size` pixels square and blits it at (x, y); false if it cannot.
bool place(SDL_Surface* sheet, const fs::path& file, int x, int y, int size) {
    std::string text;
    if (!readFile(file, text)) return false;
    // The stream reads straight from `text` without a copy, so `text` has to outlive it. An empty
    // file gives no stream, and place() then returns false.
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SDL_Surface* pic = rw ? IMG_LoadSizedSVG_RW(rw, size, size) : nullptr;
    // The SVG loader leaves the stream open, so it is closed here whether or not the loading
    // worked.
    if (rw) SDL_RWclose(rw);
    if (!pic) return false;
    SDL_Rect to{x, y, pic->w, pic->h};
    SDL_BlitSurface(pic, nullptr, sheet, &to);
    SDL_FreeSurface(pic);
    return true;
}

// Takes the list of paths from the tables but the pixels from the files under `dir`, so it shows
// what is on disk, even where that differs from the tables.
int sheet(const fs::path& dir, const std::string& png, const std::string& only) {
    const std::vector<ArtFile> all = allPictures();
    std::vector<std::string> boards, pucks, strikers;
    // rfind() at position 0 is a starts-with test. `kind` is both a folder name and the word given
    // on the command line, so the two must stay the same.
    auto wanted = [&](const std::string& path, const std::string& kind) {
        return path.rfind("art/" + kind + "/", 0) == 0 && (only.empty() || only == kind);
    };
    for (const ArtFile& f : all) {
        if (wanted(f.path, "boards")) boards.push_back(f.path);
        if (wanted(f.path, "pucks")) pucks.push_back(f.path);
        if (wanted(f.path, "strikers")) strikers.push_back(f.path);
    }
    const int zoom = only.empty() ? 1 : 2;
    const int kCols = only == "boards" ? 3 : 6, kBoard = 240 * zoom, kPiece = 72 * zoom,
              kStriker = 120 * zoom, kGap = 10;
    // Rounds up to whole rows: 7 boards in 6 columns give (7 + 5) / 6 = 2.
    const int boardRows = (static_cast<int>(boards.size()) + kCols - 1) / kCols;
    // Counts on puckPictures() giving the three files of a set one after another.
    const int sets = static_cast<int>(pucks.size()) / 3;
    const int setRows = (sets + kCols - 1) / kCols;
    const int strikerRows = (static_cast<int>(strikers.size()) + kCols - 1) / kCols;
    const int cell = kBoard + kGap;
    const int width = kCols * cell + kGap;
    // Has to agree with the steps of `y` below: one gap at the top, one after the boards and one
    // after the sets.
    const int height = kGap + boardRows * cell + setRows * (kPiece * 2 + kGap) +
                       strikerRows * (kStriker + kGap) + 2 * kGap;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return 1;
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0x0F, 0x3B, 0x3A, 0xFF));
    int missing = 0;
    int y = kGap;
    for (std::size_t i = 0; i < boards.size(); ++i)
        missing += !place(s, dir / boards[i], kGap + static_cast<int>(i % kCols) * cell,
                          y + static_cast<int>(i / kCols) * cell, kBoard);
    y += boardRows * cell + kGap;
    for (int i = 0; i < sets; ++i) {
        // Each set fills a cell as wide as a board. At zoom 1 the 8 px margin and three 72 px
        // pieces take 224 of 240 px, and the small row ends at 72 + 8 + 48 = 128 of 144 px.
        const int x = kGap + (i % kCols) * cell, top = y + (i / kCols) * (kPiece * 2 + kGap);
        SDL_Rect light{x, top, kBoard, kPiece * 2};
        SDL_FillRect(s, &light, SDL_MapRGBA(s->format, 0xE9, 0xC9, 0x8F, 0xFF));
        const auto k = static_cast<std::size_t>(i) * 3;
        missing += !place(s, dir / pucks[k], x + 8, top + 4, kPiece);                   // black
        missing += !place(s, dir / pucks[k + 1], x + 8 + kPiece, top + 4, kPiece);      // white
        missing += !place(s, dir / pucks[k + 2], x + 8 + 2 * kPiece, top + 4, kPiece);  // queen
        // and the three side by side at a smaller size, as the shop's preview shows them
        for (int j = 0; j < 3; ++j)
            missing += !place(s, dir / pucks[k + static_cast<std::size_t>(j)],
                              x + 8 + j * kPiece * 2 / 3, top + kPiece + 8, kPiece * 2 / 3);
    }
    y += setRows * (kPiece * 2 + kGap) + kGap;
    // Strikers share the boards' column width and are centred in it: (240 - 120) / 2 = 60 px in at
    // zoom 1.
    for (std::size_t i = 0; i < strikers.size(); ++i)
        missing += !place(s, dir / strikers[i],
                          kGap + static_cast<int>(i % kCols) * cell + (kBoard - kStriker) / 2,
                          y + static_cast<int>(i / kCols) * (kStriker + kGap), kStriker);
    // Saved even when some pictures could not be drawn, so the sheet still shows the others; the
    // return value tells of the failure.
    const int rc = IMG_SavePNG(s, png.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        std::fprintf(stderr, "quorvel-artgen: could not write %s\n", png.c_str());
        return 1;
    }
    if (missing)
        std::fprintf(stderr, "quorvel-artgen: %d picture(s) could not be drawn\n", missing);
    return missing ? 1 : 0;
}

// Returns 2, so a script can tell a wrong command line from the 1 of a failed run.
int usage() {
    std::fprintf(
        stderr,
        "usage: quorvel-artgen write DIR | check DIR | sheet DIR PNG [boards|pucks|strikers]\n"
        "  DIR is a resources folder (the pictures go under DIR/art/)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "write") return write(args[1]);
    if (args.size() == 2 && args[0] == "check") return check(args[1]);
    // An empty kind means all three, at the smaller zoom.
    if (args.size() == 3 && args[0] == "sheet") return sheet(args[1], args[2], "");
    if (args.size() == 4 && args[0] == "sheet" &&
        (args[3] == "boards" || args[3] == "pucks" || args[3] == "strikers"))
        return sheet(args[1], args[2], args[3]);
    return usage();
}
