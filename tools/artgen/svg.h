#pragma once
// Small helpers for writing the item pictures as SVG text: numbers with at most two decimals
// (so the files stay short and the same on every machine), one line per element.
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>

namespace quorvel::artgen {

// 86.5 -> "86.5", 64.1421 -> "64.14", 500.0 -> "500", -0.001 -> "0".
inline std::string num(double v) {
    double r = std::round(v * 100.0) / 100.0;
    if (r == 0.0) r = 0.0;  // no "-0"
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", r);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

template <typename... Args>
std::string cat(Args&&... args) {
    std::ostringstream out;
    (out << ... << std::forward<Args>(args));
    return out.str();
}

inline double cosd(double degrees) {
    return std::cos(degrees * 3.14159265358979323846 / 180.0);
}
inline double sind(double degrees) {
    return std::sin(degrees * 3.14159265358979323846 / 180.0);
}

// The point at `radius` and `degrees` (0 = right, 90 = down, as SVG's y runs down) round (cx, cy).
inline std::string at(double cx, double cy, double radius, double degrees) {
    return num(cx + radius * cosd(degrees)) + "," + num(cy + radius * sind(degrees));
}

// A star of `points` tips between `outer` and `inner` radii, the first tip straight up.
inline std::string starPoints(double cx, double cy, int points, double outer, double inner,
                              double turn = 0.0) {
    std::string s;
    for (int i = 0; i < points * 2; ++i) {
        if (i) s += ' ';
        s += at(cx, cy, i % 2 ? inner : outer, -90.0 + turn + 180.0 * i / points);
    }
    return s;
}

// A radial gradient of two or three stops, in user units, with an optional focal point.
inline std::string radial(const std::string& id, double cx, double cy, double r,
                          const std::string& c0, const std::string& c1, const std::string& c2 = "",
                          double fx = -1, double fy = -1) {
    std::string s = cat("<radialGradient id=\"", id, "\" cx=\"", num(cx), "\" cy=\"", num(cy),
                        "\" r=\"", num(r), "\"");
    if (fx >= 0) s += cat(" fx=\"", num(fx), "\" fy=\"", num(fy), "\"");
    s += " gradientUnits=\"userSpaceOnUse\">";
    if (c2.empty()) {
        s += cat("<stop offset=\"0\" stop-color=\"", c0, "\"/><stop offset=\"1\" stop-color=\"", c1,
                 "\"/>");
    } else {
        s += cat("<stop offset=\"0\" stop-color=\"", c0, "\"/><stop offset=\"0.5\" stop-color=\"",
                 c1, "\"/><stop offset=\"1\" stop-color=\"", c2, "\"/>");
    }
    return s + "</radialGradient>\n";
}

// A diagonal (top left to bottom right) linear gradient of three stops.
inline std::string diagonal(const std::string& id, const std::string& c0, const std::string& c1,
                            const std::string& c2) {
    return cat("<linearGradient id=\"", id,
               "\" x1=\"0%\" y1=\"0%\" x2=\"100%\" y2=\"100%\"><stop offset=\"0\" stop-color=\"",
               c0, "\"/><stop offset=\"0.5\" stop-color=\"", c1,
               "\"/><stop offset=\"1\" stop-color=\"", c2, "\"/></linearGradient>\n");
}

// A circle outline round the page's centre (50, 50), or a filled circle anywhere.
inline std::string ring(double r, const std::string& colour, double width, double opacity = 1.0,
                        const std::string& more = "") {
    return cat("<circle cx=\"50\" cy=\"50\" r=\"", num(r), "\" fill=\"none\" stroke=\"", colour,
               "\"", opacity < 1.0 ? cat(" stroke-opacity=\"", num(opacity), "\"") : "",
               " stroke-width=\"", num(width), "\"", more, "/>\n");
}
inline std::string dot(double cx, double cy, double r, const std::string& fill,
                       const std::string& more = "") {
    return cat("<circle cx=\"", num(cx), "\" cy=\"", num(cy), "\" r=\"", num(r), "\" fill=\"", fill,
               "\"", more, "/>\n");
}
inline std::string polygon(const std::string& points, const std::string& fill,
                           const std::string& more = "") {
    return cat("<polygon points=\"", points, "\" fill=\"", fill, "\"", more, "/>\n");
}
inline std::string path(const std::string& d, const std::string& fill,
                        const std::string& more = "") {
    return cat("<path d=\"", d, "\" fill=\"", fill, "\"", more, "/>\n");
}

}  // namespace quorvel::artgen
