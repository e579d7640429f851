#pragma once
// Pictures by resource path ("art/pucks/black_1.svg"), rendered at the size they are shown.
//
// An SVG is rasterized for a size bucket (the requested pixel size rounded up a little), so a
// picture that grows by a few pixels is not re-rendered every frame. PNG files load at their own
// size. A missing or broken file gives a null texture and one warning per path; never a crash.
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/render/texture.h"

namespace engine {

class Renderer;

class TextureCache {
  public:
    explicit TextureCache(Renderer& renderer) : renderer_(renderer) {}

    // The picture for `path`, drawn for about `pixelSize` on screen (ignored for PNG).
    TexturePtr get(std::string_view path, glm::ivec2 pixelSize);
    // The pixel size an SVG is rasterized at for a requested size.
    static int bucket(int pixels);
    // Width / height of the picture's own page (1 when unknown).
    float aspect(std::string_view path);

    std::size_t size() const { return entries_.size(); }
    void clear();
    // Drops pictures not asked for in the last `frames` frames.
    void evictUnused(std::uint64_t now, std::uint64_t frames);

  private:
    struct Entry {
        TexturePtr texture;
        std::uint64_t lastUse = 0;
    };
    Renderer& renderer_;
    std::map<std::pair<std::string, std::uint64_t>, Entry> entries_;
    std::map<std::string, float> aspects_;
    std::unordered_set<std::string> warned_;
};

}  // namespace engine
