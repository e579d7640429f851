/*
 * Draws a layout by computing a colour for each sample point instead of painting shapes in turn.
 * writeBoardPreview turns each pixel into nine board positions, shade finds the colour at each,
 * and their average is stored and saved as a PNG. shade starts from boardAt, which knows only the
 * empty board, and lays shadows and then pucks over it. Sizes on the board come mostly from
 * BoardGeometry, so the picture follows the game's measures.
 */
#include "tools/levelgen/board_preview.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/levels/board_geometry.h"

namespace quorvel::levelgen {
namespace {

// Channels run from 0 to 1 as floats, so blending and averaging lose nothing until the final
// rounding.
struct Rgb {
    float r, g, b;
};

// Takes 0xRRGGBB: 0x6B3E1F has red 0x6B, which is 107 / 255 or about 0.42.
Rgb hex(std::uint32_t v) {
    return {static_cast<float>((v >> 16) & 255) / 255.0f,
            static_cast<float>((v >> 8) & 255) / 255.0f, static_cast<float>(v & 255) / 255.0f};
}

// Clamping t keeps the result between the two colours.
Rgb mix(Rgb a, Rgb b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

using G = BoardGeometry;
constexpr float kFrame = 0.40f;  // frame width outside the playing surface
constexpr float kView = G::BOARD_HALF_SIDE + kFrame + 0.15f;  // half the picture, world units
constexpr float kLine = 0.018f;                               // half width of printed lines

// Colour of the board at a world point, before any piece is drawn on it.
Rgb boardAt(float x, float z) {
    const float S = G::BOARD_HALF_SIDE;
    // The larger of the two distances is constant along a square, which gives the board and its
    // frame square outlines. Points beyond the frame and then on it return early.
    const float edge = std::max(std::fabs(x), std::fabs(z));
    if (edge > S + kFrame) return hex(0x0F3B3A);
    if (edge > S) return mix(hex(0x6B3E1F), hex(0x4A2912), (edge - S) / kFrame);
    // The side times 1.4142 is the distance to a corner, so the wood darkens from the centre to
    // full tone there.
    Rgb c = mix(hex(0xE9C98F), hex(0xD9AE6C), std::hypot(x, z) / (S * 1.4142f));
    const Rgb ink = hex(0x3B2414);
    // Baseline strips: two lines a striker's radius either side of each baseline, closed by
    // circles at the ends.
    for (const float bz : {-G::BASELINE_Z, G::BASELINE_Z}) {
        const float L = G::BASELINE_HALF_LENGTH;
        const float R = G::STRIKER_RADIUS;
        if (std::fabs(x) <= L && (std::fabs(std::fabs(z - bz) - R) < kLine)) c = ink;
        for (const float ex : {-L, L})
            if (std::fabs(std::hypot(x - ex, z - bz) - R) < kLine) c = ink;
    }
    if (std::fabs(std::hypot(x, z) - 0.55f) < kLine) c = ink;  // centre circle
    // Pockets come last so that they cover any printed line beneath them; a thin darker rim of
    // 0.025 surrounds each.
    for (const float px : {-G::POCKET_CENTRE, G::POCKET_CENTRE}) {
        for (const float pz : {-G::POCKET_CENTRE, G::POCKET_CENTRE}) {
            const float d = std::hypot(x - px, z - pz);
            if (d < G::POCKET_RADIUS)
                c = hex(0x1A0F08);
            else if (d < G::POCKET_RADIUS + 0.025f)
                c = hex(0x0A0604);
        }
    }
    return c;
}

struct PieceLook {
    Rgb body, ring;
};

PieceLook lookOf(PreviewPuck kind) {
    switch (kind) {
        case PreviewPuck::Black:
            return {hex(0x1E1E1E), hex(0x5A5A5A)};
        case PreviewPuck::White:
            return {hex(0xF4EFE3), hex(0xC9BFA8)};
        default:
            return {hex(0xC0392B), hex(0xF1C40F)};
    }
}

// Later layers replace earlier ones, so where pucks overlap the last in the list shows on top.
Rgb shade(const std::vector<PreviewPiece>& pieces, float x, float z) {
    Rgb c = boardAt(x, z);
    const float r = G::PUCK_RADIUS;
    // Soft shadows first, so no shadow falls on a neighbouring puck.
    for (const PreviewPiece& p : pieces) {
        const float d = std::hypot(x - (p.x + 0.02f), z - (p.z - 0.025f));
        // The blend runs from 0.45 at the shadow's centre to 0.1 at its edge, 1.08 radii out.
        if (d < r * 1.08f) c = mix(c, hex(0x000000), 0.35f * (1.0f - d / (r * 1.08f)) + 0.1f);
    }
    for (const PreviewPiece& p : pieces) {
        const float d = std::hypot(x - p.x, z - p.z);
        if (d >= r) continue;
        const PieceLook look = lookOf(p.kind);
        // The ring covers 0.55 to 0.69 of the radius.
        if (std::fabs(d - 0.62f * r) < 0.07f * r)
            c = look.ring;
        else
            c = mix(look.body, hex(0x000000), d > 0.88f * r ? 0.25f : 0.0f);  // bevel
    }
    return c;
}

}  // namespace

// An out-of-range size is clamped, not refused: 10 gives a 64-pixel picture. The surface is freed
// whether or not saving works, and error is written only on failure.
bool writeBoardPreview(const std::vector<PreviewPiece>& pieces, int size, const std::string& path,
                       std::string& error) {
    size = std::clamp(size, 64, 4096);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    constexpr int kSub = 3;  // 3 x 3 samples per pixel smooth the disc edges
    const float worldPerPixel = 2.0f * kView / static_cast<float>(size);
    auto* base = static_cast<std::uint8_t*>(surface->pixels);
    for (int py = 0; py < size; ++py) {
        // Rows are found through pitch, in bytes, because SDL may pad them beyond size * 4.
        auto* row = reinterpret_cast<std::uint32_t*>(base + py * surface->pitch);
        for (int px = 0; px < size; ++px) {
            Rgb sum{0, 0, 0};
            for (int sy = 0; sy < kSub; ++sy) {
                for (int sx = 0; sx < kSub; ++sx) {
                    // Samples sit at 1/6, 1/2 and 5/6 of the pixel, evenly spread around its
                    // centre.
                    const float x =
                        -kView + (static_cast<float>(px) + (sx + 0.5f) / kSub) * worldPerPixel;
                    // Screen rows grow downwards, board z upwards: player 1 sits at the bottom.
                    const float z =
                        kView - (static_cast<float>(py) + (sy + 0.5f) / kSub) * worldPerPixel;
                    const Rgb s = shade(pieces, x, z);
                    sum.r += s.r;
                    sum.g += s.g;
                    sum.b += s.b;
                }
            }
            constexpr float n = kSub * kSub;
            row[px] =
                SDL_MapRGBA(surface->format, static_cast<Uint8>(std::lround(sum.r / n * 255.0f)),
                            static_cast<Uint8>(std::lround(sum.g / n * 255.0f)),
                            static_cast<Uint8>(std::lround(sum.b / n * 255.0f)), 255);
        }
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) error = IMG_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace quorvel::levelgen
