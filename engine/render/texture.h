#pragma once
// A picture uploaded to the renderer. Owned through TexturePtr; a texture must not outlive the
// Renderer that made it (the caches inside the Renderer hold theirs).
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

struct SDL_Texture;

namespace engine {

class Texture {
  public:
    // `pixels`: a copy of what was uploaded (RGBA8, rows packed, top row first), kept so that a
    // turned draw can be filtered by the engine where the backend samples nearest-neighbour.
    Texture(SDL_Texture* native, int width, int height, std::vector<std::uint8_t> pixels = {})
        : native_(native),
          width_(width),
          height_(height),
          serial_(++serials_),
          pixels_(std::move(pixels)) {}
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    SDL_Texture* native() const { return native_; }
    // Never reused, unlike an address: tells a new picture from a freed one in its place.
    std::uint64_t serial() const { return serial_; }
    // The uploaded pixels, or empty when the texture was not made from a pixel buffer.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

  private:
    friend class Renderer;
    // Halved copies of `pixels` (level 1 is half the size, ...), built when a turned draw
    // shows the picture at less than half its size.
    struct Level {
        int width = 0, height = 0;
        std::vector<std::uint8_t> pixels;
    };
    mutable std::vector<Level> levels_;
    SDL_Texture* native_;
    int width_;
    int height_;
    std::uint64_t serial_;
    std::vector<std::uint8_t> pixels_;
    static inline std::uint64_t serials_ = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
