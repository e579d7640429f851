#include "engine/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <glm/gtc/constants.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/text_cache.h"
#include "engine/render/texture_cache.h"

namespace engine {
namespace {

// Clamps before scaling, so a colour outside 0..1 saturates instead of wrapping in the 8-bit cast;
// 0.5 gives 127.5 and rounds to 128.
Uint8 channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Color sdlColor(Color c) {
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// Copies the rendered frame into a fresh RGBA surface (the caller frees it).
SDL_Surface* readFrame(SDL_Renderer* r, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!s) return nullptr;
    // Reads whichever target is bound at the moment. On failure the new surface is freed here, so
    // the caller has nothing to release when it gets null.
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ABGR8888, s->pixels, s->pitch) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

// The name of the OpenGL rasterizer behind `renderer` when it runs on the CPU (Mesa's llvmpipe or
// softpipe, SwiftShader); empty for a real GPU or another backend.
std::string cpuRasterizer(SDL_Renderer* renderer) {
#ifdef __EMSCRIPTEN__
    (void)renderer;
    return {};  // the browser's WebGL is the browser's business
#else
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::string(info.name).find("opengl") == std::string::npos || !SDL_GL_GetCurrentContext())
        return {};
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!name) return {};
    const std::string text(reinterpret_cast<const char*>(name));
    for (const char* cpu : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (text.find(cpu) != std::string::npos) return text;
    return {};
#endif
}

// An SDL stream that writes into `bytes` (growing it; seeks stay within what is there).
struct MemoryStream {
    std::vector<unsigned char>* bytes;
    std::size_t at = 0;
};

MemoryStream& streamOf(SDL_RWops* c) {
    return *static_cast<MemoryStream*>(c->hidden.unknown.data1);
}

SDL_RWops* memoryWriter(std::vector<unsigned char>& bytes) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = new MemoryStream{&bytes};
    rw->size = [](SDL_RWops* c) -> Sint64 {
        return static_cast<Sint64>(streamOf(c).bytes->size());
    };
    rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
        MemoryStream& m = streamOf(c);
        const auto size = static_cast<Sint64>(m.bytes->size());
        const Sint64 base = whence == RW_SEEK_SET   ? 0
                            : whence == RW_SEEK_CUR ? static_cast<Sint64>(m.at)
                                                    : size;
        const Sint64 to = base + offset;
        if (to < 0 || to > size) return SDL_SetError("seek out of range");
        m.at = static_cast<std::size_t>(to);
        return to;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t num) -> size_t {
        MemoryStream& m = streamOf(c);
        if (size == 0 || num > SIZE_MAX / size) return 0;
        const std::size_t n = size * num;
        const auto* from = static_cast<const unsigned char*>(p);
        try {
            if (m.at + n > m.bytes->size()) m.bytes->resize(m.at + n);
        } catch (const std::bad_alloc&) {
            SDL_OutOfMemory();
            return 0;
        }
        std::copy(from, from + n, m.bytes->begin() + static_cast<std::ptrdiff_t>(m.at));
        m.at += n;
        return num;
    };
    rw->close = [](SDL_RWops* c) -> int {
        delete &streamOf(c);
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}

std::string errnoText(int err) {
    return std::strerror(err);
}

// Writes `bytes` as the whole file `target` or not at all: into a temporary file beside it, every
// write, the flush to the device and the close checked, then renamed over the target. On any
// failure the temporary is removed and an old file under the name stays as it was. A full disk
// so never leaves an empty or cut-off picture under the name a script will open.
bool writeWhole(const std::filesystem::path& target, const std::vector<unsigned char>& bytes,
                std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // Through a link to where it points, so the rename replaces the picture, not the link.
    fs::path path = fs::weakly_canonical(target, ec);
    if (ec) path = target;
    const fs::file_status st = fs::status(path, ec);
    if (fs::exists(st) && !fs::is_regular_file(st)) {
        // A device or a folder: a temporary renamed over it would replace it.
        why = "it is not a regular file";
        return false;
    }
    std::string tmp = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        why = "cannot create a file beside it: " + errnoText(errno);
        return false;
    }
    auto fail = [&](const std::string& what, int err) {
        ::unlink(tmp.c_str());
        why = what + ": " + errnoText(err);
        return false;
    };
    ::fchmod(fd, 0644);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : ENOSPC;
            ::close(fd);
            return fail("writing failed", err);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return fail("flushing to the device failed", err);
    }
    if (::close(fd) != 0) return fail("closing failed", errno);
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("renaming into place failed", errno);
    return true;
}

}  // namespace

// SDL frees a renderer's textures together with the renderer, which is why close() empties the
// caches before it destroys renderer_.
Texture::~Texture() {
    if (native_) SDL_DestroyTexture(native_);
}

// Nothing can be drawn until openHeadless or openWindow succeeds; before that, draw calls return
// early and createTexture gives null.
Renderer::Renderer()
    : textures_(std::make_unique<TextureCache>(*this)), text_(std::make_unique<TextCache>(*this)) {}

Renderer::~Renderer() {
    close();
}

void Renderer::close() {
    // Textures go before the renderer that owns them.
    textures_->clear();
    text_->clear();
    discs_.clear();
    dropLayer();
    lastItems_.clear();
    lastBoxes_.clear();
    targetHoldsItems_ = false;
    clearPending_ = false;
    if (scratch_) SDL_DestroyTexture(scratch_);
    scratch_ = nullptr;
    scratchSize_ = {0, 0};
    if (damageFrame_) SDL_DestroyTexture(damageFrame_);
    damageFrame_ = nullptr;
    damageFrameSize_ = {0, 0};
    if (target_) SDL_DestroyTexture(target_);
    target_ = nullptr;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoInit_ = false;
    size_ = {0, 0};
}

// Opens a renderer without a window or video subsystem. surface_ is itself the frame, so target_
// stays null and screenshot can save the surface directly.
bool Renderer::openHeadless(int width, int height) {
    close();
    headless_ = true;
    width = std::max(width, 1);
    height = std::max(height, 1);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        log::error("render: cannot make a ", width, "x", height, " surface: ", SDL_GetError());
        return false;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        log::error("render: no software renderer: ", SDL_GetError());
        close();
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Makes createTexture keep a copy of the pixels and lets drawQuad use drawFiltered for turned
    // pictures.
    software_ = true;
    size_ = {width, height};
    return true;
}

bool Renderer::openWindow(int width, int height, const std::string& title) {
    close();
    headless_ = false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log::error("render: no video: ", SDL_GetError());
        return false;
    }
    videoInit_ = true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
#ifdef __EMSCRIPTEN__
    // The page's picture has the phone's pixels, not its CSS pixels (a sharp board at a pixel
    // ratio of 2 or 3); the window keeps the page's size.
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#else
    const Uint32 flags = SDL_WINDOW_RESIZABLE;
#endif
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, flags);
    if (!window_) {
        log::error("render: cannot open a window: ", SDL_GetError());
        close();
        return false;
    }
    renderer_ = SDL_CreateRenderer(
        window_, -1,
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) {
        log::warn("render: no accelerated renderer (", SDL_GetError(), "), drawing in software");
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    } else if (const std::string rasterizer = cpuRasterizer(renderer_); !rasterizer.empty()) {
        // A GPU made of the CPU gains nothing over our own software path and cannot show part
        // of a frame: every redraw would copy and send the whole window.
        log::info("render: the GPU is a CPU rasterizer (", rasterizer,
                  "); drawing in software and sending only what changed");
        SDL_DestroyRenderer(renderer_);
        // The window's own pixels, sent by the display's shared memory, not a GL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!renderer_) {
        log::error("render: no renderer: ", SDL_GetError());
        close();
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    int w = width, h = height;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    size_ = {w, h};
    return makeTarget();
}

#ifdef __EMSCRIPTEN__
// The page keeps its canvas's pixels from one frame to the next (web/pre.js asks WebGL to), so
// the canvas itself holds the last frame: frames are drawn straight onto it, with no picture of
// their own to copy (each target switch and that full-screen copy cost the browser more than the
// frame's own drawing).
bool Renderer::makeTarget() {
    if (target_) SDL_DestroyTexture(target_);
    target_ = nullptr;
    SDL_SetRenderTarget(renderer_, nullptr);
    return true;
}
#else

bool Renderer::makeTarget() {
    if (target_) SDL_DestroyTexture(target_);
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                size_.x, size_.y);
    if (!target_) {
        log::error("render: no frame target: ", SDL_GetError());
        return false;
    }
    SDL_SetRenderTarget(renderer_, target_);
    return true;
}
#endif

void Renderer::resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (!renderer_ || glm::ivec2(width, height) == size_) return;
    if (headless_) {
        openHeadless(width, height);
        return;
    }
    // From code (not from the window's own event): make the window follow.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (ww != width || wh != height) SDL_SetWindowSize(window_, width, height);
    int w = width, h = height;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    size_ = {w, h};
    makeTarget();
    dropLayer();
    targetHoldsItems_ = false;
    invalidated_ = true;
    // Pictures were rasterized for the old size.
    textures_->clear();
    text_->clear();
}

void Renderer::setTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void Renderer::beginFrame(Color clear) {
    if (!renderer_) return;
    ++frames_;
    if (frames_ % 60 == 0) {
        textures_->evictUnused(frames_, 600);
        text_->evictUnused(frames_, 300);
    }
    if (target_) SDL_SetRenderTarget(renderer_, target_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipped_ = false;
    clear_ = clear.withAlpha(1.0f);
    clearPending_ = true;
    changed_ = IntRect{0, 0, size_.x, size_.y};
}

void Renderer::resolveClear() {
    if (!clearPending_) return;
    clearPending_ = false;
    targetHoldsItems_ = false;
    fillTarget(clear_);
}

bool Renderer::drawing() {
    // Anything drawn beside the items leaves the target holding more than they drew.
    if (!inItems_) targetHoldsItems_ = false;
    resolveClear();
    return !clipEmpty_;
}

void Renderer::Box::add(const Box& b) {
    if (b.empty()) return;
    x0 = std::min(x0, b.x0);
    y0 = std::min(y0, b.y0);
    x1 = std::max(x1, b.x1);
    y1 = std::max(y1, b.y1);
}

bool Renderer::Box::meets(const Box& b) const {
    return !empty() && !b.empty() && x0 < b.x1 && b.x0 < x1 && y0 < b.y1 && b.y0 < y1;
}

void Renderer::cover(float x0, float y0, float x1, float y1) {
    // Anything not a plain number may land anywhere.
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) {
        x0 = y0 = 0.0f;
        x1 = static_cast<float>(size_.x);
        y1 = static_cast<float>(size_.y);
    }
    // Smoothed edges and the pixels a fractional edge touches: two pixels more each way.
    Box b{x0 - 2.0f, y0 - 2.0f, x1 + 2.0f, y1 + 2.0f};
    if (probeClip_) {
        const PixelRect& c = *probeClip_;
        b.x0 = std::max(b.x0, std::floor(c.x));
        b.y0 = std::max(b.y0, std::floor(c.y));
        b.x1 = std::min(b.x1, std::floor(c.x) + std::ceil(c.w));
        b.y1 = std::min(b.y1, std::floor(c.y) + std::ceil(c.h));
    }
    b.x0 = std::max(b.x0, 0.0f);
    b.y0 = std::max(b.y0, 0.0f);
    b.x1 = std::min(b.x1, static_cast<float>(size_.x));
    b.y1 = std::min(b.y1, static_cast<float>(size_.y));
    probeBox_.add(b);
}

// Fills whichever target is bound, the frame or the static layer, and puts the blend mode back to
// BLEND, which translucent fills rely on.
void Renderer::fillTarget(Color clear) {
    if (clipped_) SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_Color c = sdlColor(clear.withAlpha(1.0f));
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    clipped_ = false;
}

void Renderer::present() {
    if (!renderer_) return;
    resolveClear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipped_ = false;
    if (headless_) {
        SDL_RenderFlush(renderer_);
        return;
    }
    if (!target_) {  // drawn on the page's canvas itself
        SDL_RenderPresent(renderer_);
        invalidated_ = false;
        return;
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    const bool whole =
        invalidated_ || !changed_ || changed_->w != size_.x || changed_->h != size_.y;
    if (software_ && window_ && !whole) {
        // The window's own pixels keep the last frame: only the changed rectangle is copied
        // into them and sent to the display (nothing at all when nothing changed).
        if (changed_->w > 0 && changed_->h > 0) {
            const SDL_Rect r{changed_->x, changed_->y, changed_->w, changed_->h};
            SDL_RenderCopy(renderer_, target_, &r, &r);
            SDL_RenderFlush(renderer_);
            SDL_UpdateWindowSurfaceRects(window_, &r, 1);
        }
    } else {
        SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }
    SDL_SetRenderTarget(renderer_, target_);
    invalidated_ = false;
}

bool Renderer::screenshot(const std::filesystem::path& path, std::string* why) {
    std::string reason;
    const bool ok = writeScreenshot(path, reason);
    if (!ok) log::error("render: cannot write ", path.string(), ": ", reason);
    if (why) *why = reason;
    return ok;
}

bool Renderer::writeScreenshot(const std::filesystem::path& path, std::string& why) {
    if (!renderer_) {
        why = "no frame has been drawn";
        return false;
    }
    resolveClear();
    SDL_RenderFlush(renderer_);
    SDL_Surface* frame = headless_ ? surface_ : readFrame(renderer_, size_.x, size_.y);
    if (!frame) {
        why = std::string("cannot read the frame: ") + SDL_GetError();
        return false;
    }
    // The picture is made in memory first: only a whole picture is written to the file.
    std::vector<unsigned char> png;
    bool encoded = false;
    if (SDL_RWops* out = memoryWriter(png)) {
        encoded = IMG_SavePNG_RW(frame, out, 0) == 0;
        SDL_RWclose(out);
    }
    if (!encoded) why = std::string("cannot encode the picture: ") + IMG_GetError();
    if (frame != surface_) SDL_FreeSurface(frame);
    return encoded && writeWhole(path, png, why);
}

// Gives Color::clear() for a position outside the frame or a failed read. Reading carries out a
// pending clear, so a read between beginFrame and drawItems makes drawItems draw everything
// directly, without the layer.
Color Renderer::readPixel(int x, int y) {
    if (!renderer_ || x < 0 || y < 0 || x >= size_.x || y >= size_.y) return Color::clear();
    resolveClear();
    SDL_RenderFlush(renderer_);
    Uint32 px = 0;
    SDL_Rect r{x, y, 1, 1};
    // The format is packed with red in the top byte, so px reads as 0xRRGGBBAA whatever the
    // machine's byte order. The 4 is the row length of a single pixel.
    if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA8888, &px, 4) != 0)
        return Color::clear();
    return Color::rgba(px);
}

// Starts hashing draw calls instead of performing them. Size and background go in first, so the
// same calls on another size or colour give another result. signatureOf leaves both out, because
// drawItems compares them separately.
void Renderer::beginProbe(Color clear) {
    probing_ = true;
    probe_ = 0xcbf29ce484222325ull;
    fold(size_);
    fold(clear);
}

std::uint64_t Renderer::endProbe() {
    probing_ = false;
    return probe_;
}

// Extends the running hash in probe_ by raw bytes. Equal values hash alike only if their type has
// no padding, and 0.0 and -0.0 count as different.
void Renderer::fold(const void* data, std::size_t bytes) {
    // FNV-1a: order matters, as it does for what ends up on screen.
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint64_t h = probe_;
    for (std::size_t i = 0; i < bytes; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    probe_ = h;
}

// A texture enters the hash by its serial, not by its pixels; no texture counts as 0.
void Renderer::foldTexture(const Texture* texture) {
    const std::uint64_t id = texture ? texture->serial() : 0;
    fold(id);
}

// Seconds per screen refresh: 144 Hz gives about 0.0069. SDL reports a rate of 0 when it is
// unknown; that case, and having no window, fall back to 60 Hz.
double Renderer::refreshInterval() const {
    SDL_DisplayMode mode;
    if (window_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
        return 1.0 / mode.refresh_rate;
    return 1.0 / 60.0;
}

void Renderer::drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                             std::span<const int> indices) {
    if (!renderer_ || vertices.empty()) return;
    if (probing_) {
        fold(int('T'));
        foldTexture(texture);
        fold(vertices.data(), vertices.size_bytes());
        fold(indices.data(), indices.size_bytes());
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (const Vertex& v : vertices) {
            x0 = std::min(x0, v.position.x);
            y0 = std::min(y0, v.position.y);
            x1 = std::max(x1, v.position.x);
            y1 = std::max(y1, v.position.y);
        }
        cover(x0, y0, x1, y1);
        return;
    }
    if (!drawing()) return;
    thread_local std::vector<SDL_Vertex> v;
    v.resize(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& s = vertices[i];
        v[i].position = {s.position.x, s.position.y};
        v[i].color = sdlColor(s.color);
        v[i].tex_coord = {s.uv.x, s.uv.y};
    }
    SDL_RenderGeometry(renderer_, texture ? texture->native() : nullptr, v.data(),
                       static_cast<int>(v.size()), indices.empty() ? nullptr : indices.data(),
                       static_cast<int>(indices.size()));
}

void Renderer::drawQuad(const Texture* texture, const glm::vec2 corners[4], Color tint,
                        glm::vec2 uv0, glm::vec2 uv1) {
    if (tint.a <= 0.0f || !renderer_) return;
    if (probing_) {
        fold(int('Q'));
        foldTexture(texture);
        fold(corners, 4 * sizeof(glm::vec2));
        fold(tint);
        fold(uv0);
        fold(uv1);
        cover(std::min({corners[0].x, corners[1].x, corners[2].x, corners[3].x}),
              std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y}),
              std::max({corners[0].x, corners[1].x, corners[2].x, corners[3].x}),
              std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y}));
        // An upright picture not at its own size is a scaled copy (see drawDamage).
        const bool uprightQuad = corners[0].y == corners[1].y && corners[1].x == corners[2].x &&
                                 corners[2].y == corners[3].y && corners[3].x == corners[0].x;
        if (texture && uprightQuad &&
            (std::lround((corners[1].x - corners[0].x) / std::max(uv1.x - uv0.x, 1e-6f)) !=
                 texture->width() ||
             std::lround((corners[3].y - corners[0].y) / std::max(uv1.y - uv0.y, 1e-6f)) !=
                 texture->height()))
            probeScaled_ = true;
        return;
    }
    if (!drawing()) return;
    // An upright rectangle is a plain copy or fill, far cheaper than triangles in software.
    const bool upright = corners[0].y == corners[1].y && corners[1].x == corners[2].x &&
                         corners[2].y == corners[3].y && corners[3].x == corners[0].x &&
                         corners[1].x > corners[0].x && corners[3].y > corners[0].y;
    if (upright) {
        SDL_FRect dst{corners[0].x, corners[0].y, corners[1].x - corners[0].x,
                      corners[3].y - corners[0].y};
        if (software_ && window_) {
            // The software backend cuts a copy's edges down to whole pixels; a window's picture
            // takes the nearest ones instead, as a GPU's would (a piece keeps its centre).
            const float l = std::round(dst.x), t = std::round(dst.y);
            dst = {l, t, std::round(dst.x + dst.w) - l, std::round(dst.y + dst.h) - t};
        }
        if (!texture) return fillRect({dst.x, dst.y, dst.w, dst.h}, tint);
        if (uv0.x >= 0 && uv0.y >= 0 && uv1.x <= 1 && uv1.y <= 1 && uv1.x > uv0.x &&
            uv1.y > uv0.y) {
            const SDL_Color c = sdlColor(tint);
            const float tw = static_cast<float>(texture->width()),
                        th = static_cast<float>(texture->height());
            const SDL_Rect src{static_cast<int>(std::lround(uv0.x * tw)),
                               static_cast<int>(std::lround(uv0.y * th)),
                               std::max(1, static_cast<int>(std::lround((uv1.x - uv0.x) * tw))),
                               std::max(1, static_cast<int>(std::lround((uv1.y - uv0.y) * th)))};
            SDL_SetTextureColorMod(texture->native(), c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(texture->native(), c.a);
            SDL_RenderCopyF(renderer_, texture->native(), &src, &dst);
            SDL_SetTextureColorMod(texture->native(), 255, 255, 255);
            SDL_SetTextureAlphaMod(texture->native(), 255);
            return;
        }
    }
    if (texture && software_ && drawFiltered(texture, corners, tint, uv0, uv1)) return;
    const Vertex v[4] = {{corners[0], {uv0.x, uv0.y}, tint},
                         {corners[1], {uv1.x, uv0.y}, tint},
                         {corners[2], {uv1.x, uv1.y}, tint},
                         {corners[3], {uv0.x, uv1.y}, tint}};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    drawTriangles(texture, v, idx);
}

namespace {

// A view of tightly packed RGBA bytes, four per texel, row after row. It does not own them, so the
// vector behind it must stay alive and unresized while the view is used.
struct Texels {
    int width, height;
    const std::uint8_t* rgba;
};

// Bilinear sample at texel coordinates (texel centres at .5), weighting colours by their alpha
// so transparent texels lend no colour; outside the picture is transparent, which also smooths
// the picture's own border. Premultiplied RGBA, 0..255.
glm::vec4 sampleBilinear(const Texels& t, float u, float v) {
    // Moves texel centres to whole numbers. For example u = 3.25 becomes 2.75, so texels 2 and 3
    // are mixed with weights 0.25 and 0.75.
    u -= 0.5f;
    v -= 0.5f;
    const float fu = std::floor(u), fv = std::floor(v);
    const int x0 = static_cast<int>(fu), y0 = static_cast<int>(fv);
    const float ax = u - fu, ay = v - fv;
    if (x0 >= 0 && y0 >= 0 && x0 + 1 < t.width && y0 + 1 < t.height) {
        // Inside: the four taps without bounds checks (nearly every pixel).
        const std::uint8_t* p = t.rgba + (static_cast<std::size_t>(y0) * t.width + x0) * 4;
        const std::size_t down = static_cast<std::size_t>(t.width) * 4;
        // Each weight already contains its texel's alpha, so the four weights add up to the alpha
        // of the result.
        const float w00 = (1.0f - ax) * (1.0f - ay) * p[3], w10 = ax * (1.0f - ay) * p[7],
                    w01 = (1.0f - ax) * ay * p[down + 3], w11 = ax * ay * p[down + 7];
        return {p[0] * w00 + p[4] * w10 + p[down] * w01 + p[down + 4] * w11,
                p[1] * w00 + p[5] * w10 + p[down + 1] * w01 + p[down + 5] * w11,
                p[2] * w00 + p[6] * w10 + p[down + 2] * w01 + p[down + 6] * w11,
                w00 + w10 + w01 + w11};
    }
    // At the border each tap is checked, and a tap outside adds nothing. At u = 0 the left tap is
    // texel -1, so half of the weight is missing and the edge fades.
    glm::vec4 sum(0.0f);
    const float wx[2] = {1.0f - ax, ax}, wy[2] = {1.0f - ay, ay};
    for (int j = 0; j < 2; ++j) {
        const int y = y0 + j;
        if (y < 0 || y >= t.height || wy[j] == 0.0f) continue;
        for (int i = 0; i < 2; ++i) {
            const int x = x0 + i;
            if (x < 0 || x >= t.width || wx[i] == 0.0f) continue;
            const std::uint8_t* p = t.rgba + (static_cast<std::size_t>(y) * t.width + x) * 4;
            const float w = wx[i] * wy[j] * p[3];
            sum += glm::vec4(p[0] * w, p[1] * w, p[2] * w, w);
        }
    }
    return sum;  // rgb premultiplied by alpha (both 0..255 scaled: rgb * a)
}

// Half the size, each texel the alpha-weighted mean of four.
void halve(int w, int h, const std::vector<std::uint8_t>& src, int& hw, int& hh,
           std::vector<std::uint8_t>& dst) {
    // A side of one texel stays one, so no level becomes empty.
    hw = std::max(1, w / 2);
    hh = std::max(1, h / 2);
    dst.assign(static_cast<std::size_t>(hw) * hh * 4, 0);
    for (int y = 0; y < hh; ++y)
        for (int x = 0; x < hw; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i) {
                    // The limits matter for a side of a single texel, which is then read twice.
                    const int sx = std::min(2 * x + i, w - 1), sy = std::min(2 * y + j, h - 1);
                    const std::uint8_t* p =
                        src.data() + (static_cast<std::size_t>(sy) * w + sx) * 4;
                    r += p[0] * p[3];
                    g += p[1] * p[3];
                    b += p[2] * p[3];
                    a += p[3];
                }
            std::uint8_t* q = dst.data() + (static_cast<std::size_t>(y) * hw + x) * 4;
            // Four transparent texels have no colour to average and stay zero. One opaque red
            // texel among three transparent ones keeps its full red and gets alpha 63.75, rounded
            // to 64.
            if (a > 0.0f) {
                q[0] = static_cast<std::uint8_t>(std::lround(r / a));
                q[1] = static_cast<std::uint8_t>(std::lround(g / a));
                q[2] = static_cast<std::uint8_t>(std::lround(b / a));
            }
            q[3] = static_cast<std::uint8_t>(std::lround(a / 4.0f));
        }
}

}  // namespace

// Draws a turned picture on the CPU with smooth sampling and soft edges: it picks a suitably
// reduced copy, maps each covered pixel back into it, and sends the finished block through a
// scratch texture. True means the quad is dealt with, even if it is off screen; false tells
// drawQuad to use triangles.
bool Renderer::drawFiltered(const Texture* texture, const glm::vec2 corners[4], Color tint,
                            glm::vec2 uv0, glm::vec2 uv1) {
    const auto& base = texture->pixels();
    // Pixels are kept only for textures created on the software backend; without a full copy there
    // is nothing to sample.
    if (base.size() != static_cast<std::size_t>(texture->width()) * texture->height() * 4)
        return false;
    const glm::vec2 o = corners[0], e1 = corners[1] - corners[0], e3 = corners[3] - corners[0];
    // Only a parallelogram maps the picture affinely as a whole (what sprites and turned
    // pictures draw); anything else keeps the backend's two-triangle mapping.
    if (glm::length(corners[2] - (corners[1] + e3)) > 0.01f) return false;
    // Twice the area of the triangle on both edges, with a sign. A collapsed quad has an area near
    // zero and is refused, since the mapping below divides by it.
    const float det = e1.x * e3.y - e1.y * e3.x;
    const float len1 = glm::length(e1), len3 = glm::length(e3);
    if (std::abs(det) < 1e-4f || len1 < 1e-3f || len3 < 1e-3f) return false;
    const float minX = std::min({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
    const float maxX = std::max({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
    const float minY = std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    const float maxY = std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    // Far off (or not a number): the backend clips that on its own.
    if (!(minX > -1e6f && maxX < 1e6f && minY > -1e6f && maxY < 1e6f)) return false;
    // One pixel more on each side for the soft edge.
    const int x0 = std::max(0, static_cast<int>(std::floor(minX)) - 1);
    // The block is cut to the frame, so the size limit below applies to the visible part of a quad
    // and not to all of it.
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)) - 1);
    const int x1 = std::min(size_.x, static_cast<int>(std::ceil(maxX)) + 1);
    const int y1 = std::min(size_.y, static_cast<int>(std::ceil(maxY)) + 1);
    if (x1 <= x0 || y1 <= y0) return true;  // off screen
    const int w = x1 - x0, h = y1 - y0;
    // Pieces and small pictures only: a picture that fills much of the screen (the board in a
    // turned view) is shown near its own size, where the backend's sampling costs less and
    // shows little.
    if (w > 256 || h > 256) return false;

    // The picture's level: the smallest halved copy still at least the size drawn, so that the
    // bilinear taps never skip texels.
    const float texelsPerPixel = std::max(std::abs(uv1.x - uv0.x) * texture->width() / len1,
                                          std::abs(uv1.y - uv0.y) * texture->height() / len3);
    // Level by level the view moves to a smaller copy. With 5 texels per pixel the conditions 5 >=
    // 2 and 5 >= 4 hold and 5 >= 8 does not, so the quarter-size copy is used, at 1.25 texels per
    // pixel. The axis that is shrunk more decides.
    Texels tex{texture->width(), texture->height(), base.data()};
    auto& levels = texture->levels_;
    for (std::size_t level = 0;
         texelsPerPixel >= float(2 << level) && tex.width > 1 && tex.height > 1; ++level) {
        // Reduced copies are made when first needed and stay with the texture for later draws.
        if (levels.size() <= level) {
            Texture::Level next;
            // This reference must not be used after the push_back below, which may move the stored
            // levels.
            const std::vector<std::uint8_t>& src = level == 0 ? base : levels[level - 1].pixels;
            halve(tex.width, tex.height, src, next.width, next.height, next.pixels);
            levels.push_back(std::move(next));
        }
        tex = {levels[level].width, levels[level].height, levels[level].pixels.data()};
    }

    // These two vectors invert p = s * e1 + t * e3. With e1 = (10, 0) and e3 = (0, 20), det is 200
    // and the vectors are (0.1, 0) and (0, 0.05), so p = (5, 10) gives s = t = 0.5, the middle of
    // the picture.
    const glm::vec2 inv1 = glm::vec2(e3.y, -e3.x) / det;  // s = dot(p, inv1)
    const glm::vec2 inv3 = glm::vec2(-e1.y, e1.x) / det;  // t = dot(p, inv3)
    // uv is scaled to the chosen level, so the same range fits any of the copies. A mirrored range
    // gives a negative step and needs no special case.
    const glm::vec2 du = (uv1 - uv0) * glm::vec2(tex.width, tex.height);
    const glm::vec2 uvBase = uv0 * glm::vec2(tex.width, tex.height);
    // Limited to 0..1 so that the byte conversions below cannot overflow.
    const glm::vec4 tintv = glm::clamp(glm::vec4(tint.r, tint.g, tint.b, tint.a), 0.0f, 1.0f);
    // Starts fully transparent, because the loop skips pixels outside the quad or without picture.
    scratchPixels_.assign(static_cast<std::size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = scratchPixels_.data() + static_cast<std::size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            // Taken at the pixel's centre, relative to corner 0.
            const glm::vec2 p = glm::vec2(x0 + x + 0.5f, y0 + y + 0.5f) - o;
            const float s = glm::dot(p, inv1), t = glm::dot(p, inv3);
            // Coverage of the quad's own edges, a one-pixel ramp across each.
            const float cs = std::clamp(std::min(s, 1.0f - s) * len1 + 0.5f, 0.0f, 1.0f);
            const float ct = std::clamp(std::min(t, 1.0f - t) * len3 + 0.5f, 0.0f, 1.0f);
            // For a rectangle each factor is 0.5 on the edge, 1 from half a pixel inside and 0
            // from half a pixel outside. Multiplied, a pixel centred exactly on a corner gets
            // 0.25.
            const float cover = cs * ct;
            if (cover <= 0.0f) continue;
            // Pixels in the outer half of the soft edge sample the nearest point of the quad's
            // border instead of a place beyond the uv range.
            const float sc = std::clamp(s, 0.0f, 1.0f), tc = std::clamp(t, 0.0f, 1.0f);
            const glm::vec4 c = sampleBilinear(tex, uvBase.x + sc * du.x, uvBase.y + tc * du.y);
            if (c.a <= 0.0f) continue;
            // Back to straight alpha, as the blend expects; every factor is within 0..1.
            const float k = 1.0f / c.a;
            std::uint8_t* q = row + static_cast<std::size_t>(x) * 4;
            // The 0.5 makes the cast round to the nearest value; at most 255.5 is reached, which
            // still becomes 255.
            q[0] = static_cast<std::uint8_t>(c.r * k * tintv.r + 0.5f);
            q[1] = static_cast<std::uint8_t>(c.g * k * tintv.g + 0.5f);
            q[2] = static_cast<std::uint8_t>(c.b * k * tintv.b + 0.5f);
            q[3] = static_cast<std::uint8_t>(c.a * cover * tintv.a + 0.5f);
        }
    }
    // The scratch texture is shared by all filtered draws and only grows, each side for itself:
    // holding 64 by 200 and needing 100 by 50 gives 100 by 200.
    if (!scratch_ || scratchSize_.x < w || scratchSize_.y < h) {
        if (scratch_) SDL_DestroyTexture(scratch_);
        const glm::ivec2 want(std::max({w, scratchSize_.x, 64}), std::max({h, scratchSize_.y, 64}));
        scratch_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888,
                                     SDL_TEXTUREACCESS_STREAMING, want.x, want.y);
        // After a failure the size is zero, and the next call tries to create the texture again.
        scratchSize_ = scratch_ ? want : glm::ivec2(0);
        if (!scratch_) return false;
        SDL_SetTextureBlendMode(scratch_, SDL_BLENDMODE_BLEND);
    }
    const SDL_Rect src{0, 0, w, h}, dst{x0, y0, w, h};
    // Updating the texture first draws whatever still waits to be drawn from it.
    if (SDL_UpdateTexture(scratch_, &src, scratchPixels_.data(), w * 4) != 0) return false;
    // Source and destination have the same whole-pixel size, so the backend does not resample the
    // finished block.
    SDL_RenderCopy(renderer_, scratch_, &src, &dst);
    return true;
}

// Builds the four corners from the centre and two turned half axes. Positive degrees turn
// clockwise on screen, where y points down. At 0 degrees sine and cosine are exact, so the quad
// stays upright and drawQuad can use a plain copy.
void Renderer::drawTexture(const Texture* texture, glm::vec2 center, glm::vec2 size, float degrees,
                           Color tint) {
    const float a = glm::radians(degrees);
    const glm::vec2 ax{std::cos(a), std::sin(a)};
    const glm::vec2 ay{-std::sin(a), std::cos(a)};
    const glm::vec2 hx = ax * (size.x * 0.5f), hy = ay * (size.y * 0.5f);
    const glm::vec2 c[4] = {center - hx - hy, center + hx - hy, center + hx + hy, center - hx + hy};
    drawQuad(texture, c, tint);
}

void Renderer::fillRect(const PixelRect& r, Color color) {
    if (!renderer_ || color.a <= 0.0f) return;
    if (probing_) {
        fold(int('R'));
        fold(r);
        fold(color);
        cover(r.x, r.y, r.x + r.w, r.y + r.h);
        return;
    }
    if (!drawing()) return;
    SDL_Color c = sdlColor(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_FRect fr{r.x, r.y, r.w, r.h};
    SDL_RenderFillRectF(renderer_, &fr);
}

// Cuts the outline into a fan around point 0; four points give the triangles 0-1-2 and 0-2-3. The
// points must go round a convex outline, otherwise triangles overlap or reach outside it. Fewer
// than three points draw nothing.
void Renderer::fillConvex(std::span<const glm::vec2> points, Color color) {
    if (points.size() < 3 || color.a <= 0.0f) return;
    thread_local std::vector<Vertex> v;
    thread_local std::vector<int> idx;
    v.clear();
    idx.clear();
    for (auto p : points) v.push_back({p, {0, 0}, color});
    for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) {
        idx.push_back(0);
        idx.push_back(i);
        idx.push_back(i + 1);
    }
    drawTriangles(nullptr, v, idx);
}

// Gives a white disc, or a ring when inner is above 0, which callers colour by tinting. Discs are
// cached by both radii. The cache owns the texture, so the pointer must be used before the next
// call of disc, which may empty the cache.
const Texture* Renderer::disc(int radius, int inner) {
    auto key = std::make_pair(radius, inner);
    auto it = discs_.find(key);
    if (it != discs_.end()) return it->second.get();
    // Many different radii, as in an animation, would otherwise fill memory without limit.
    if (discs_.size() > 128) discs_.clear();
    const int d = 2 * radius;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(d) * d * 4, 255);
    for (int y = 0; y < d; ++y)
        for (int x = 0; x < d; ++x) {
            // Distance from the pixel's centre to the middle of the disc. Alpha ramps over one
            // pixel, so a centre exactly on the radius gets 0.5.
            const float dist = glm::length(glm::vec2(x + 0.5f - radius, y + 0.5f - radius));
            float a = std::clamp(radius - dist + 0.5f, 0.0f, 1.0f);
            // The same ramp the other way round cuts the hole.
            if (inner > 0) a = std::min(a, std::clamp(dist - inner + 0.5f, 0.0f, 1.0f));
            px[(static_cast<std::size_t>(y) * d + x) * 4 + 3] = channel(a);
        }
    return (discs_[key] = createTexture(d, d, px.data())).get();
}

void Renderer::fillRoundedRect(const PixelRect& rect, float radius, Color color) {
    // Whole pixels throughout: with fractional edges the bands and the corner pieces round
    // differently and leave a hairline gap where they meet.
    const float x0 = std::round(rect.x), y0 = std::round(rect.y);
    const PixelRect r{x0, y0, std::round(rect.x + rect.w) - x0, std::round(rect.y + rect.h) - y0};
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    if (radius < 1.0f || color.a <= 0.0f) return fillRect(r, color);
    // Three bands of plain fill and four anti-aliased corners cut from one disc, none overlapping
    // (so a translucent colour stays even).
    // Rounded to whole pixels, but never past half the short side: a band of negative height
    // would otherwise be drawn as a stray line across a pill's caps.
    const float rad = std::min(
        {std::round(std::min(radius, 512.0f)), std::floor(r.w * 0.5f), std::floor(r.h * 0.5f)});
    if (rad < 1.0f) return fillRect(r, color);
    const Texture* t = disc(static_cast<int>(rad));
    if (r.w - 2 * rad > 0.0f) fillRect({r.x + rad, r.y, r.w - 2 * rad, r.h}, color);
    if (r.h - 2 * rad > 0.0f) {
        fillRect({r.x, r.y + rad, rad, r.h - 2 * rad}, color);
        fillRect({r.x + r.w - rad, r.y + rad, rad, r.h - 2 * rad}, color);
    }
    const glm::vec2 o[4] = {{r.x, r.y},
                            {r.x + r.w - rad, r.y},
                            {r.x + r.w - rad, r.y + r.h - rad},
                            {r.x, r.y + r.h - rad}};
    const glm::vec2 uv[4] = {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}};
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 c[4] = {o[i], o[i] + glm::vec2(rad, 0), o[i] + glm::vec2(rad, rad),
                                o[i] + glm::vec2(0, rad)};
        drawQuad(t, c, color, uv[i], uv[i] + glm::vec2(0.5f));
    }
}

// The disc is made at the next whole radius and drawn at the exact size: 7.3 uses a disc of radius
// 8 drawn 14.6 pixels wide. Nearby sizes thus share one texture, and above 512 the disc is
// stretched.
void Renderer::fillCircle(glm::vec2 center, float radius, Color color) {
    if (radius <= 0.0f || color.a <= 0.0f) return;
    const int r = std::clamp(static_cast<int>(std::ceil(radius)), 1, 512);
    drawTexture(disc(r), center, glm::vec2(2.0f * radius), 0.0f, color);
}

void Renderer::drawRing(glm::vec2 center, float outerRadius, float innerRadius, Color color) {
    if (outerRadius <= 0.0f || color.a <= 0.0f) return;
    innerRadius = std::clamp(innerRadius, 0.0f, outerRadius);
    const int r = std::clamp(static_cast<int>(std::lround(outerRadius)), 1, 512);
    // The hole is scaled along with the disc, so the proportions hold when the radius is rounded
    // or capped: outer 1000 and inner 800 use a disc of 512 with a hole of 410.
    const int in = static_cast<int>(std::lround(innerRadius * r / outerRadius));
    drawTexture(disc(r, std::max(in, 0)), center, glm::vec2(2.0f * outerRadius), 0.0f, color);
}

void Renderer::setClip(std::optional<PixelRect> clip) {
    if (!renderer_) return;
    if (probing_) {
        fold(int('C'));
        const PixelRect r = clip.value_or(PixelRect{-1, -1, -1, -1});
        fold(r);
        probeClip_ = clip;
        return;
    }
    clipped_ = clip.has_value() || damage_.has_value();
    clipEmpty_ = false;
    if (!clip && !damage_) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect r{0, 0, 0, 0};
    if (clip)
        r = {static_cast<int>(std::floor(clip->x)), static_cast<int>(std::floor(clip->y)),
             static_cast<int>(std::ceil(clip->w)), static_cast<int>(std::ceil(clip->h))};
    if (damage_) {
        const SDL_Rect d{damage_->x, damage_->y, damage_->w, damage_->h};
        SDL_Rect both{0, 0, 0, 0};
        if (!clip) {
            r = d;
        } else if (SDL_IntersectRect(&r, &d, &both) == SDL_TRUE) {
            r = both;
        } else {
            clipEmpty_ = true;  // the item's own clip lies outside what is drawn again
            return;
        }
    }
    SDL_RenderSetClipRect(renderer_, &r);
}

// --- Static layers ----------------------------------------------------------------------------

void Renderer::setStaticLayers(bool on) {
    staticLayers_ = on;
    if (!on) {
        dropLayer();
        lastItems_.clear();
        lastBoxes_.clear();
        targetHoldsItems_ = false;
    }
}

void Renderer::setPartialFrames(bool on) {
    partialFrames_ = on;
    if (!on) targetHoldsItems_ = false;
}

void Renderer::targetsLost() {
    dropLayer();
    lastItems_.clear();
    lastBoxes_.clear();
    targetHoldsItems_ = false;
    invalidated_ = true;
}

// Resetting the whole struct also empties its signatures, so drawItems cannot take the missing
// picture for a valid one.
void Renderer::dropLayer() {
    if (layer_.texture) SDL_DestroyTexture(layer_.texture);
    layer_ = Layer{};
}

std::uint64_t Renderer::signatureOf(const std::function<void(std::size_t)>& drawItem, std::size_t i,
                                    Box* box) {
    const bool wasProbing = probing_;
    const std::uint64_t saved = probe_;
    const Box savedBox = probeBox_;
    const auto savedClip = probeClip_;
    probing_ = true;
    probe_ = 0xcbf29ce484222325ull;
    probeBox_ = Box{};
    probeClip_.reset();  // every item starts unclipped
    probeScaled_ = false;
    drawItem(i);
    const std::uint64_t signature = probe_;
    if (box) {
        *box = probeBox_;
        box->scaled = probeScaled_;
    }
    probing_ = wasProbing;
    probe_ = saved;
    probeBox_ = savedBox;
    probeClip_ = savedClip;
    return signature;
}

bool Renderer::drawDamage(const std::function<void(std::size_t)>& drawItem, std::size_t kept) {
    // The items as they were and as they are, lined up by their unchanged runs at both ends:
    // what lies between (changed, added or gone) is the damage, where it drew and where it draws.
    const std::size_t n = items_.size(), m = lastItems_.size();
    std::size_t head = 0;
    while (head < n && head < m && items_[head] == lastItems_[head]) ++head;
    std::size_t tail = 0;
    while (tail < n - head && tail < m - head && items_[n - 1 - tail] == lastItems_[m - 1 - tail])
        ++tail;
    Box damage;
    for (std::size_t i = head; i < n - tail; ++i) damage.add(boxes_[i]);
    for (std::size_t i = head; i < m - tail; ++i) damage.add(lastBoxes_[i]);
    // Same signatures at the same places also covers an item whose picture moved with it.
    for (std::size_t i = 0; i < head; ++i)
        if (!(boxes_[i].x0 == lastBoxes_[i].x0 && boxes_[i].y0 == lastBoxes_[i].y0 &&
              boxes_[i].x1 == lastBoxes_[i].x1 && boxes_[i].y1 == lastBoxes_[i].y1)) {
            damage.add(boxes_[i]);
            damage.add(lastBoxes_[i]);
        }
    lastDrawnPixels_ = 0;
    changed_ = IntRect{};
    if (damage.empty()) return true;  // nothing on screen changed: nothing to draw
    const int x0 = std::max(0, static_cast<int>(std::floor(damage.x0)));
    const int y0 = std::max(0, static_cast<int>(std::floor(damage.y0)));
    const int x1 = std::min(size_.x, static_cast<int>(std::ceil(damage.x1)));
    const int y1 = std::min(size_.y, static_cast<int>(std::ceil(damage.y1)));
    if (x1 <= x0 || y1 <= y0) return true;
    const std::uint64_t area = std::uint64_t(x1 - x0) * std::uint64_t(y1 - y0);
    // Past half the screen, clipping every item to it saves little.
    if (2 * area > std::uint64_t(size_.x) * std::uint64_t(size_.y)) {
        changed_ = IntRect{0, 0, size_.x, size_.y};
        log::debug("render: frame ", frames_, " drawn whole: items ", head, " to ", n - tail,
                   " of ", n, " changed, over ", x1 - x0, "x", y1 - y0, " pixels");
        return false;
    }
    changed_ = IntRect{x0, y0, x1 - x0, y1 - y0};
    const Box region{float(x0), float(y0), float(x1), float(y1)};
    const SDL_Rect d{x0, y0, x1 - x0, y1 - y0};
    const SDL_Color c = sdlColor(clear_);
    // The rectangle starts as the kept picture of the leading items has it (a plain copy), or
    // cleared; the items after those are drawn over it.
    auto clearRegion = [&] {
        SDL_RenderSetClipRect(renderer_, &d);
        if (kept > 0) {
            SDL_RenderCopy(renderer_, layer_.texture, &d, &d);
            return;
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
        SDL_RenderFillRect(renderer_, &d);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    };
    if (!software_) {
        // The GPU clips per pixel: every item that touches the rectangle, clipped to it.
        damage_ = IntRect{x0, y0, x1 - x0, y1 - y0};
        clearRegion();
        for (std::size_t i = kept; i < n; ++i) {
            if (!boxes_[i].meets(region)) continue;
            setClip(std::nullopt);  // the damage alone, until the item sets its own
            drawItem(i);
        }
        damage_.reset();
    } else {
        // The software backend resamples a scaled picture from where a clip cuts it, so a clip
        // would move its texels: the items that touch the rectangle are drawn on a frame of
        // their own, those with a scaled picture whole and the others clipped to it, and the
        // rectangle alone is copied from it.
        if (!damageFrame_ || damageFrameSize_ != size_) {
            if (damageFrame_) SDL_DestroyTexture(damageFrame_);
            damageFrame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_TARGET, size_.x, size_.y);
            damageFrameSize_ = damageFrame_ ? size_ : glm::ivec2(0);
            if (damageFrame_) SDL_SetTextureBlendMode(damageFrame_, SDL_BLENDMODE_NONE);
        }
        if (!damageFrame_ || SDL_SetRenderTarget(renderer_, damageFrame_) != 0) return false;
        clearRegion();
        for (std::size_t i = kept; i < n; ++i) {
            if (!boxes_[i].meets(region)) continue;
            if (boxes_[i].scaled) {
                damage_.reset();
                SDL_RenderSetClipRect(renderer_, nullptr);
                clipped_ = false;
            } else {
                damage_ = IntRect{x0, y0, x1 - x0, y1 - y0};
                setClip(std::nullopt);
            }
            drawItem(i);
        }
        damage_.reset();
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderTarget(renderer_, frameTarget());
        SDL_RenderCopy(renderer_, damageFrame_, &d, &d);
    }
    clipEmpty_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipped_ = false;
    lastDrawnPixels_ = area;
    return true;
}

void Renderer::drawItems(std::size_t count, const std::function<void(std::size_t)>& drawItem) {
    if (!renderer_) return;
    // Every item starts unclipped, however it is drawn, so none depends on the one before.
    auto draw = [&](std::size_t i) {
        if (clipped_) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            clipped_ = false;
        }
        drawItem(i);
    };
    if (probing_ || !staticLayers_ || !clearPending_) {
        // Not a fresh frame: what is already on it is not in the picture.
        if (!probing_) {
            lastItems_.clear();
            lastBoxes_.clear();
            targetHoldsItems_ = false;
            lastDrawnPixels_ = std::uint64_t(size_.x) * std::uint64_t(size_.y);
        }
        for (std::size_t i = 0; i < count; ++i) draw(i);
        if (clipped_) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            clipped_ = false;
        }
        return;
    }
    items_.resize(count);
    boxes_.resize(count);
    for (std::size_t i = 0; i < count; ++i) items_[i] = signatureOf(drawItem, i, &boxes_[i]);
    inItems_ = true;
    // The frame can start from the last one when its target holds nothing but the last items.
    const bool partial = partialFrames_ && targetHoldsItems_ && lastClear_ == clear_ &&
                         lastBoxes_.size() == lastItems_.size();
    auto leading = [this](const std::vector<std::uint64_t>& other) {
        const std::size_t n = std::min(items_.size(), other.size());
        return static_cast<std::size_t>(
            std::mismatch(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(n),
                          other.begin())
                .first -
            items_.begin());
    };
    std::size_t kept = layer_.signatures.size();
    const bool layerHolds = layer_.texture && kept > 0 && layer_.size == size_ &&
                            layer_.clear == clear_ && leading(layer_.signatures) == kept;
    if (!layerHolds) {
        kept = 0;
        layer_.signatures.clear();
    }
    // Items that drew the same last frame are worth keeping; one that changes every frame
    // (a moving piece) ends the run, so the picture is not redrawn on every frame.
    const std::size_t stable = lastClear_ == clear_ ? leading(lastItems_) : 0;
    clearPending_ = false;
    if (stable > kept) {
        if (!layer_.texture || layer_.size != size_) {
            dropLayer();
            layer_.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                               SDL_TEXTUREACCESS_TARGET, size_.x, size_.y);
            if (layer_.texture) SDL_SetTextureBlendMode(layer_.texture, SDL_BLENDMODE_NONE);
            layer_.size = size_;
            kept = 0;
        }
        if (layer_.texture && SDL_SetRenderTarget(renderer_, layer_.texture) == 0) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            clipped_ = false;
            if (kept == 0) fillTarget(clear_);
            for (std::size_t i = kept; i < stable; ++i) draw(i);
            SDL_RenderSetClipRect(renderer_, nullptr);
            clipped_ = false;
            SDL_SetRenderTarget(renderer_, frameTarget());
            layer_.signatures.assign(items_.begin(),
                                     items_.begin() + static_cast<std::ptrdiff_t>(stable));
            layer_.clear = clear_;
            kept = stable;
            ++layerRedraws_;
        } else {
            log::warn("render: no picture for the static layer: ", SDL_GetError());
            dropLayer();
            kept = 0;
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipped_ = false;
    if (partial && drawDamage(drawItem, kept)) {
        inItems_ = false;
        lastItems_.swap(items_);
        lastBoxes_.swap(boxes_);
        return;
    }
    lastDrawnPixels_ = std::uint64_t(size_.x) * std::uint64_t(size_.y);
    if (kept > 0) {
        SDL_RenderCopy(renderer_, layer_.texture, nullptr, nullptr);
    } else {
        fillTarget(clear_);
    }
    for (std::size_t i = kept; i < count; ++i) draw(i);
    if (clipped_) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        clipped_ = false;
    }
    inItems_ = false;
    targetHoldsItems_ = true;
    lastItems_.swap(items_);
    lastBoxes_.swap(boxes_);
    lastClear_ = clear_;
}

// Makes a texture from tightly packed rows of width * 4 bytes. The bytes are copied, so the caller
// may release them afterwards. Returns null when the renderer is closed, a side is not positive or
// SDL cannot create the texture.
TexturePtr Renderer::createTexture(int width, int height, const std::uint8_t* rgba) {
    if (!renderer_ || width <= 0 || height <= 0) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888,
                                       SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, rgba, width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // The software backend needs the pixels again for turned draws (see drawFiltered).
    std::vector<std::uint8_t> kept;
    if (software_) kept.assign(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
    // From here the Texture owns the SDL handle and destroys it with its last owner.
    return std::make_shared<Texture>(t, width, height, std::move(kept));
}

}  // namespace engine
