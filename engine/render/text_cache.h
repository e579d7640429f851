#pragma once
// Text drawn into textures with DejaVu Sans / Sans Bold (fonts-dejavu-core).
//
// Texts are rendered white and tinted when drawn, so one texture serves every colour, shadow and
// outline copy. A texture is keyed by (string, font, pixel size, wrap width, alignment): changing
// a text renders it once, and a text that stays the same is never rendered again. Entries not
// drawn for a few seconds of frames are dropped. With caching disabled (benchmarks) every call
// renders afresh.
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <tuple>

#include "engine/render/text_style.h"
#include "engine/render/texture.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Renderer;

class TextCache {
  public:
    explicit TextCache(Renderer& renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // `wrapWidth` > 0 breaks lines at that many pixels; lines are aligned by `align`.
    TexturePtr get(const std::string& text, FontStyle font, int pixelSize, int wrapWidth = 0,
                   TextAlign align = TextAlign::Left);
    // Size in pixels of one line of `text`.
    glm::ivec2 measure(const std::string& text, FontStyle font, int pixelSize);
    int lineHeight(FontStyle font, int pixelSize);

    void setEnabled(bool on);
    bool enabled() const { return enabled_; }
    std::size_t size() const { return entries_.size(); }
    std::uint64_t renders() const { return renders_; }  // textures made so far
    void evictUnused(std::uint64_t now, std::uint64_t frames);
    void clear();

  private:
    TTF_Font* font(FontStyle style, int pixelSize);
    TexturePtr render(const std::string& text, FontStyle font, int pixelSize, int wrapWidth,
                      TextAlign align);

    using Key = std::tuple<std::string, int, int, int, int>;
    struct Entry {
        TexturePtr texture;
        std::uint64_t lastUse = 0;
    };
    Renderer& renderer_;
    std::map<Key, Entry> entries_;
    std::map<std::pair<int, int>, TTF_Font*> fonts_;
    bool enabled_ = true;
    bool ttfReady_ = false;
    bool warned_ = false;
    std::uint64_t renders_ = 0;
};

}  // namespace engine
