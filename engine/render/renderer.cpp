#include "engine/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/render/text_cache.h"
#include "engine/render/texture_cache.h"

namespace engine {
namespace {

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
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ABGR8888, s->pixels, s->pitch) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

}  // namespace

Texture::~Texture() {
    if (native_) SDL_DestroyTexture(native_);
}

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
    clearPending_ = false;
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
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_RESIZABLE);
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
    }
    if (!renderer_) {
        log::error("render: no renderer: ", SDL_GetError());
        close();
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    int w = width, h = height;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    size_ = {w, h};
    return makeTarget();
}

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
}

void Renderer::resolveClear() {
    if (!clearPending_) return;
    clearPending_ = false;
    fillTarget(clear_);
}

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
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    SDL_SetRenderTarget(renderer_, target_);
    invalidated_ = false;
}

bool Renderer::screenshot(const std::filesystem::path& path) {
    if (!renderer_) return false;
    resolveClear();
    SDL_RenderFlush(renderer_);
    SDL_Surface* frame = headless_ ? surface_ : readFrame(renderer_, size_.x, size_.y);
    if (!frame) {
        log::error("render: cannot read the frame: ", SDL_GetError());
        return false;
    }
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    const bool ok = IMG_SavePNG(frame, path.string().c_str()) == 0;
    if (!ok) log::error("render: cannot write ", path.string(), ": ", IMG_GetError());
    if (frame != surface_) SDL_FreeSurface(frame);
    return ok;
}

Color Renderer::readPixel(int x, int y) {
    if (!renderer_ || x < 0 || y < 0 || x >= size_.x || y >= size_.y) return Color::clear();
    resolveClear();
    SDL_RenderFlush(renderer_);
    Uint32 px = 0;
    SDL_Rect r{x, y, 1, 1};
    if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA8888, &px, 4) != 0)
        return Color::clear();
    return Color::rgba(px);
}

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

void Renderer::foldTexture(const Texture* texture) {
    const std::uint64_t id = texture ? texture->serial() : 0;
    fold(id);
}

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
        return;
    }
    resolveClear();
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
        return;
    }
    resolveClear();
    // An upright rectangle is a plain copy or fill, far cheaper than triangles in software.
    const bool upright = corners[0].y == corners[1].y && corners[1].x == corners[2].x &&
                         corners[2].y == corners[3].y && corners[3].x == corners[0].x &&
                         corners[1].x > corners[0].x && corners[3].y > corners[0].y;
    if (upright) {
        const SDL_FRect dst{corners[0].x, corners[0].y, corners[1].x - corners[0].x,
                            corners[3].y - corners[0].y};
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
    const Vertex v[4] = {{corners[0], {uv0.x, uv0.y}, tint},
                         {corners[1], {uv1.x, uv0.y}, tint},
                         {corners[2], {uv1.x, uv1.y}, tint},
                         {corners[3], {uv0.x, uv1.y}, tint}};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    drawTriangles(texture, v, idx);
}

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
        return;
    }
    resolveClear();
    SDL_Color c = sdlColor(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_FRect fr{r.x, r.y, r.w, r.h};
    SDL_RenderFillRectF(renderer_, &fr);
}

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

const Texture* Renderer::disc(int radius, int inner) {
    auto key = std::make_pair(radius, inner);
    auto it = discs_.find(key);
    if (it != discs_.end()) return it->second.get();
    if (discs_.size() > 128) discs_.clear();
    const int d = 2 * radius;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(d) * d * 4, 255);
    for (int y = 0; y < d; ++y)
        for (int x = 0; x < d; ++x) {
            const float dist = glm::length(glm::vec2(x + 0.5f - radius, y + 0.5f - radius));
            float a = std::clamp(radius - dist + 0.5f, 0.0f, 1.0f);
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
    const float rad = std::min({std::round(std::min(radius, 512.0f)), std::floor(r.w * 0.5f), std::floor(r.h * 0.5f)});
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

void Renderer::fillCircle(glm::vec2 center, float radius, Color color) {
    if (radius <= 0.0f || color.a <= 0.0f) return;
    const int r = std::clamp(static_cast<int>(std::ceil(radius)), 1, 512);
    drawTexture(disc(r), center, glm::vec2(2.0f * radius), 0.0f, color);
}

void Renderer::drawRing(glm::vec2 center, float outerRadius, float innerRadius, Color color) {
    if (outerRadius <= 0.0f || color.a <= 0.0f) return;
    innerRadius = std::clamp(innerRadius, 0.0f, outerRadius);
    const int r = std::clamp(static_cast<int>(std::lround(outerRadius)), 1, 512);
    const int in = static_cast<int>(std::lround(innerRadius * r / outerRadius));
    drawTexture(disc(r, std::max(in, 0)), center, glm::vec2(2.0f * outerRadius), 0.0f, color);
}

void Renderer::setClip(std::optional<PixelRect> clip) {
    if (!renderer_) return;
    if (probing_) {
        fold(int('C'));
        const PixelRect r = clip.value_or(PixelRect{-1, -1, -1, -1});
        fold(r);
        return;
    }
    clipped_ = clip.has_value();
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect r{static_cast<int>(std::floor(clip->x)), static_cast<int>(std::floor(clip->y)),
               static_cast<int>(std::ceil(clip->w)), static_cast<int>(std::ceil(clip->h))};
    SDL_RenderSetClipRect(renderer_, &r);
}

// --- Static layers ----------------------------------------------------------------------------

void Renderer::setStaticLayers(bool on) {
    staticLayers_ = on;
    if (!on) {
        dropLayer();
        lastItems_.clear();
    }
}

void Renderer::targetsLost() {
    dropLayer();
    lastItems_.clear();
    invalidated_ = true;
}

void Renderer::dropLayer() {
    if (layer_.texture) SDL_DestroyTexture(layer_.texture);
    layer_ = Layer{};
}

std::uint64_t Renderer::signatureOf(const std::function<void(std::size_t)>& drawItem,
                                    std::size_t i) {
    const bool wasProbing = probing_;
    const std::uint64_t saved = probe_;
    probing_ = true;
    probe_ = 0xcbf29ce484222325ull;
    drawItem(i);
    const std::uint64_t signature = probe_;
    probing_ = wasProbing;
    probe_ = saved;
    return signature;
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
        if (!probing_) lastItems_.clear();
        for (std::size_t i = 0; i < count; ++i) draw(i);
        if (clipped_) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            clipped_ = false;
        }
        return;
    }
    items_.resize(count);
    for (std::size_t i = 0; i < count; ++i) items_[i] = signatureOf(drawItem, i);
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
    lastItems_.swap(items_);
    lastClear_ = clear_;
}

TexturePtr Renderer::createTexture(int width, int height, const std::uint8_t* rgba) {
    if (!renderer_ || width <= 0 || height <= 0) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888,
                                       SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, rgba, width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return std::make_shared<Texture>(t, width, height);
}

}  // namespace engine
