// The strikers: a white disc with a coloured ring and an emblem. Each tier has a theme, named on
// its shop card (STANDARD, MOON, EARTH, SUN, DRAGON, and the last tier's own label), and the
// tiers grow richer: flat single-colour emblems first, then night skies, landscapes, radiant
// suns, dragons in red and gold, and last gold rims set with gems.
#include <cstddef>

#include "tools/artgen/disc.h"
#include "tools/artgen/item_art.h"
#include "tools/artgen/svg.h"

namespace quorvel::artgen {
namespace {

// The order matters in one place: emblem() treats the range from DragonEye to FireEye as the
// dragons, so a new dragon belongs between those two and nothing else does.
enum class Emblem {
    // standard
    Target,
    Star,
    Dots,
    Diamond,
    Cross,
    Heart,
    // moon
    Crescent,
    CrescentStars,
    HalfMoon,
    FullMoon,
    Eclipse,
    MoonAndStars,
    // earth
    Leaf,
    Mountain,
    Waves,
    Globe,
    TreeRings,
    Tree,
    // sun
    Sun,
    Sunburst,
    Sunset,
    Corona,
    RedSun,
    Radiant,
    // dragon
    DragonEye,
    Flame,
    Scales,
    Claws,
    Twins,
    FireEye,
    // elite
    Crown,
    Brilliant,
    Ruby,
    Emerald,
    Medal,
    Champion,
};

// One row of kStrikers. The colours are pointers to string literals and go into the SVG as they
// stand.
struct StrikerLook {
    Emblem emblem;
    const char* ring;  // the coloured ring, and the emblem's outlines
    // emb0 and emb1 become the gradient with the id emb, which strikerPictures() makes and the
    // emblems fill with as url(#emb).
    const char* emb0;  // the emblem's radial gradient, centre to edge
    const char* emb1;
    // The standard looks and Sunburst leave this empty, so their cases in emblem() must not use
    // it; an empty colour would end up in the picture.
    const char* accent = "";  // a second colour of the richer emblems
};

// clang-format off
const StrikerLook kStrikers[] = {
    // ---- STANDARD: one colour, a simple emblem ----
    {Emblem::Target, "#2F80ED", "#6FB1FF", "#2F80ED"},
    {Emblem::Star, "#D63031", "#FF7675", "#D63031"},
    {Emblem::Dots, "#1E9E5A", "#55E08F", "#1E9E5A"},
    {Emblem::Diamond, "#7B3FC4", "#B58CF0", "#7B3FC4"},
    {Emblem::Cross, "#0F9A94", "#5FD8CF", "#0F9A94"},
    {Emblem::Heart, "#D63384", "#FF8CC6", "#D63384"},
    // ---- MOON: night skies in silver ----
    {Emblem::Crescent, "#5B7DB1", "#2C4A7A", "#0E1A33", "#E8EEF8"},
    {Emblem::CrescentStars, "#6A4FA3", "#3E2A6E", "#150C2E", "#F5D76E"},
    {Emblem::HalfMoon, "#3F7FA6", "#1E4E6E", "#071B2A", "#DCEBF5"},
    {Emblem::FullMoon, "#2E6F73", "#17474A", "#05191A", "#F2F2E6"},
    {Emblem::Eclipse, "#8A6A2A", "#2A2338", "#07050C", "#FFD98A"},
    {Emblem::MoonAndStars, "#9AA9C4", "#24386A", "#080F26", "#F2F5FA"},
    // ---- EARTH: leaves, peaks, seas ----
    {Emblem::Leaf, "#3C8D2F", "#8BD36A", "#2E7A24", "#1F5A18"},
    {Emblem::Mountain, "#5D6D7E", "#BFE3F7", "#7DB9E0", "#4E6B3A"},
    {Emblem::Waves, "#1F78B4", "#4FB0E8", "#135E96", "#FFFFFF"},
    {Emblem::Globe, "#1B6FA8", "#4DA3E0", "#14527F", "#57B05A"},
    {Emblem::TreeRings, "#8B5A2B", "#D9A86C", "#9C6A38", "#6E4420"},
    {Emblem::Tree, "#4F7A28", "#CDEBF7", "#8CCBEB", "#3F8A2E"},
    // ---- SUN: gold and fire ----
    {Emblem::Sun, "#E6A100", "#FFE27A", "#F0A400", "#E67E00"},
    {Emblem::Sunburst, "#E67E00", "#FFC145", "#E67E00"},
    {Emblem::Sunset, "#D35400", "#FFB347", "#8E2D6E", "#FFE9A8"},
    {Emblem::Corona, "#F39C12", "#FFF1B8", "#F5B700", "#E67E00"},
    {Emblem::RedSun, "#C0392B", "#E74C3C", "#8E1B12", "#F5B700"},
    {Emblem::Radiant, "#B07D00", "#FFFFFF", "#FFC93C", "#E8590C"},
    // ---- DRAGON: red, black and jade with gold ----
    {Emblem::DragonEye, "#1E7A4A", "#F5D43A", "#2E9A4E", "#0B2A18"},
    {Emblem::Flame, "#C0392B", "#FFE066", "#E8590C", "#C0392B"},
    {Emblem::Scales, "#B08A1E", "#2FA86A", "#0E4A2C", "#7FE0A8"},
    {Emblem::Claws, "#8E1B1B", "#3A3A3A", "#0A0A0A", "#E23B3B"},
    {Emblem::Twins, "#B07D00", "#D63031", "#7A1010", "#1B1B1B"},
    {Emblem::FireEye, "#B07D00", "#FFB020", "#C0392B", "#5A0A0A"},
    // ---- the last tier: gold set with gems ----
    {Emblem::Crown, "#B07D00", "#F5B700", "#1B1B1B", "#C0392B"},
    {Emblem::Brilliant, "#B07D00", "#E6F4FF", "#5AA9E6", "#1F5F9E"},
    {Emblem::Ruby, "#B07D00", "#FF6B6B", "#A4161A", "#5C0A0D"},
    {Emblem::Emerald, "#B07D00", "#7FE3A8", "#1E8C4E", "#0F5530"},
    {Emblem::Medal, "#B07D00", "#FFE58A", "#D49A00", "#2F80ED"},
    {Emblem::Champion, "#B07D00", "#FFE58A", "#D49A00", "#C0392B"},
};
// clang-format on

const std::string kGold = diagonal("gold", "#FFE58A", "#E0A400", "#8A5E00");

// A star without a turn of its own. Radiant calls starPoints() directly because it has to turn its
// second star.
std::string starAt(double cx, double cy, int points, double outer, double inner,
                   const std::string& fill, const std::string& more = "") {
    return polygon(starPoints(cx, cy, points, outer, inner), fill, more);
}

// A crescent cut from a disc of the moon's colour by a disc of the sky's own gradient, which
// matches the sky behind it because both gradients are laid out in page units.
std::string crescent(double cx, double cy, double r, double dx, double dy,
                     const std::string& moon) {
    // The cutting disc must come second. Its shift has to be longer than 0.14 * r, or it stays
    // inside the moon and leaves a closed ring. For r = 20 and a shift of (8, -6), 10 px long, the
    // cut has radius 17.2 and the crescent is 20 - (17.2 - 10) = 12.8 px at its thickest, lower
    // left. The cut must also stay within the sky, and here it reaches 27.2 of 31 px.
    return dot(cx, cy, r, moon) + dot(cx + dx, cy + dy, r * 0.86, "url(#emb)");
}

// The default radius of 31 stays inside the coloured ring, whose 5 px band round 36 begins at
// 33.5, so a thin line of the white body shows between them.
std::string sky(double r = 31) {
    return dot(50, 50, r, "url(#emb)");
}

// Draws `count` evenly spaced lines between the radii `from` and `to`. `turn` is in degrees from
// the right-hand side, and a turn of half a step sets one group of rays between those of another.
std::string rays(int count, double from, double to, const std::string& colour, double width,
                 double opacity = 1.0, double turn = 0.0) {
    // The stroke sits on the group and the lines inherit it. The opacity is written only when it
    // is below 1.
    std::string s = cat("<g stroke=\"", colour, "\" stroke-width=\"", num(width), "\"",
                        opacity < 1.0 ? cat(" stroke-opacity=\"", num(opacity), "\"") : "",
                        " stroke-linecap=\"round\">\n");
    for (int i = 0; i < count; ++i) {
        const double a = turn + 360.0 * i / count;
        s += cat("<line x1=\"", num(50 + from * cosd(a)), "\" y1=\"", num(50 + from * sind(a)),
                 "\" x2=\"", num(50 + to * cosd(a)), "\" y2=\"", num(50 + to * sind(a)), "\"/>\n");
    }
    return s + "</g>\n";
}

// The gold rim of the richest strikers: a gold band in place of the coloured ring, a fine dark
// line each side and studs round it.
std::string goldRim(int studs) {
    // Fills with url(#gold), so a caller must also add kGold to its defs or the band has no
    // gradient to use. The dark lines at 39.3 and 32.7 lie just outside the band, which runs from
    // 33 to 39.
    std::string s =
        ring(36, "url(#gold)", 6) + ring(39.3, "#8A5E00", 0.8) + ring(32.7, "#8A5E00", 0.8);
    // The first stud is at the top (-90 degrees) and the others follow clockwise; 12 studs are 30
    // degrees apart.
    for (int i = 0; i < studs; ++i)
        s += dot(50 + 36 * cosd(-90.0 + 360.0 * i / studs),
                 50 + 36 * sind(-90.0 + 360.0 * i / studs), 1.6, "#FFF6D0");
    return s;
}

// A faceted gem of `sides` sides seen from above, its table lighter and facet lines to its rim.
std::string cutGem(double cx, double cy, double r, int sides, const std::string& fill,
                   const std::string& edge) {
    std::string outer, table, lines;
    // Turns the gem so that a flat side is on top, whatever the number of sides. Six sides start
    // at 30 - 90 = -60 degrees and eight at 22.5 - 90 = -67.5, half a step right of the top.
    const double turn = 180.0 / sides - 90.0;
    for (int i = 0; i < sides; ++i) {
        const double a = turn + 360.0 * i / sides;
        // The points go into one list separated by blanks, with none before the first.
        outer += (i ? " " : "") + at(cx, cy, r, a);
        table += (i ? " " : "") + at(cx, cy, r * 0.55, a);
        lines += cat("<line x1=\"", num(cx + r * 0.55 * cosd(a)), "\" y1=\"",
                     num(cy + r * 0.55 * sind(a)), "\" x2=\"", num(cx + r * cosd(a)), "\" y2=\"",
                     num(cy + r * sind(a)), "\"/>\n");
    }
    // The order is the stone, the pale table, the facet lines and then a small glint to the upper
    // left. The sizes of the table and the glint follow from r, so a small gem keeps its
    // proportions.
    return polygon(outer, fill, cat(" stroke=\"", edge, "\" stroke-width=\"1.5\"")) +
           polygon(table, "#FFFFFF", " fill-opacity=\"0.4\"") +
           cat("<g stroke=\"#FFFFFF\" stroke-opacity=\"0.5\" stroke-width=\"0.8\">\n", lines,
               "</g>\n") +
           dot(cx - r * 0.25, cy - r * 0.3, r * 0.14, "#FFFFFF", " fill-opacity=\"0.9\"");
}

// Laurel leaves up both sides from the bottom, `leaves` a side over `sweep` degrees, tilted along
// the branch.
std::string laurel(double r, const std::string& colour, int leaves, double sweep = 118.0) {
    std::string s;
    // Runs for -1 and +1 only: the right-hand branch, then the left-hand one.
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < leaves; ++i) {
            // With y growing downwards, 90 degrees is the bottom. Six leaves over 118 degrees
            // stand at 118, 141.6 and so on to 236 on the left and mirror that on the right,
            // leaving 28 degrees free each side of the bottom. `leaves` must be at least 2, as the
            // step divides by leaves - 1.
            const double a = 90.0 + side * (28.0 + sweep * i / (leaves - 1));
            // The ellipse is upright, so turning it by a + 90 points it away from the centre. The
            // further 35 degrees change sign with the side, which keeps the two branches mirror
            // images.
            s += cat("<ellipse cx=\"", num(50 + r * cosd(a)), "\" cy=\"", num(50 + r * sind(a)),
                     "\" rx=\"2.2\" ry=\"4.8\" fill=\"", colour, "\" transform=\"rotate(",
                     num(a + 90.0 + side * 35.0), " ", num(50 + r * cosd(a)), " ",
                     num(50 + r * sind(a)), ")\"/>\n");
        }
    return s;
}

// Returns the emblem's shapes in painting order, the rim or ring first, and appends to `defs` the
// gradients that this emblem needs besides emb. The caller must therefore pass on `defs` only
// after this call.
std::string emblem(const StrikerLook& k, std::string& defs) {
    // Compares enum positions, so it holds only while the dragon emblems stay together. Twins and
    // FireEye are in the range too, but they draw goldRim() and not ringLine.
    const bool dragon = k.emblem >= Emblem::DragonEye && k.emblem <= Emblem::FireEye;
    // The dragons' coloured rings carry a fine gold line: the tier after the suns is richer.
    const std::string ringLine =
        ring(36, k.ring, 5) + (dragon ? ring(36, "#F5C542", 1.2) : std::string());
    // Begins with a blank because it is added straight after other attributes; the literals passed
    // the same way do so too.
    const std::string outline = cat(" stroke=\"", k.ring, "\" stroke-width=\"1.5\"");
    std::string s;
    switch (k.emblem) {
        // ---- standard ----
        case Emblem::Target:
            // The ring and the dot share one gradient laid out on the page, so the ring takes its
            // outer shades and the dot its inner ones.
            return ringLine + ring(24, "url(#emb)", 6) + dot(50, 50, 8, "url(#emb)");
        case Emblem::Star:
            // The corners are those of a five-pointed star round (50, 51) with radii 25 and 11:
            // the top is at 51 - 25 = 26 and the lowest inner corner at 51 + 11 = 62.
            return ringLine +
                   polygon(
                       "50,26 56.47,42.1 73.78,43.27 60.46,54.4 64.69,71.23 50,62 35.31,71.23 "
                       "39.54,54.4 26.22,43.27 43.53,42.1",
                       "url(#emb)", outline + " stroke-linejoin=\"round\"");
        case Emblem::Dots:
            s = ringLine + dot(50, 50, 12, "url(#emb)");
            // Six dots from the top at 60 degree steps. They cover 18.5 to 29.5 px from the
            // centre, clear of both the middle dot (12) and the ring (33.5).
            for (int i = 0; i < 6; ++i)
                s += dot(50 + 24 * cosd(-90.0 + 60.0 * i), 50 + 24 * sind(-90.0 + 60.0 * i), 5.5,
                         k.ring);
            return s;
        case Emblem::Diamond:
            return ringLine +
                   path("M50 22 L72 50 L50 78 L28 50 Z", "url(#emb)",
                        outline + " stroke-linejoin=\"round\"") +
                   path("M50 34 L60 50 L50 66 L40 50 Z", "#FFFFFF", " fill-opacity=\"0.45\"");
        case Emblem::Cross:
            return ringLine +
                   path("M43 24 H57 V43 H76 V57 H57 V76 H43 V57 H24 V43 H43 Z", "url(#emb)",
                        outline + " stroke-linejoin=\"round\"") +
                   dot(50, 50, 5, "#FFFFFF", " fill-opacity=\"0.5\"");
        case Emblem::Heart:
            // The outline is symmetrical about x = 50 (26 and 74, 42 and 58), so a point moved on
            // one side needs the same move on the other.
            return ringLine +
                   path(
                       "M50 72 C30 58 24 48 26 39 C28 29 42 26 50 37 C58 26 72 29 74 39 C76 48 "
                       "70 58 50 72 Z",
                       "url(#emb)", outline + " stroke-linejoin=\"round\"") +
                   cat("<ellipse cx=\"39\" cy=\"40\" rx=\"5\" ry=\"3.5\" fill=\"#FFFFFF\" "
                       "fill-opacity=\"0.5\" transform=\"rotate(-30 39 40)\"/>\n");
        // ---- moon ----
        case Emblem::Crescent:
            return ringLine + sky() + crescent(50, 50, 20, 8, -6, k.accent);
        case Emblem::CrescentStars:
            // The stars come after the crescent because its cutting disc, centred on (54, 45) with
            // a radius of about 16.3, would cover the star at (64, 38).
            return ringLine + sky() + crescent(46, 50, 19, 8, -5, k.accent) +
                   starAt(64, 38, 5, 5, 2, k.accent) + starAt(66, 58, 5, 3.5, 1.4, k.accent) +
                   starAt(56, 70, 5, 2.8, 1.1, k.accent);
        case Emblem::HalfMoon:
            // A faint full disc shows the dark side. The lit half is an arc of radius 19 from y =
            // 31 to y = 69, clockwise and so on the right, where both craters lie.
            return ringLine + sky() + dot(50, 50, 19, k.accent, " fill-opacity=\"0.18\"") +
                   path("M50 31 A19 19 0 0 1 50 69 Z", k.accent) +
                   dot(57, 44, 3, k.ring, " fill-opacity=\"0.35\"") +
                   dot(60, 57, 2.2, k.ring, " fill-opacity=\"0.35\"");
        case Emblem::FullMoon:
            return ringLine + sky() + dot(50, 50, 20, k.accent) +
                   dot(43, 44, 5, k.ring, " fill-opacity=\"0.28\"") +
                   dot(57, 56, 6.5, k.ring, " fill-opacity=\"0.25\"") +
                   dot(56, 40, 3, k.ring, " fill-opacity=\"0.3\"") +
                   dot(41, 58, 2.5, k.ring, " fill-opacity=\"0.3\"") +
                   ring(20, "#FFFFFF", 1.2, 0.6);
        case Emblem::Eclipse:
            // The dark disc of 18 is painted over the bright ring and hides its inner edge. The
            // white bead is 13.5 px across and up from the centre, about 19.1 px out, so it sits
            // on that ring.
            return ringLine + sky() + rays(16, 21, 27, k.accent, 1.6, 0.7) +
                   ring(19.5, k.accent, 3.5) + dot(50, 50, 18, "#07050C") +
                   dot(63.5, 36.5, 3.2, "#FFFFFF");
        case Emblem::MoonAndStars:
            s = ringLine + ring(32.5, k.accent, 1.2) + sky(30.5) +
                crescent(44, 52, 15, 6, -4, k.accent);
            s += starAt(62, 34, 5, 4.5, 1.8, k.accent) + starAt(68, 48, 5, 3, 1.2, k.accent);
            s += starAt(63, 62, 5, 3.8, 1.5, k.accent) + starAt(50, 30, 5, 2.6, 1, k.accent);
            return s + starAt(54, 72, 5, 2.6, 1, k.accent);
        // ---- earth ----
        case Emblem::Leaf:
            return ringLine +
                   path("M50 22 C68 32 70 58 50 78 C30 58 32 32 50 22 Z", "url(#emb)",
                        cat(" stroke=\"", k.accent, "\" stroke-width=\"1.5\"")) +
                   cat("<g fill=\"none\" stroke=\"", k.accent,
                       "\" stroke-width=\"1.6\" stroke-linecap=\"round\">\n"
                       "<path d=\"M50 28 V74\"/>\n<path d=\"M50 40 L59 34\"/>\n"
                       "<path d=\"M50 40 L41 34\"/>\n<path d=\"M50 52 L61 45\"/>\n"
                       "<path d=\"M50 52 L39 45\"/>\n<path d=\"M50 64 L59 58\"/>\n"
                       "<path d=\"M50 64 L41 58\"/>\n</g>\n");
        case Emblem::Mountain:
            // The ground goes on last and hides the foot of the mountains, which reach y = 64
            // while it starts at 62. Its lower edge follows a circle of radius 30 round the disc's
            // centre: 12 px below the centre, half the chord is 27.5, hence 22.5 and 77.5.
            return ringLine + sky() + polygon("23,64 38,40 46,50 57,31 77,64", "#6B7B8C") +
                   polygon("38,40 42.5,47 40,46 36.5,43.5", "#FFFFFF") +
                   polygon("57,31 63.5,42 60,40.5 57,43 54,40.5 51.5,41", "#FFFFFF") +
                   path("M22.5 62 A30 30 0 0 0 77.5 62 Z", k.accent);
        case Emblem::Waves:
            s = ringLine + sky();
            // In the path, `t` mirrors the previous control point, so the four 13 px pieces swing
            // up and down in turn. Together they run from x = 24 to 24 + 52 = 76.
            for (double y : {40.0, 51.0, 62.0})
                s += path(cat("M24 ", num(y), " q6.5 -6 13 0 t13 0 t13 0 t13 0"), "none",
                          cat(" stroke=\"", k.accent,
                              "\" stroke-width=\"3.2\" stroke-linecap=\"round\""));
            return s;
        case Emblem::Globe:
            // Sea, land, grid, then outline. The grid lines end close to the globe's edge of 29:
            // at y = 36, 14 px above the centre, half the width is about 25.4, so the line runs
            // from 25 to 75.
            return ringLine + sky(29) +
                   path(
                       "M38 30 C44 27 52 30 50 36 C48 41 40 40 37 46 C34 51 28 48 27 42 C28 36 "
                       "33 32 38 30 Z",
                       k.accent) +
                   path(
                       "M56 44 C63 41 71 46 72 53 C72 61 64 70 58 67 C55 62 60 58 56 54 C53 50 "
                       "52 46 56 44 Z",
                       k.accent) +
                   path("M42 62 C46 60 50 64 48 68 C45 71 40 68 42 62 Z", k.accent) +
                   cat("<g fill=\"none\" stroke=\"#FFFFFF\" stroke-opacity=\"0.55\" "
                       "stroke-width=\"1.1\">\n"
                       "<ellipse cx=\"50\" cy=\"50\" rx=\"11\" ry=\"29\"/>\n"
                       "<ellipse cx=\"50\" cy=\"50\" rx=\"22\" ry=\"29\"/>\n"
                       "<line x1=\"21\" y1=\"50\" x2=\"79\" y2=\"50\"/>\n"
                       "<line x1=\"25\" y1=\"36\" x2=\"75\" y2=\"36\"/>\n"
                       "<line x1=\"25\" y1=\"64\" x2=\"75\" y2=\"64\"/>\n</g>\n") +
                   ring(29, k.ring, 1.5);
        case Emblem::TreeRings:
            s = ringLine + dot(50, 50, 30, "url(#emb)");
            // The rings are unevenly spaced and the two outermost get a wider stroke. The line
            // added after the loop is about 27.8 px long and so crosses all of them.
            for (double r : {26.0, 21.0, 16.5, 12.0, 8.0, 4.5})
                s += ring(r, k.accent, r > 20 ? 1.6 : 1.3, 0.75);
            return s + path("M50 50 L74 36", "none",
                            cat(" stroke=\"", k.accent,
                                "\" stroke-width=\"1.4\" stroke-opacity=\"0.8\""));
        case Emblem::Tree:
            // The ground is the same circle segment as in Mountain. The trunk comes before the
            // crown, whose main disc reaches down to y = 52 and hides the trunk's top at 50.
            return ringLine + sky() + path("M22.5 62 A30 30 0 0 0 77.5 62 Z", "#6FA53A") +
                   path("M47 64 L48 50 H52 L53 64 Z", "#7A4A22") + dot(50, 40, 12, k.accent) +
                   dot(41, 47, 8, k.accent) + dot(59, 47, 8, k.accent) +
                   dot(46, 36, 4, "#FFFFFF", " fill-opacity=\"0.25\"");
        // ---- sun ----
        case Emblem::Sun:
            s = ringLine;
            // Each ray is a triangle with its tip at 31 px and its base corners at 16, 13 degrees
            // to either side. The disc painted afterwards reaches 16 px with its outline and
            // covers the bases, so no gap shows.
            for (int i = 0; i < 8; ++i) {
                const double a = -90.0 + 45.0 * i;
                s += polygon(
                    at(50, 50, 31, a) + " " + at(50, 50, 16, a - 13) + " " + at(50, 50, 16, a + 13),
                    k.accent);
            }
            return s + dot(50, 50, 15, "url(#emb)",
                           cat(" stroke=\"", k.accent, "\" stroke-width=\"2\""));
        case Emblem::Sunburst:
            return ringLine + polygon(starPoints(50, 50, 12, 27, 17), "url(#emb)") +
                   dot(50, 50, 12, "#FFFFFF", " fill-opacity=\"0.55\"");
        case Emblem::Sunset:
            s = ringLine + sky();
            // The upper half of a disc of radius 19, cut off at y = 56. The lines below it get
            // shorter and thinner, from 52 to 36 to 20 px.
            s += path("M31 56 A19 19 0 0 1 69 56 Z", k.accent);
            s +=
                cat("<g stroke=\"", k.accent, "\" stroke-linecap=\"round\">\n",
                    "<line x1=\"24\" y1=\"60\" x2=\"76\" y2=\"60\" stroke-width=\"2.4\"/>\n",
                    "<line x1=\"32\" y1=\"66\" x2=\"68\" y2=\"66\" stroke-width=\"2\"/>\n",
                    "<line x1=\"40\" y1=\"72\" x2=\"60\" y2=\"72\" stroke-width=\"1.6\"/>\n</g>\n");
            return s;
        case Emblem::Corona:
            // Two sets of 24 rays, each 15 degrees apart. The second is turned by 7.5, so its
            // shorter rays fall between the longer ones.
            return ringLine + rays(24, 18, 31, k.accent, 2.2) +
                   rays(24, 20, 27, k.ring, 1.2, 0.8, 7.5) +
                   dot(50, 50, 16, "url(#emb)",
                       cat(" stroke=\"", k.accent, "\" stroke-width=\"2.5\""));
        case Emblem::RedSun:
            return ringLine + dot(50, 50, 31, "url(#emb)") + starAt(50, 50, 16, 28, 17, k.accent) +
                   dot(50, 50, 14, "#C0392B") + dot(50, 50, 9, k.accent);
        case Emblem::Radiant:
            // The emblems with a gold rim add this gradient themselves, so the other strikers'
            // files don't carry it.
            defs += kGold;
            s = goldRim(12);
            s += polygon(starPoints(50, 50, 16, 31, 15), k.accent);
            // The second star is turned by 11.25 degrees, half of the 22.5 between its sixteen
            // points, so its tips show between those of the first.
            s += polygon(starPoints(50, 50, 16, 26, 13, 11.25), "url(#emb)");
            return s + dot(50, 50, 10, "#FFFFFF") + ring(12.5, k.accent, 1.5);
        // ---- dragon ----
        case Emblem::DragonEye:
            // A quadratic curve rises half way to its control point, so the lids reach y = 36 and
            // 64 in the middle. That is the height of the iris of radius 14; change one and the
            // other has to follow.
            return ringLine + dot(50, 50, 31, k.accent) +
                   path("M21 50 Q50 22 79 50 Q50 78 21 50 Z", "#E8F0D8") +
                   dot(50, 50, 14, "url(#emb)",
                       cat(" stroke=\"", k.ring, "\" stroke-width=\"1.5\"")) +
                   cat("<ellipse cx=\"50\" cy=\"50\" rx=\"3.2\" ry=\"12\" fill=\"#0A0A0A\"/>\n") +
                   dot(55, 44, 2.4, "#FFFFFF", " fill-opacity=\"0.9\"");
        case Emblem::Flame:
            return ringLine + dot(50, 50, 31, "#2A0A06") +
                   path(
                       "M50 20 C56 32 70 38 68 56 C67 68 58 76 50 76 C42 76 32 68 32 56 C32 46 "
                       "40 42 42 32 C46 38 46 44 48 46 C50 38 48 28 50 20 Z",
                       "url(#emb)") +
                   path(
                       "M50 46 C54 52 60 56 58 64 C57 70 53 72 50 72 C46 72 42 69 42 63 C42 58 "
                       "47 56 50 46 Z",
                       "#FFF3B0");
        case Emblem::Scales:
            s = ringLine + dot(50, 50, 31, "url(#emb)");
            for (int row = 0; row < 6; ++row) {
                const double y = 27.0 + row * 9.0;
                // Odd rows move by half a scale, so the arcs overlap like roof tiles.
                const double shift = row % 2 ? 5.0 : 0.0;
                for (double x = 20.0 + shift; x <= 80.0; x += 10.0) {
                    const double dx = x - 50.0, dy = y + 3.0 - 50.0;
                    // Leaves out scales whose middle, taken 3 px below the arc's ends, is more
                    // than 24 px from the centre, which keeps the pattern inside the disc of 31.
                    // In the first row dy is -20, so x = 40, 50 and 60 stay (100 + 400 is below
                    // 576) and 30 and 70 go.
                    if (dx * dx + dy * dy > 24.0 * 24.0) continue;
                    s += path(cat("M", num(x - 5), " ", num(y), " a5 5 0 0 0 10 0"), "none",
                              cat(" stroke=\"", k.accent, "\" stroke-width=\"1.6\""));
                }
            }
            return s + ring(31, k.ring, 2);
        case Emblem::Claws:
            s = ringLine + dot(50, 50, 31, "url(#emb)");
            for (int i = 0; i < 3; ++i) {
                const double x = 36.0 + 12.0 * i;
                // Two curves between the same end points with different bends leave a thin blade.
                // The first runs from (32, 26) to (34, 76) and is about 2 px wide half way down.
                s += path(cat("M", num(x - 4), " 26 Q", num(x + 6), " 50 ", num(x - 2), " 76 Q",
                              num(x + 2), " 50 ", num(x - 4), " 26 Z"),
                          k.accent);
            }
            return s;
        case Emblem::Twins:
            defs += kGold;
            // The outer arc goes down the right side. Two arcs of radius 15 lead back to the top,
            // bulging left below the centre and right above it, so this shape and the accent disc
            // behind it interlock. The thin gold ring goes on last, over the edge.
            return goldRim(8) + dot(50, 50, 30, k.accent) +
                   path("M50 20 A30 30 0 0 1 50 80 A15 15 0 0 1 50 50 A15 15 0 0 0 50 20 Z",
                        "url(#emb)") +
                   dot(50, 35, 4.5, k.accent) + dot(50, 65, 4.5, "#D63031") +
                   ring(30, "url(#gold)", 1.5);
        case Emblem::FireEye:
            defs += kGold;
            s = goldRim(12);
            // Twelve flame tongues, each with its base from a - 12 to a + 12 and its tip at a + 6,
            // so they all lean the same way. The disc of 21 painted after the loop hides the bases
            // at 20 px.
            for (int i = 0; i < 12; ++i) {
                const double a = -90.0 + 30.0 * i;
                s += path(cat("M", at(50, 50, 20, a - 12), " Q", at(50, 50, 28, a - 8), " ",
                              at(50, 50, 31, a + 6), " Q", at(50, 50, 25, a + 2), " ",
                              at(50, 50, 20, a + 12), " Z"),
                          "url(#emb)");
            }
            return s + dot(50, 50, 21, k.accent) +
                   path("M27 50 Q50 30 73 50 Q50 70 27 50 Z", "#FFD24A") +
                   dot(50, 50, 10, "url(#emb)") +
                   cat("<ellipse cx=\"50\" cy=\"50\" rx=\"2.6\" ry=\"9.5\" fill=\"#1B0505\"/>\n") +
                   dot(54, 45, 1.8, "#FFFFFF");
        // ---- elite ----
        case Emblem::Crown:
            defs += kGold;
            // The three accent jewels use the coordinates of the crown's points, (26, 36), (50,
            // 30) and (74, 36), so they have to move together with the path.
            return goldRim(12) +
                   path("M29 62 L26 36 L39 47 L50 30 L61 47 L74 36 L71 62 Z", "url(#gold)",
                        " stroke=\"#6E4A00\" stroke-width=\"1.6\" stroke-linejoin=\"round\"") +
                   cat("<rect x=\"29\" y=\"64\" width=\"42\" height=\"6\" rx=\"2\" "
                       "fill=\"url(#gold)\" "
                       "stroke=\"#6E4A00\" stroke-width=\"1\"/>\n") +
                   dot(26, 36, 2.8, k.accent) + dot(50, 30, 3.2, k.accent) +
                   dot(74, 36, 2.8, k.accent) +
                   dot(50, 54, 4, k.accent, " stroke=\"#FFF6D0\" stroke-width=\"1\"") +
                   dot(39, 56, 2.5, "#2F80ED") + dot(61, 56, 2.5, "#2F80ED");
        case Emblem::Brilliant:
            defs += kGold;
            return goldRim(8) + cutGem(50, 50, 22, 8, "url(#emb)", k.accent) +
                   starAt(66, 34, 4, 4, 1.2, "#FFFFFF") + starAt(36, 66, 4, 2.6, 0.8, "#FFFFFF");
        case Emblem::Ruby:
            defs += kGold;
            // The gold plate of 27 shows as a setting round the gem, 5 px wide at its corners,
            // which are at 22.
            return goldRim(16) + dot(50, 50, 27, "url(#gold)") +
                   cutGem(50, 50, 22, 6, "url(#emb)", k.accent);
        case Emblem::Emerald:
            defs += kGold;
            // The stone is 28 px wide and 40 px high with 6 px cut off each corner, and the pale
            // table repeats the shape inside it. It is painted over the laurel.
            return goldRim(12) + laurel(25, "#D4A017", 6) +
                   polygon("42,30 58,30 64,36 64,64 58,70 42,70 36,64 36,36", "url(#emb)",
                           cat(" stroke=\"", k.accent, "\" stroke-width=\"1.5\"")) +
                   polygon("45,37 55,37 57,39 57,61 55,63 45,63 43,61 43,39", "#FFFFFF",
                           " fill-opacity=\"0.3\"") +
                   dot(46, 40, 1.8, "#FFFFFF", " fill-opacity=\"0.9\"");
        case Emblem::Medal:
            defs += kGold;
            s = goldRim(12) + dot(50, 50, 28, k.accent);
            s += rays(24, 23, 28, "#FFFFFF", 1, 0.35);
            // Both stars share the centre (50, 51). The pale one has about half the radii, so its
            // points line up with those of the gold one.
            return s +
                   starAt(50, 51, 5, 22, 9.5, "url(#emb)",
                          " stroke=\"#6E4A00\" stroke-width=\"1.3\" stroke-linejoin=\"round\"") +
                   starAt(50, 51, 5, 11, 4.8, "#FFF6D0", " fill-opacity=\"0.7\"");
        case Emblem::Champion:
            // The crown of the last tier on red velvet in a gold laurel: the richest striker.
            defs += kGold;
            // The ids velvet and gem belong to this emblem alone, so their gradients are added
            // here and not for each striker.
            defs += radial("velvet", 50, 46, 30, "#C0392B", "#6E0F0F");
            s = goldRim(16) + dot(50, 50, 31, "url(#velvet)") + ring(31, "url(#gold)", 1.5);
            // Shorter branches than Emerald's: five leaves over 100 degrees are 25 apart and end
            // at 90 + 28 + 100 = 218 degrees on the left.
            s += laurel(26, "url(#gold)", 5, 100.0);
            s += path("M31 58 L28 35 L40 45 L50 28 L60 45 L72 35 L69 58 Z", "url(#gold)",
                      " stroke=\"#6E4A00\" stroke-width=\"1.4\" stroke-linejoin=\"round\"");
            s += cat(
                "<rect x=\"31\" y=\"60\" width=\"38\" height=\"6\" rx=\"2\" fill=\"url(#gold)\" "
                "stroke=\"#6E4A00\" stroke-width=\"1\"/>\n");
            s += dot(28, 35, 2.6, "#FFF6D0") + dot(50, 28, 3, "#FFF6D0") +
                 dot(72, 35, 2.6, "#FFF6D0");
            s += dot(40, 63, 1.6, "#2F80ED") + dot(60, 63, 1.6, "#2F80ED");
            // The middle gem is only 6.5 px in radius, so it gets a gradient of radius 7. The one
            // called emb is spread over 30 px and would hardly change across it.
            defs += radial("gem", 50, 50, 7, "#FF8A80", "#B71C1C");
            return s + cutGem(50, 50, 6.5, 8, "url(#gem)", "#6E4A00");
    }
    // Reached only by a value without a case, and the striker then has no ring and no emblem.
    return s;
}

constexpr Body kWhiteBase{"#FFFFFF", "#F7F4EC", "#C8C2B4"};

}  // namespace

// Makes one file per row of kStrikers, in the table's order. The row gives the file number, so the
// first look is striker_1.svg, and moving a row changes which look a number stands for.
std::vector<ArtFile> strikerPictures() {
    std::vector<ArtFile> out;
    for (std::size_t i = 0; i < std::size(kStrikers); ++i) {
        const StrikerLook& k = kStrikers[i];
        // Starts `defs` with the gradient emb, which the moon, sun and other emblems refer to by
        // that id. It is made afresh for each striker from the row's two colours.
        std::string defs = radial("emb", 50, 50, 30, k.emb0, k.emb1, "", 44, 40);
        // Kept as a statement of its own: emblem() adds to `defs`, and inside the discSvg() call
        // the order in which the arguments are evaluated would not be fixed.
        const std::string marks = emblem(k, defs);
        out.push_back(
            {cat("art/strikers/striker_", i + 1, ".svg"), discSvg(kWhiteBase, defs, marks)});
    }
    return out;
}

}  // namespace quorvel::artgen
