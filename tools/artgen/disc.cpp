/*
 * Builds one complete SVG page as a string: a 100 by 100 disc with the caller's marks printed
 * between its body and its gloss. SVG paints in document order, so the shadow, the bevelled body
 * and the rim come first, then the marks, and the gloss goes over them last.
 */
#include "tools/artgen/disc.h"

#include "tools/artgen/svg.h"

namespace quorvel::artgen {

// The page itself takes the ids shadow, bevel, rim and gloss, so `defs` must use others. Both
// strings go in as they are, without escaping.
std::string discSvg(const Body& b, const std::string& defs, const std::string& marks) {
    std::string s =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 100 "
        "100\">\n<defs>\n"
        "<radialGradient id=\"shadow\" cx=\"52\" cy=\"53.5\" r=\"47\" "
        "gradientUnits=\"userSpaceOnUse\"><stop offset=\"0.8\" stop-color=\"#000\" "
        "stop-opacity=\"0.45\"/><stop offset=\"0.9\" stop-color=\"#000\" "
        "stop-opacity=\"0.18\"/><stop offset=\"1\" stop-color=\"#000\" "
        "stop-opacity=\"0\"/></radialGradient>\n";
    // The focal point (40, 36) pulls the light tone up and left, opposite the shadow, whose centre
    // is at (52, 53.5).
    s +=
        cat("<radialGradient id=\"bevel\" cx=\"50\" cy=\"50\" r=\"44\" fx=\"40\" fy=\"36\" "
            "gradientUnits=\"userSpaceOnUse\"><stop offset=\"0\" stop-color=\"",
            b.light, "\"/><stop offset=\"0.55\" stop-color=\"", b.base,
            "\"/><stop offset=\"0.9\" stop-color=\"", b.base,
            "\"/><stop offset=\"1\" stop-color=\"", b.dark, "\"/></radialGradient>");
    s +=
        cat("<linearGradient id=\"rim\" x1=\"0%\" y1=\"0%\" x2=\"100%\" y2=\"100%\"><stop "
            "offset=\"0\" stop-color=\"",
            b.light, "\" stop-opacity=\"0.9\"/><stop offset=\"0.5\" stop-color=\"", b.base,
            "\" stop-opacity=\"0\"/><stop offset=\"1\" stop-color=\"", b.dark,
            "\" stop-opacity=\"0.9\"/></linearGradient>\n");
    // Fades to nothing 26 px from (40, 32), so the full-size circle it fills shows no edge.
    s += "<radialGradient id=\"gloss\" cx=\"40\" cy=\"32\" r=\"26\" "
         "gradientUnits=\"userSpaceOnUse\"><stop offset=\"0\" stop-color=\"#fff\" "
         "stop-opacity=\"0.35\"/><stop offset=\"1\" stop-color=\"#fff\" "
         "stop-opacity=\"0\"/></radialGradient>\n";
    s += defs;
    s += "</defs>\n"
         "<circle cx=\"52\" cy=\"53.5\" r=\"47\" fill=\"url(#shadow)\"/>\n"
         "<circle cx=\"50\" cy=\"50\" r=\"44\" fill=\"url(#bevel)\"/>\n"
         "<circle cx=\"50\" cy=\"50\" r=\"42.5\" fill=\"none\" stroke=\"url(#rim)\" "
         "stroke-width=\"2.5\"/>\n";
    s += marks;
    s += "<circle cx=\"50\" cy=\"50\" r=\"44\" fill=\"url(#gloss)\"/>\n</svg>\n";
    return s;
}

}  // namespace quorvel::artgen
