#pragma once
// The drawing backend: one window (or one off-screen surface when headless) and the 2D primitives
// the sprites and the interface are drawn with. Coordinates are window pixels, origin top left.
//
// Frame: beginFrame(clear) → draw… → present(). Every frame is drawn into an off-screen target
// first, so screenshot() can save the last presented frame at any time (in the browser the
// page's canvas keeps its pixels and is that target). The clear itself waits
// for the first thing drawn, so a frame that starts with its kept static layer (drawItems) does
// not fill the screen twice.
// Headless mode needs no display: it draws with the software rasterizer into a memory surface.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/render/color.h"
#include "engine/render/pixel_rect.h"
#include "engine/render/texture.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;

namespace engine {

class TextureCache;
class TextCache;

struct Vertex {
    glm::vec2 position;  // window pixels
    glm::vec2 uv{0.0f};  // texture coordinates 0..1
    Color color = Color::white();
};

class Renderer {
  public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // A resizable window with an accelerated renderer, or the software one when that fails.
    bool openWindow(int width = 540, int height = 960, const std::string& title = "Quorvel");
    // A memory surface drawn by the software renderer; works without any display.
    bool openHeadless(int width = 540, int height = 960);
    bool isOpen() const { return renderer_ != nullptr; }
    bool isHeadless() const { return headless_; }
    glm::ivec2 size() const { return size_; }
    // The event pump calls this when the window changed size; code may call it to resize the
    // window. Headless: a new surface. Cached pictures are dropped (they were sized for the old
    // one).
    void resize(int width, int height);
    void setTitle(const std::string& title);

    void beginFrame(Color clear);
    void present();
    // The last presented frame (or the frame being drawn, before the first present) as PNG,
    // written whole or not at all (see writeWhole in the source). False, with the reason in
    // *why and an error line in the log, when the picture is not in the file.
    bool screenshot(const std::filesystem::path& path, std::string* why = nullptr);
    // A dry run of a frame: between beginProbe and endProbe the primitives draw nothing and only
    // fold what they would draw (positions, colours, pictures, clips) into a signature. Two
    // frames with the same signature look the same, so the window can keep the last one.
    void beginProbe(Color clear);
    std::uint64_t endProbe();
    bool probing() const { return probing_; }
    // The window's content was lost (exposed, resized): the next frame must be presented.
    void invalidate() { invalidated_ = true; }
    bool invalidated() const { return invalidated_; }
    // The display's frame time (1/60 s when it does not say).
    double refreshInterval() const;

    // RGBA of one pixel of the last presented frame (tests).
    Color readPixel(int x, int y);
    std::uint64_t frameCount() const { return frames_; }

    // ---- primitives (all alpha-blended) ----
    // Triangles; `texture` may be null for flat colour. Indices may be empty (a plain list).
    void drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                       std::span<const int> indices = {});
    // A texture on four corners (top left, top right, bottom right, bottom left).
    void drawQuad(const Texture* texture, const glm::vec2 corners[4], Color tint,
                  glm::vec2 uv0 = {0, 0}, glm::vec2 uv1 = {1, 1});
    // A texture centred on `center`, turned by `degrees` (clockwise on screen).
    void drawTexture(const Texture* texture, glm::vec2 center, glm::vec2 size, float degrees,
                     Color tint);
    void fillRect(const PixelRect& r, Color color);
    void fillRoundedRect(const PixelRect& r, float radius, Color color);
    void fillCircle(glm::vec2 center, float radius, Color color);
    void drawRing(glm::vec2 center, float outerRadius, float innerRadius, Color color);
    // Convex polygon, filled as a fan from its first point.
    void fillConvex(std::span<const glm::vec2> points, Color color);
    // Clipping: an empty optional draws everywhere again.
    void setClip(std::optional<PixelRect> clip);

    // ---- static layers ----
    // A frame's content as `count` items in draw order; `drawItem(i)` draws item i with the
    // primitives above. What an item draws (its dry-run signature) is its identity. The leading
    // items that drew exactly the same in the frame before are kept, with the frame's clear, in
    // a picture of their own; while they keep drawing the same, the frame starts from a copy of
    // that picture and only the items after them are drawn (the board, its lines and pockets,
    // pieces at rest, panels that did not change). The pixels are the ones drawing every item
    // would give. Each item starts unclipped and may set its own clip. The picture is used only
    // when drawItems is the first drawing of a frame begun with beginFrame; otherwise (and while
    // probing, or with static layers off) every item is simply drawn.
    void drawItems(std::size_t count, const std::function<void(std::size_t)>& drawItem);
    // The device dropped what render targets held (SDL's target or device reset, as a phone can
    // do in the background): the kept picture is forgotten and the next frame is presented.
    void targetsLost();
    // On by default; off draws every item every frame (the old path, for comparison).
    void setStaticLayers(bool on);
    bool staticLayers() const { return staticLayers_; }
    // Items the kept picture holds, and how often it was (re)drawn: for tests and benchmarks.
    std::size_t keptItems() const { return layer_.signatures.size(); }
    std::uint64_t layerRedraws() const { return layerRedraws_; }
    // Only what changed is drawn again. The frame's target keeps the last frame, so when the
    // items of a frame are those of the frame before with a few changed (a pulsing button, a
    // ticking clock, a piece that moved), only the rectangle around what the changed items drew
    // before and draw now is cleared and drawn again: every item that touches it, clipped to it.
    // The pixels are the ones drawing every item would give. A frame whose items all drew the
    // same draws nothing. Pixels drawn again in the last drawItems (the whole screen when it
    // drew everything), for tests and measurements.
    std::uint64_t lastDrawnPixels() const { return lastDrawnPixels_; }
    // On by default; off draws every frame whole (with the kept picture), for comparison.
    void setPartialFrames(bool on);
    bool partialFrames() const { return partialFrames_; }

    // Uploads RGBA8 pixels (row-major, top row first).
    TexturePtr createTexture(int width, int height, const std::uint8_t* rgba);

    TextureCache& textures() { return *textures_; }
    TextCache& text() { return *text_; }
    SDL_Renderer* native() const { return renderer_; }

  private:
    bool writeScreenshot(const std::filesystem::path& path, std::string& why);
    void close();
    bool makeTarget();
    // The frame's pending clear, done now (before the first thing drawn on it).
    void resolveClear();
    void fillTarget(Color clear);
    // Where a frame is drawn: the window's off-screen target, or the headless surface (null).
    SDL_Texture* frameTarget() const { return target_; }
    // Where an item draws, in pixels (empty when it draws nothing).
    struct Box {
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        bool scaled = false;  // it copies an upright picture at another size than its own
        bool empty() const { return !(x1 > x0 && y1 > y0); }
        void add(const Box& b);
        bool meets(const Box& b) const;
    };
    std::uint64_t signatureOf(const std::function<void(std::size_t)>& drawItem, std::size_t i,
                              Box* box);
    // While probing: what a primitive covers, inside the probe's clip.
    void cover(float x0, float y0, float x1, float y1);
    // A primitive is about to draw on the frame: false when the clip leaves it nothing.
    bool drawing();
    // The changed items' rectangle drawn again; false when it is not worth it (most of the
    // screen changed) and the frame must be drawn whole.
    bool drawDamage(const std::function<void(std::size_t)>& drawItem, std::size_t kept);
    void dropLayer();
    // A turned textured quad filtered here (bilinear, from a halved copy when shown small) and
    // copied upright: the software backend samples turned textures nearest-neighbour, which
    // leaves jagged rims. False when it cannot (no kept pixels, not a parallelogram, huge).
    bool drawFiltered(const Texture* texture, const glm::vec2 corners[4], Color tint, glm::vec2 uv0,
                      glm::vec2 uv1);
    // White anti-aliased disc (or ring, inner > 0) textures, by whole-pixel radii.
    const Texture* disc(int radius, int inner = 0);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // headless drawing surface
    SDL_Texture* target_ = nullptr;   // window mode: the frame is drawn here, then copied
    bool headless_ = false;
    bool software_ = false;  // the backend rasterizes on the CPU (no filtering of turned quads)
    SDL_Texture* scratch_ = nullptr;  // holds one filtered turned quad at a time
    glm::ivec2 scratchSize_{0, 0};
    std::vector<std::uint8_t> scratchPixels_;
    bool videoInit_ = false;
    glm::ivec2 size_{0, 0};
    std::uint64_t frames_ = 0;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<TextCache> text_;
    std::map<std::pair<int, int>, TexturePtr> discs_;
    bool probing_ = false;
    bool clearPending_ = false;
    bool clipped_ = false;  // a clip rectangle is set on the current target
    Color clear_ = Color::black();
    bool staticLayers_ = true;
    // The kept picture: the frame's clear and the first `signatures.size()` items.
    struct Layer {
        SDL_Texture* texture = nullptr;
        glm::ivec2 size{0, 0};
        Color clear = Color::black();
        std::vector<std::uint64_t> signatures;
    };
    Layer layer_;
    // The items of the last frame drawn with drawItems on a fresh frame (empty when none).
    std::vector<std::uint64_t> lastItems_;
    Color lastClear_ = Color::black();
    std::vector<std::uint64_t> items_;  // this frame's, reused
    std::uint64_t layerRedraws_ = 0;
    // Where each item of this frame and the last drew (parallel to items_ and lastItems_).
    std::vector<Box> boxes_, lastBoxes_;
    Box probeBox_;
    bool probeScaled_ = false;
    std::optional<PixelRect> probeClip_;
    bool inItems_ = false;
    // The frame target holds exactly the last drawItems' items (nothing drawn beside them).
    bool targetHoldsItems_ = false;
    bool partialFrames_ = true;
    // Drawing only the damaged rectangle: every clip is cut to it; nothing is drawn when empty.
    struct IntRect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    std::optional<IntRect> damage_;
    // What the frame being drawn changed on the target (the whole of it unless drawItems found
    // less); present sends only that to a software window.
    std::optional<IntRect> changed_;
    SDL_Texture* damageFrame_ = nullptr;  // software backend: the damaged items drawn whole
    glm::ivec2 damageFrameSize_{0, 0};
    bool clipEmpty_ = false;
    std::uint64_t lastDrawnPixels_ = 0;
    bool invalidated_ = true;
    std::uint64_t probe_ = 0;
    void fold(const void* data, std::size_t bytes);
    template <typename T>
    void fold(const T& value) {
        fold(&value, sizeof(T));
    }
    void foldTexture(const Texture* texture);
};

}  // namespace engine
