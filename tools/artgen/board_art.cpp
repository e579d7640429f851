// The board pictures. Every board has the same printed geometry (the game's physics and striker
// lines are measured on it: a 1000 px page, an 880 px playing surface from 60 to 940, pockets
// centred 26.5 px in from the surface's corners); boards differ in their woods, inks and
// ornaments. The first tier is plain wood in different tones; the second adds inlays, filled
// baselines, metal pocket rings and studs, the last board most of all.
#include <array>
#include <cstddef>

#include "tools/artgen/item_art.h"
#include "tools/artgen/svg.h"

namespace quorvel::artgen {
namespace {

// Ornaments of the richer boards; an empty colour leaves the ornament out.
struct Ornaments {
    const char* inlay = "";       // a stripe inlaid round the frame
    bool marquetry = false;       // the stripe laid in blocks
    const char* inlay2 = "";      // a second, thinner stripe inside the first
    const char* studs = "";       // round studs on the frame's corners, diamonds mid-side
    const char* band = "";        // the baseline strips filled between their two lines
    const char* ring = "";        // the centre circle's band filled
    const char* pocketRing = "";  // a metal ring round each pocket
    const char* rays = "";        // a sunburst of short rays round the centre circle
    const char* halo = "";        // a dotted circle round the centre circle
};

struct BoardLook {
    std::array<const char*, 3> frame;    // diagonal gradient of the wooden frame
    const char* frameLine;               // the frame's bevel highlight and the pockets' sheen
    const char* edge;                    // the dark lip between frame and surface
    std::array<const char*, 2> surface;  // radial, light centre
    const char* grain;
    const char* line;                 // printed lines
    const char* pocketRim;            // the dark ring round each pocket, and its gradient's edge
    std::array<const char*, 2> rose;  // the centre rosette's radial gradient
    const char* star;                 // the rosette's inner star
    const char* dot;                  // the centre spot and the baselines' end circles
    Ornaments extra{};
};

// clang-format off
const BoardLook kBoards[] = {
    // ---- tier 1: plain woods ----
    // 0 classic maple in a teak frame: the board every player starts with
    {{"#7A4824", "#6B3E1F", "#4A2912"}, "#E0A86A", "#3A2010", {"#E9C98F", "#D9AE6C"}, "#B98A4E",
     "#3B2414", "#3A2212", {"#C0392B", "#8E2A20"}, "#F1C40F", "#C0392B"},
    // 1 walnut
    {{"#4A2C18", "#35200F", "#1F1208"}, "#B07A4A", "#140B05", {"#CFA36B", "#A87642"}, "#7E5228",
     "#2A170B", "#2A170B", {"#2A170B", "#4A2C18"}, "#E0B070", "#A8321F"},
    // 2 pale ash in a green frame
    {{"#3B6B50", "#24483A", "#132A20"}, "#9FC9AE", "#0C1A14", {"#F3E3BE", "#DDC690"}, "#C6AE78",
     "#1F3D2B", "#17211B", {"#2E8B57", "#1F5E3B"}, "#C0392B", "#2E8B57"},
    // 3 blond beech with blue inks
    {{"#C48A4A", "#A86E32", "#7E4E20"}, "#F6D29A", "#5A3516", {"#F4DDB0", "#E6C48A"}, "#C9A06A",
     "#2B1A0E", "#3A2212", {"#3A7BC8", "#1F4C80"}, "#F4EFE3", "#2F6FB5"},
    // 4 cherry
    {{"#9A4230", "#7A2C1E", "#4E170E"}, "#F0A080", "#2E0D07", {"#EDCB96", "#D9A966"}, "#B9804A",
     "#3A1A10", "#2E120A", {"#8E2447", "#561028"}, "#F1C40F", "#8E2447"},
    // 5 slate frame, teal inks
    {{"#5A606B", "#3A3F48", "#1C1F24"}, "#B8C2CE", "#111317", {"#EED6A8", "#D8B67E"}, "#BE9C68",
     "#1E2228", "#1B1E23", {"#1E9A94", "#11605C"}, "#E9C98F", "#1E8C8C"},
    // ---- tier 2: inlaid boards ----
    // 6 rosewood with a brass stripe and brass pocket rings
    {{"#7A2E2A", "#5C1E1E", "#361012"}, "#E8A890", "#1E0808", {"#EFD3A0", "#DDB57A"}, "#BE8E58",
     "#3B1A12", "#2A0E0C", {"#D9A520", "#8A6508"}, "#C0392B", "#B22222",
     {.inlay = "#D4AF37", .ring = "#C9A23A", .pocketRing = "#C9A23A"}},
    // 7 teak marquetry with red baselines
    {{"#A06E36", "#7C5226", "#553512"}, "#F2CC88", "#2E1C0A", {"#F0D6A4", "#E0BA7C"}, "#C4965C",
     "#33200E", "#2E1C0A", {"#2E8B57", "#1B5E38"}, "#F1C40F", "#B03A2E",
     {.inlay = "#EBCB8B", .marquetry = true, .band = "#B03A2E", .pocketRing = "#B8863B"}},
    // 8 ocean blue lacquer with pearl inlay and blue baselines
    {{"#2F6496", "#1C416A", "#0D2440"}, "#BFD8EE", "#081626", {"#F5E6C4", "#E4CB98"}, "#C8AE7C",
     "#14263D", "#0C1A2C", {"#3A8DEB", "#1B4F9C"}, "#F4EFE3", "#2F6FB5",
     {.inlay = "#E6EEF5", .band = "#2F6FB5", .ring = "#2F6FB5", .pocketRing = "#C8D2DC"}},
    // 9 jade lacquer with gold inlay, studs and green baselines
    {{"#237556", "#16513C", "#0A2E22"}, "#A8E0C4", "#05160F", {"#F6E7C6", "#E6CF9E"}, "#CDB486",
     "#12301F", "#0A1E14", {"#F5B700", "#B07D00"}, "#2E8B57", "#2E8B57",
     {.inlay = "#D4AF37", .studs = "#E6C14A", .band = "#2E8B57", .pocketRing = "#D4AF37",
     .halo = "#2E8B57"}},
    // 10 imperial red lacquer in gold: double inlay, studs, gold baselines and centre band
    {{"#B02A2E", "#82191E", "#4F0A0E"}, "#FFB0A0", "#2A0506", {"#F3DCA8", "#E2BF80"}, "#C89A5E",
     "#3A1208", "#2A0608", {"#C0392B", "#7E1A14"}, "#F5B700", "#C0392B",
     {.inlay = "#F5B700", .inlay2 = "#F5B700", .studs = "#F5B700", .band = "#D4A017",
     .ring = "#D4A017", .pocketRing = "#F5B700", .rays = "#B07D00"}},
    // 11 the champion's board: ebony and gold with every ornament
    {{"#3A302A", "#1E1815", "#0A0807"}, "#F5D27A", "#050403", {"#F7E6BA", "#E8C988"}, "#CFA968",
     "#2A1A0A", "#140C06", {"#F5B700", "#B07D00"}, "#C0392B", "#F5B700",
     {.inlay = "#F5B700", .marquetry = true, .inlay2 = "#F5B700", .studs = "#FFD24A",
     .band = "#8E1B1B", .ring = "#8E1B1B", .pocketRing = "#F5B700", .rays = "#B07D00",
     .halo = "#B07D00"}},
};
// clang-format on

// The parts every board shares, exactly as the first board was drawn by hand.
constexpr const char* kShadows =
    "<linearGradient id=\"shT\" x1=\"0%\" y1=\"0%\" x2=\"0%\" y2=\"100%\"><stop offset=\"0\" "
    "stop-color=\"#000\" stop-opacity=\"0.28\"/><stop offset=\"1\" stop-color=\"#000\" "
    "stop-opacity=\"0\"/></linearGradient>\n"
    "<linearGradient id=\"shB\" x1=\"0%\" y1=\"100%\" x2=\"0%\" y2=\"0%\"><stop offset=\"0\" "
    "stop-color=\"#000\" stop-opacity=\"0.28\"/><stop offset=\"1\" stop-color=\"#000\" "
    "stop-opacity=\"0\"/></linearGradient>\n"
    "<linearGradient id=\"shL\" x1=\"0%\" y1=\"0%\" x2=\"100%\" y2=\"0%\"><stop offset=\"0\" "
    "stop-color=\"#000\" stop-opacity=\"0.28\"/><stop offset=\"1\" stop-color=\"#000\" "
    "stop-opacity=\"0\"/></linearGradient>\n"
    "<linearGradient id=\"shR\" x1=\"100%\" y1=\"0%\" x2=\"0%\" y2=\"0%\"><stop offset=\"0\" "
    "stop-color=\"#000\" stop-opacity=\"0.28\"/><stop offset=\"1\" stop-color=\"#000\" "
    "stop-opacity=\"0\"/></linearGradient>\n";

constexpr const char* kGrain[] = {
    "M60 150 C300 138 520 162 700 146 S880 162 940 148\" fill=\"none\" stroke=\"%\" "
    "stroke-opacity=\"0.1\" stroke-width=\"6",
    "M60 270 C300 253 520 287 700 266 S880 287 940 268\" fill=\"none\" stroke=\"%\" "
    "stroke-opacity=\"0.08\" stroke-width=\"10",
    "M60 410 C300 388 520 432 700 406 S880 432 940 408\" fill=\"none\" stroke=\"%\" "
    "stroke-opacity=\"0.1\" stroke-width=\"6",
    "M60 560 C300 548 520 572 700 556 S880 572 940 558\" fill=\"none\" stroke=\"%\" "
    "stroke-opacity=\"0.08\" stroke-width=\"10",
    "M60 690 C300 673 520 707 700 686 S880 707 940 688\" fill=\"none\" stroke=\"%\" "
    "stroke-opacity=\"0.1\" stroke-width=\"6",
    "M60 830 C300 808 520 852 700 826 S880 852 940 828\" fill=\"none\" stroke=\"%\" "
    "stroke-opacity=\"0.08\" stroke-width=\"10",
};

constexpr const char* kLines =
    "<line x1=\"220\" y1=\"162\" x2=\"780\" y2=\"162\"/>\n"
    "<line x1=\"220\" y1=\"190\" x2=\"780\" y2=\"190\"/>\n"
    "<line x1=\"220\" y1=\"838\" x2=\"780\" y2=\"838\"/>\n"
    "<line x1=\"220\" y1=\"810\" x2=\"780\" y2=\"810\"/>\n"
    "<line x1=\"162\" y1=\"220\" x2=\"162\" y2=\"780\"/>\n"
    "<line x1=\"190\" y1=\"220\" x2=\"190\" y2=\"780\"/>\n"
    "<line x1=\"838\" y1=\"220\" x2=\"838\" y2=\"780\"/>\n"
    "<line x1=\"810\" y1=\"220\" x2=\"810\" y2=\"780\"/>\n"
    "<path d=\"M135 135 L360 360\"/>\n"
    "<path d=\"M135 169 L135 135 L169 135\" stroke-linejoin=\"round\"/>\n"
    "<path d=\"M311.9 360 A34 34 0 0 0 360 311.9\"/>\n"
    "<path d=\"M865 135 L640 360\"/>\n"
    "<path d=\"M865 169 L865 135 L831 135\" stroke-linejoin=\"round\"/>\n"
    "<path d=\"M688.1 360 A34 34 0 0 1 640 311.9\"/>\n"
    "<path d=\"M135 865 L360 640\"/>\n"
    "<path d=\"M135 831 L135 865 L169 865\" stroke-linejoin=\"round\"/>\n"
    "<path d=\"M311.9 640 A34 34 0 0 1 360 688.1\"/>\n"
    "<path d=\"M865 865 L640 640\"/>\n"
    "<path d=\"M865 831 L865 865 L831 865\" stroke-linejoin=\"round\"/>\n"
    "<path d=\"M688.1 640 A34 34 0 0 0 640 688.1\"/>\n"
    "<circle cx=\"500\" cy=\"500\" r=\"97\"/>\n"
    "<circle cx=\"500\" cy=\"500\" r=\"89\" stroke-width=\"2\"/>\n";

constexpr const char* kRose =
    "500,416 513.8,466.7 559.4,440.6 533.3,486.2 584,500 533.3,513.8 559.4,559.4 513.8,533.3 "
    "500,584 486.2,533.3 440.6,559.4 466.7,513.8 416,500 466.7,486.2 440.6,440.6 486.2,466.7";
constexpr const char* kStar =
    "522.2,446.4 521.2,478.8 553.6,477.8 530,500 553.6,522.2 521.2,521.2 522.2,553.6 500,530 "
    "477.8,553.6 478.8,521.2 446.4,522.2 470,500 446.4,477.8 478.8,478.8 477.8,446.4 500,470";

constexpr double kBaselineEnds[][2] = {{220, 176}, {780, 176}, {220, 824}, {780, 824},
                                       {176, 220}, {176, 780}, {824, 220}, {824, 780}};
constexpr double kPockets[][2] = {{86.5, 86.5}, {86.5, 913.5}, {913.5, 86.5}, {913.5, 913.5}};

bool has(const char* colour) {
    return colour && *colour;
}

std::string grain(const char* path, const char* colour) {
    std::string s = path;
    s.replace(s.find('%'), 1, colour);
    return cat("<path d=\"", s, "\"/>\n");
}

// Inlaid stripes, studs and diamonds on the frame (the frame is the 50 px round the board).
std::string frameOrnaments(const BoardLook& b) {
    std::string s;
    const char* stripe =
        "<rect x=\"24\" y=\"24\" width=\"952\" height=\"952\" rx=\"14\" fill=\"none\" ";
    if (has(b.extra.inlay) && b.extra.marquetry) {
        // blocks of the inlay's wood laid on a dark stripe
        s += cat(stripe, "stroke=\"#000\" stroke-opacity=\"0.45\" stroke-width=\"16\"/>\n");
        s += cat(stripe, "stroke=\"", b.extra.inlay,
                 "\" stroke-width=\"11\" stroke-dasharray=\"20 8\"/>\n");
    } else if (has(b.extra.inlay)) {
        s += cat(stripe, "stroke=\"", b.extra.inlay, "\" stroke-width=\"6\"/>\n");
    }
    if (has(b.extra.inlay2)) {
        s +=
            cat("<rect x=\"36\" y=\"36\" width=\"928\" height=\"928\" rx=\"8\" fill=\"none\" "
                "stroke=\"",
                b.extra.inlay2, "\" stroke-opacity=\"0.8\" stroke-width=\"2.5\"/>\n");
    }
    if (has(b.extra.studs)) {
        for (double c : {22.0, 978.0})
            for (double d : {22.0, 978.0})
                s += cat("<circle cx=\"", num(c), "\" cy=\"", num(d), "\" r=\"14\" fill=\"",
                         b.extra.studs,
                         "\" stroke=\"#000\" stroke-opacity=\"0.35\" stroke-width=\"2\"/>\n");
        // A diamond in the middle of each side, long along the side.
        const double mids[][4] = {
            {500, 25, 24, 17}, {500, 975, 24, 17}, {25, 500, 17, 24}, {975, 500, 17, 24}};
        for (const auto& m : mids) {
            const double x = m[0], y = m[1], w = m[2], h = m[3];
            s += cat("<polygon points=\"", num(x), ",", num(y - h), " ", num(x + w), ",", num(y),
                     " ", num(x), ",", num(y + h), " ", num(x - w), ",", num(y), "\" fill=\"",
                     b.extra.studs,
                     "\" stroke=\"#000\" stroke-opacity=\"0.35\" stroke-width=\"2\"/>\n");
        }
    }
    return s;
}

// Ornaments printed on the surface under the lines.
std::string surfaceOrnaments(const BoardLook& b) {
    std::string s;
    if (has(b.extra.rays)) {
        s += cat("<g stroke=\"", b.extra.rays,
                 "\" stroke-opacity=\"0.22\" stroke-width=\"3\" "
                 "stroke-linecap=\"round\">\n");
        for (int i = 0; i < 32; ++i) {
            const double a = 360.0 * i / 32 + 5.625;
            const double reach = i % 2 == 0 ? 150 : 132;
            s += cat("<line x1=\"", num(500 + 108 * cosd(a)), "\" y1=\"", num(500 + 108 * sind(a)),
                     "\" x2=\"", num(500 + reach * cosd(a)), "\" y2=\"", num(500 + reach * sind(a)),
                     "\"/>\n");
        }
        s += "</g>\n";
    }
    if (has(b.extra.band)) {
        s += cat("<g fill=\"", b.extra.band, "\" fill-opacity=\"0.85\">\n");
        s += "<rect x=\"220\" y=\"162\" width=\"560\" height=\"28\"/>\n"
             "<rect x=\"220\" y=\"810\" width=\"560\" height=\"28\"/>\n"
             "<rect x=\"162\" y=\"220\" width=\"28\" height=\"560\"/>\n"
             "<rect x=\"810\" y=\"220\" width=\"28\" height=\"560\"/>\n";
        s += "</g>\n";
    }
    if (has(b.extra.ring))
        s += cat("<circle cx=\"500\" cy=\"500\" r=\"93\" fill=\"none\" stroke=\"", b.extra.ring,
                 "\" stroke-opacity=\"0.85\" stroke-width=\"8\"/>\n");
    if (has(b.extra.halo))
        s += cat("<circle cx=\"500\" cy=\"500\" r=\"116\" fill=\"none\" stroke=\"", b.extra.halo,
                 "\" stroke-width=\"8\" stroke-linecap=\"round\" stroke-dasharray=\"0.1 17\"/>\n");
    return s;
}

std::string boardSvg(const BoardLook& b) {
    std::string s =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\" viewBox=\"0 0 "
        "1000 1000\">\n<defs>\n";
    s +=
        cat("<linearGradient id=\"frame\" x1=\"0%\" y1=\"0%\" x2=\"100%\" y2=\"100%\"><stop "
            "offset=\"0\" stop-color=\"",
            b.frame[0], "\"/><stop offset=\"0.5\" stop-color=\"", b.frame[1],
            "\"/><stop offset=\"1\" stop-color=\"", b.frame[2], "\"/></linearGradient>\n");
    s += radial("surf", 500, 500, 640, b.surface[0], b.surface[1]);
    s += kShadows;
    s +=
        cat("<radialGradient id=\"pocket\" cx=\"45%\" cy=\"40%\" r=\"60%\"><stop offset=\"0\" "
            "stop-color=\"#000000\"/><stop offset=\"0.7\" stop-color=\"#1A0F08\"/><stop "
            "offset=\"1\" stop-color=\"",
            b.pocketRim, "\"/></radialGradient>\n");
    s += radial("rose", 500, 500, 90, b.rose[0], b.rose[1]);
    s += "</defs>\n";
    s += "<rect x=\"0\" y=\"0\" width=\"1000\" height=\"1000\" rx=\"26\" fill=\"url(#frame)\"/>\n";
    s += cat("<rect x=\"8\" y=\"8\" width=\"984\" height=\"984\" rx=\"20\" fill=\"none\" stroke=\"",
             b.frameLine, "\" stroke-opacity=\"0.35\" stroke-width=\"3\"/>\n");
    s += frameOrnaments(b);
    s += cat("<rect x=\"50\" y=\"50\" width=\"900\" height=\"900\" rx=\"4\" fill=\"", b.edge,
             "\"/>\n");
    s += "<rect x=\"60\" y=\"60\" width=\"880\" height=\"880\" fill=\"url(#surf)\"/>\n";
    for (const char* g : kGrain) s += grain(g, b.grain);
    s += surfaceOrnaments(b);
    s += "<rect x=\"60\" y=\"60\" width=\"880\" height=\"16\" fill=\"url(#shT)\"/>\n"
         "<rect x=\"60\" y=\"924\" width=\"880\" height=\"16\" fill=\"url(#shB)\"/>\n"
         "<rect x=\"60\" y=\"60\" width=\"16\" height=\"880\" fill=\"url(#shL)\"/>\n"
         "<rect x=\"924\" y=\"60\" width=\"16\" height=\"880\" fill=\"url(#shR)\"/>\n";
    s += cat("<g fill=\"none\" stroke=\"", b.line,
             "\" stroke-width=\"3\" stroke-linecap=\"round\">\n", kLines, "</g>\n");
    s += cat("<polygon points=\"", kRose, "\" fill=\"url(#rose)\" stroke=\"", b.line,
             "\" stroke-width=\"2.5\" stroke-linejoin=\"round\"/>\n");
    s +=
        cat("<polygon points=\"", kStar, "\" fill=\"", b.star, "\" fill-opacity=\"0.55\" stroke=\"",
            b.line, "\" stroke-width=\"1.5\" stroke-linejoin=\"round\"/>\n");
    s += cat("<circle cx=\"500\" cy=\"500\" r=\"19\" fill=\"", b.dot, "\" stroke=\"", b.line,
             "\" stroke-width=\"3\"/>\n");
    s += cat("<circle cx=\"500\" cy=\"500\" r=\"8\" fill=\"none\" stroke=\"", b.surface[0],
             "\" stroke-opacity=\"0.6\" stroke-width=\"2\"/>\n");
    for (const auto& e : kBaselineEnds) {
        s += cat("<circle cx=\"", num(e[0]), "\" cy=\"", num(e[1]), "\" r=\"14\" fill=\"", b.dot,
                 "\" stroke=\"", b.line, "\" stroke-width=\"3\"/>\n");
        s += cat("<circle cx=\"", num(e[0]), "\" cy=\"", num(e[1]), "\" r=\"6\" fill=\"", b.line,
                 "\"/>\n");
    }
    for (const auto& p : kPockets) {
        const std::string c = cat("cx=\"", num(p[0]), "\" cy=\"", num(p[1]), "\"");
        if (has(b.extra.pocketRing))
            s += cat("<circle ", c, " r=\"34\" fill=\"", b.extra.pocketRing,
                     "\" stroke=\"#000\" stroke-opacity=\"0.4\" stroke-width=\"1.5\"/>\n");
        s += cat("<circle ", c, " r=\"29.5\" fill=\"", b.pocketRim, "\"/>\n");
        s += cat("<circle ", c, " r=\"26.5\" fill=\"url(#pocket)\"/>\n");
        s += cat("<circle ", c, " r=\"28\" fill=\"none\" stroke=\"", b.frameLine,
                 "\" stroke-opacity=\"0.25\" stroke-width=\"1.5\"/>\n");
    }
    return s + "</svg>\n";
}

}  // namespace

std::vector<ArtFile> boardPictures() {
    std::vector<ArtFile> out;
    for (std::size_t i = 0; i < std::size(kBoards); ++i)
        out.push_back({cat("art/boards/board_", i + 1, ".svg"), boardSvg(kBoards[i])});
    return out;
}

}  // namespace quorvel::artgen
