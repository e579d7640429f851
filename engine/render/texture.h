#pragma once
// A picture uploaded to the renderer. Owned through TexturePtr; a texture must not outlive the
// Renderer that made it (the caches inside the Renderer hold theirs).
#include <cstdint>
#include <memory>

struct SDL_Texture;

namespace engine {

class Texture {
  public:
    Texture(SDL_Texture* native, int width, int height)
        : native_(native), width_(width), height_(height), serial_(++serials_) {}
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    SDL_Texture* native() const { return native_; }
    // Never reused, unlike an address: tells a new picture from a freed one in its place.
    std::uint64_t serial() const { return serial_; }

  private:
    SDL_Texture* native_;
    int width_;
    int height_;
    std::uint64_t serial_;
    static inline std::uint64_t serials_ = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
