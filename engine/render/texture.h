#pragma once
// A picture uploaded to the renderer. Owned through TexturePtr; a texture must not outlive the
// Renderer that made it (the caches inside the Renderer hold theirs).
#include <memory>

struct SDL_Texture;

namespace engine {

class Texture {
  public:
    Texture(SDL_Texture* native, int width, int height)
        : native_(native), width_(width), height_(height) {}
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    SDL_Texture* native() const { return native_; }

  private:
    SDL_Texture* native_;
    int width_;
    int height_;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
