/*
 * Turns strings into white textures and keeps them until they go unused. A lookup goes through
 * get, which calls render on a miss; render takes its font from a second map that opens each style
 * and size on first use. The font library itself starts with the first font request, so a program
 * that shows no text never loads it. Without a font, texts come back as null textures and measure
 * as zero.
 */
#include "engine/render/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

const char* fontFile(FontStyle style) {
    return style == FontStyle::Bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                                    : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

}  // namespace

TextCache::TextCache(Renderer& renderer) : renderer_(renderer) {}

// Fonts must be closed before TTF_Quit, which shuts down the library that owns their data. Failed
// fonts are stored as null and skipped.
TextCache::~TextCache() {
    clear();
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    fonts_.clear();
    if (ttfReady_) TTF_Quit();
}

// A failed open is stored as null too, so the same style and size does not go back to the disk on
// every call. warned_ covers both kinds of failure, so only the first is logged.
TTF_Font* TextCache::font(FontStyle style, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto key = std::make_pair(static_cast<int>(style), pixelSize);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    if (!ttfReady_) {
        if (TTF_Init() != 0) {
            if (!warned_) log::warn("render: text disabled, font library failed: ", TTF_GetError());
            warned_ = true;
            return fonts_[key] = nullptr;
        }
        ttfReady_ = true;
    }
    TTF_Font* f = TTF_OpenFont(fontFile(style), pixelSize);
    if (!f && !warned_) {
        log::warn("render: font ", fontFile(style),
                  " missing (install fonts-dejavu-core); texts are blank");
        warned_ = true;
    }
    return fonts_[key] = f;
}

glm::ivec2 TextCache::measure(const std::string& text, FontStyle style, int pixelSize) {
    TTF_Font* f = font(style, pixelSize);
    int w = 0, h = 0;
    if (f) TTF_SizeUTF8(f, text.c_str(), &w, &h);
    return {w, h};
}

// Without a font the pixel size stands in, so layouts still advance from line to line.
int TextCache::lineHeight(FontStyle style, int pixelSize) {
    TTF_Font* f = font(style, pixelSize);
    return f ? TTF_FontLineSkip(f) : pixelSize;
}

TexturePtr TextCache::render(const std::string& text, FontStyle style, int pixelSize, int wrapWidth,
                             TextAlign align) {
    TTF_Font* f = font(style, pixelSize);
    if (!f || text.empty()) return nullptr;
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = nullptr;
    // Wrapped rendering also breaks lines at '\n' (a width of 0 breaks only there).
    if (wrapWidth > 0 || text.find('\n') != std::string::npos) {
        // The alignment is state of the font object, which all texts of this style and size share,
        // so it is set before every wrapped rendering.
        TTF_SetFontWrappedAlign(f, align == TextAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                   : align == TextAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                                : TTF_WRAPPED_ALIGN_RIGHT);
        s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white,
                                           static_cast<Uint32>(std::max(wrapWidth, 0)));
    } else {
        s = TTF_RenderUTF8_Blended(f, text.c_str(), white);
    }
    if (!s) return nullptr;
    ++renders_;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_.native(), s);
    const int w = s->w, h = s->h;
    SDL_FreeSurface(s);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return std::make_shared<Texture>(t, w, h);
}

TexturePtr TextCache::get(const std::string& text, FontStyle style, int pixelSize, int wrapWidth,
                          TextAlign align) {
    if (!renderer_.isOpen() || text.empty() || pixelSize <= 0) return nullptr;
    if (!enabled_) return render(text, style, pixelSize, wrapWidth, align);
    Key key{text, static_cast<int>(style), pixelSize, wrapWidth, static_cast<int>(align)};
    auto it = entries_.find(key);
    // A null result is stored as well, so a text that cannot be rendered is not tried again on
    // each frame.
    if (it == entries_.end())
        it =
            entries_
                .emplace(std::move(key), Entry{render(text, style, pixelSize, wrapWidth, align), 0})
                .first;
    it->second.lastUse = renderer_.frameCount();
    return it->second.texture;
}

void TextCache::setEnabled(bool on) {
    enabled_ = on;
    if (!on) entries_.clear();
}

// With now 500 and frames 240, an entry last used at 200 goes (300 > 240) and one used at 260
// stays. The subtraction is unsigned, so now must not be behind any lastUse. Erasing drops only
// the cache's reference; a TexturePtr held elsewhere keeps its texture.
void TextCache::evictUnused(std::uint64_t now, std::uint64_t frames) {
    for (auto it = entries_.begin(); it != entries_.end();)
        it = (now - it->second.lastUse > frames) ? entries_.erase(it) : std::next(it);
}

void TextCache::clear() {
    entries_.clear();
}

}  // namespace engine
