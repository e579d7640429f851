// The puck sets: a black, a white and a queen picture each, printed with the same pattern in each
// piece's own ink. The first tier keeps the classic ebony, ivory and red with different printed
// rings; the second adds metal inlays (gold, silver) and finer patterns. A black puck always
// stays dark and a white one light, and the queen red, so the pieces are told apart at a glance.
#include <array>
#include <cstddef>

#include "tools/artgen/disc.h"
#include "tools/artgen/item_art.h"
#include "tools/artgen/svg.h"

namespace quorvel::artgen {
namespace {

// The order has no meaning here, as marks() picks by name. A new value needs its own case there,
// since the switch has no default and a pattern without a case prints nothing.
enum class Pattern {
    Rings,
    Dots,
    Star,
    Square,
    Petals,
    Spokes,
    GoldBand,
    Flower,
    Pearl,
    Rope,
    Gem,
    Royal
};

struct Piece {
    Body body;
    const char* ink;     // the printed pattern
    const char* accent;  // metal inlays of the richer sets
};

// A set's place in kSets gives its file number, so moving or inserting a set changes which picture
// the later numbers stand for.
struct PuckSet {
    Pattern pattern;
    // puckPictures() names the files by this position, so the order has to match its `kinds`.
    std::array<Piece, 3> pieces;  // black, white, queen
};

constexpr Body kEbony{"#4A4A4A", "#1E1E1E", "#0A0A0A"};
constexpr Body kIvory{"#FFFFFF", "#F4EFE3", "#C9BFA8"};
constexpr Body kRed{"#E0604F", "#C0392B", "#7E2018"};
// The classic pieces repeat the ink as the accent. The six patterns they are used with, Rings to
// Spokes, read only the ink and the body's tones.
constexpr Piece kBlack{kEbony, "#5A5A5A", "#5A5A5A"};
constexpr Piece kWhite{kIvory, "#C9BFA8", "#C9BFA8"};
constexpr Piece kQueen{kRed, "#F1C40F", "#F1C40F"};
// The metal variants keep the body and change the accent. The ivory ones also take a darker ink
// than kWhite.
constexpr Piece kBlackGold{kEbony, "#5A5A5A", "#E0B43A"};
constexpr Piece kWhiteGold{kIvory, "#B8AC92", "#C39A1E"};
constexpr Piece kQueenGold{kRed, "#F1C40F", "#F7D354"};
constexpr Piece kBlackSilver{kEbony, "#5A5A5A", "#C8CED6"};
constexpr Piece kWhiteSilver{kIvory, "#B8AC92", "#8894A3"};

const PuckSet kSets[] = {
    // ---- tier 1: classic pieces, printed rings ----
    {Pattern::Rings, {kBlack, kWhite, kQueen}},
    {Pattern::Dots, {kBlack, kWhite, kQueen}},
    {Pattern::Star, {kBlack, kWhite, kQueen}},
    {Pattern::Square, {kBlack, kWhite, kQueen}},
    {Pattern::Petals, {kBlack, kWhite, kQueen}},
    {Pattern::Spokes, {kBlack, kWhite, kQueen}},
    // ---- tier 2: metal inlays ----
    {Pattern::GoldBand, {kBlackGold, kWhiteGold, kQueenGold}},
    {Pattern::Flower, {kBlackSilver, kWhiteSilver, kQueenGold}},
    {Pattern::Pearl,
     {Piece{{"#4A5878", "#1C2438", "#0A0E18"}, "#8FA6C8", "#D0DAEA"},
      Piece{{"#FFFFFF", "#EEF1F4", "#B8C2CE"}, "#8E9CB0", "#7F8FA6"},
      Piece{{"#E0607A", "#B8284A", "#6E1028"}, "#F1C40F", "#F7D354"}}},
    {Pattern::Rope, {kBlackGold, kWhiteGold, kQueenGold}},
    {Pattern::Gem,
     {Piece{kEbony, "#5AA9E6", "#E0B43A"}, Piece{kIvory, "#2E9A62", "#C39A1E"},
      Piece{kRed, "#FFF3C4", "#F7D354"}}},
    {Pattern::Royal, {kBlackGold, kWhiteGold, kQueenGold}},
};

// A gem seen from above: an octagon with a lighter table and facet lines.
std::string gem(const Piece& p, double r) {
    std::string outer, table, facets;
    for (int i = 0; i < 8; ++i) {
        // Starting half a step round, at 22.5 degrees, puts flat sides at the top, bottom, left
        // and right. With r = 17 the first corner is at about (65.7, 56.5), and its facet line
        // starts on the table, 0.55 of the way out, at about (58.6, 53.6).
        const double a = 22.5 + 45.0 * i;
        outer += (i ? " " : "") + at(50, 50, r, a);
        table += (i ? " " : "") + at(50, 50, r * 0.55, a);
        facets += cat("<line x1=\"", num(50 + r * 0.55 * cosd(a)), "\" y1=\"",
                      num(50 + r * 0.55 * sind(a)), "\" x2=\"", num(50 + r * cosd(a)), "\" y2=\"",
                      num(50 + r * sind(a)), "\"/>\n");
    }
    return polygon(outer, p.ink, cat(" stroke=\"", p.accent, "\" stroke-width=\"2\""))  //
           + polygon(table, "#FFFFFF", " fill-opacity=\"0.35\"")                        //
           + cat("<g stroke=\"#FFFFFF\" stroke-opacity=\"0.45\" stroke-width=\"1\">\n", facets,
                 "</g>\n");
}

// Returns the print for one piece in page units, centred on (50, 50). Later shapes cover earlier
// ones, and several patterns use that: a dot in b.base over a larger inked dot looks like a hole
// down to the body.
std::string marks(Pattern pattern, const Piece& p) {
    const Body& b = p.body;
    std::string s;
    switch (pattern) {
        case Pattern::Rings:
            return ring(30, p.ink, 4) + ring(22, b.dark, 1.5, 0.5) + ring(12, p.ink, 2);
        case Pattern::Dots:
            s = ring(32, p.ink, 2.5);
            for (int i = 0; i < 8; ++i)
                s += dot(50 + 20 * cosd(45.0 * i), 50 + 20 * sind(45.0 * i), 5, p.ink);
            return s + dot(50, 50, 9, p.ink) + dot(50, 50, 5, b.base);
        case Pattern::Star:
            return ring(34, p.ink, 2) + ring(28, p.ink, 2) +
                   polygon(starPoints(50, 50, 6, 20, 8), p.ink);
        // The 28 px square is centred on 50 (36 + 14) and stood on its corner. Without the
        // rounding its corners would reach 14 * 1.414 = 19.8 px from the centre, well inside the
        // ring at 34.
        case Pattern::Square:
            return ring(34, p.ink, 2) +
                   cat("<rect x=\"36\" y=\"36\" width=\"28\" height=\"28\" rx=\"4\" fill=\"none\" "
                       "stroke=\"",
                       p.ink, "\" stroke-width=\"3.5\" transform=\"rotate(45 50 50)\"/>\n") +
                   ring(9, b.dark, 1.5, 0.6) + dot(50, 50, 5, p.ink);
        // Each ellipse runs through the centre and makes two opposite petals, so four of them at
        // 45 degree steps make eight.
        case Pattern::Petals:
            s = ring(34, p.ink, 2);
            for (int i = 0; i < 4; ++i)
                s += cat("<ellipse cx=\"50\" cy=\"50\" rx=\"5.5\" ry=\"22\" fill=\"", p.ink,
                         "\" fill-opacity=\"0.85\" transform=\"rotate(", 45 * i, " 50 50)\"/>\n");
            return s + dot(50, 50, 7, b.base) + dot(50, 50, 4, p.ink);
        case Pattern::Spokes:
            // The group opened here carries the stroke for the twelve lines. It is closed after
            // the loop, before the centre dot.
            s = ring(33, p.ink, 3) +
                cat("<g stroke=\"", p.ink, "\" stroke-width=\"3.5\" stroke-linecap=\"round\">\n");
            for (int i = 0; i < 12; ++i)
                s += cat("<line x1=\"", num(50 + 17 * cosd(30.0 * i)), "\" y1=\"",
                         num(50 + 17 * sind(30.0 * i)), "\" x2=\"", num(50 + 27 * cosd(30.0 * i)),
                         "\" y2=\"", num(50 + 27 * sind(30.0 * i)), "\"/>\n");
            return s + "</g>\n" + dot(50, 50, 6, p.ink);
        case Pattern::GoldBand:
            return ring(31, p.accent, 6) + ring(23, p.accent, 1.5, 0.7) +
                   ring(36.5, b.dark, 1, 0.6) + dot(50, 50, 8, p.accent) + dot(50, 50, 4, b.base);
        // Here an ellipse lies on one side of the centre only, from 7 to 27 px out, so eight turns
        // are needed for eight petals. The centre dot of radius 7 meets their inner ends.
        case Pattern::Flower:
            s = ring(35, p.accent, 2.5);
            for (int i = 0; i < 8; ++i)
                s += cat("<ellipse cx=\"50\" cy=\"33\" rx=\"5\" ry=\"10\" fill=\"", p.accent,
                         "\" transform=\"rotate(", 45 * i, " 50 50)\"/>\n");
            return s + dot(50, 50, 7, p.ink) + dot(50, 50, 3.5, p.accent);
        case Pattern::Pearl:
            s = ring(33, p.accent, 3) + polygon(starPoints(50, 50, 6, 20, 9), p.accent);
            for (int i = 0; i < 6; ++i)
                s += dot(50 + 25 * cosd(-60.0 + 60.0 * i), 50 + 25 * sind(-60.0 + 60.0 * i), 2.8,
                         p.ink);
            return s + dot(50, 50, 4, b.base);
        // The dashes turn the wide middle band into strands. Its length is 2 * pi * 31.5, about
        // 197.9, and 4 + 2.6 goes into that almost exactly 30 times, so no seam shows. Another
        // radius needs other dash lengths.
        case Pattern::Rope:
            return ring(36, p.accent, 1.5) +
                   ring(31.5, p.accent, 5, 1.0, " stroke-dasharray=\"4 2.6\"") +
                   ring(26, p.accent, 1.5) + polygon(starPoints(50, 50, 4, 15, 5), p.ink) +
                   dot(50, 50, 3.5, p.accent);
        case Pattern::Gem:
            return ring(32, p.accent, 4) + ring(36.5, p.accent, 1, 0.7) + gem(p, 17);
        // SVG applies the last transform first: each leaf is leaned 35 degrees about its own
        // centre (50, 19), then carried round the disc. The other order would give another wreath.
        // The 11.25 is half of the 22.5 degree step, so no leaf sits straight at the top.
        case Pattern::Royal:
            s = ring(39.5, p.accent, 3) + ring(23, p.accent, 1.5);
            for (int i = 0; i < 16; ++i)
                s += cat("<ellipse cx=\"50\" cy=\"19\" rx=\"2.6\" ry=\"5.5\" fill=\"", p.accent,
                         "\" transform=\"rotate(", num(22.5 * i + 11.25),
                         " 50 50) rotate(35 50 19)\"/>\n");
            return s + polygon(starPoints(50, 50, 5, 14, 6), p.accent) + dot(50, 50, 3.5, b.base);
    }
    return s;
}

}  // namespace

// Gives the files set by set as black, white, queen. The sheet command in main.cpp relies on this
// grouping.
std::vector<ArtFile> puckPictures() {
    std::vector<ArtFile> out;
    const char* kinds[] = {"black", "white", "queen"};
    for (std::size_t i = 0; i < std::size(kSets); ++i)
        for (std::size_t k = 0; k < 3; ++k) {
            const Piece& p = kSets[i].pieces[k];
            std::string m = marks(kSets[i].pattern, p);
            // The queen is as big as the red spot it starts on and comes back to: a cream edge
            // keeps it a piece, not part of the board's print.
            if (k == 2) m += ring(41.5, "#FBF3E4", 3);
            // The first set's queen (i = 0, k = 2) becomes art/pucks/queen_1.svg. The defs are
            // empty because the puck patterns use flat colours and need no gradients of their own.
            out.push_back(
                {cat("art/pucks/", kinds[k], "_", i + 1, ".svg"), discSvg(p.body, "", m)});
        }
    return out;
}

}  // namespace quorvel::artgen
