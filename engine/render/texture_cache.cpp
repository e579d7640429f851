/*
 * Loads picture files into textures and keeps them by path and raster size. On a miss, get locates
 * the file, decodes it from memory, converts it to RGBA and uploads it through the renderer. SVG
 * pictures are rasterized near the size they are shown at, while other formats are loaded once at
 * their own size. Width-to-height ratios are remembered apart from the textures, so clearing or
 * evicting does not lose them.
 */
#include "engine/render/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

bool isSvg(std::string_view path) {
    return path.size() >= 4 &&
           (path.substr(path.size() - 4) == ".svg" || path.substr(path.size() - 4) == ".SVG");
}

// The root element must give a size (viewBox, or width and height): the SVG loader cannot scale
// a picture without one, and it leaks its parse result when it gives up on it.
bool svgHasSize(const std::string& text) {
    const auto open = text.find("<svg");
    if (open == std::string::npos) return false;
    const auto close = text.find('>', open);
    if (close == std::string::npos) return false;
    // Only the opening tag is searched, so a width or height on an inner element does not count.
    const std::string tag = text.substr(open, close - open);
    return tag.find("viewBox") != std::string::npos ||
           (tag.find("width") != std::string::npos && tag.find("height") != std::string::npos);
}

SDL_Surface* loadSurface(const std::filesystem::path& file, bool svg, int pixels) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.empty() || (svg && !svgHasSize(data))) return nullptr;
    // SDL reads straight from data without copying it, so the string must outlive rw. IMG_Load_RW
    // gets 0 for freesrc, which leaves closing to the line below for both loaders.
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = svg ? IMG_LoadSizedSVG_RW(rw, pixels, pixels) : IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    return s;
}

}  // namespace

// Rounds a size up to a coarse step, so a slowly zooming picture is not rasterized anew for every
// pixel of change. Up to 32 the step is 8 (20 gives 24); above that it is an eighth of the power
// of two at or below the size: 100 has p = 64, step 8, and gives 104; 300 has p = 256, step 32,
// and gives 320.
int TextureCache::bucket(int pixels) {
    pixels = std::clamp(pixels, 1, 4096);
    if (pixels <= 32) return (pixels + 7) / 8 * 8;
    int p = 1;
    while (p * 2 <= pixels) p *= 2;
    const int step = p / 8;
    return (pixels + step - 1) / step * step;
}

TexturePtr TextureCache::get(std::string_view path, glm::ivec2 pixelSize) {
    const bool svg = isSvg(path);
    // The longer side decides the bucket. Other formats use 0, so one entry serves every size.
    const std::uint64_t b =
        svg ? static_cast<std::uint64_t>(bucket(std::max(pixelSize.x, pixelSize.y))) : 0;
    auto key = std::make_pair(std::string(path), b);
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second.lastUse = renderer_.frameCount();
        return it->second.texture;
    }
    TexturePtr tex;
    auto file = resources::locate(path);
    SDL_Surface* s = file ? loadSurface(*file, svg, static_cast<int>(b)) : nullptr;
    if (s) {
        // On little-endian machines ABGR8888 lies in memory as R, G, B, A, the byte order
        // createTexture takes.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(s);
        if (rgba) {
            SDL_LockSurface(rgba);
            // createTexture wants tightly packed rows.
            std::vector<std::uint8_t> px(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
            for (int y = 0; y < rgba->h; ++y)
                std::copy_n(static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                            rgba->w * 4, px.data() + static_cast<std::size_t>(y) * rgba->w * 4);
            SDL_UnlockSurface(rgba);
            tex = renderer_.createTexture(rgba->w, rgba->h, px.data());
            aspects_[std::string(path)] = static_cast<float>(rgba->w) / std::max(rgba->h, 1);
            SDL_FreeSurface(rgba);
        }
    }
    if (!tex && warned_.insert(std::string(path)).second)
        log::warn("render: picture '", path, "' ", file ? "could not be read" : "was not found",
                  "; drawn blank");
    // Failures are stored as null, so a missing file is not searched for again until its entry is
    // evicted or cleared.
    entries_[std::move(key)] = {tex, renderer_.frameCount()};
    return tex;
}

float TextureCache::aspect(std::string_view path) {
    auto it = aspects_.find(std::string(path));
    if (it != aspects_.end()) return it->second;
    get(path, {64, 64});
    // get fills aspects_ as a side effect of a successful load; a picture that failed counts as
    // square.
    it = aspects_.find(std::string(path));
    return it != aspects_.end() ? it->second : 1.0f;
}

void TextureCache::clear() {
    entries_.clear();
}

void TextureCache::evictUnused(std::uint64_t now, std::uint64_t frames) {
    for (auto it = entries_.begin(); it != entries_.end();)
        it = (now - it->second.lastUse > frames) ? entries_.erase(it) : std::next(it);
}

}  // namespace engine
