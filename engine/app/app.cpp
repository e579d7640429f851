#include "engine/app/app.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/app/display_watch.h"
#include "engine/app/frame_loop.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_system.h"
#include "engine/platform/platform.h"
#include "engine/platform/reachability.h"
#include "engine/render/draw_world.h"
#include "engine/render/input.h"
#include "engine/render/renderer.h"
#include "engine/storage/pref_store.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/render_frame.h"

namespace engine {

std::filesystem::path defaultDataDir() {
    char* p = SDL_GetPrefPath("Quorvel", "quorvel");
    // SDL returns null when it has no preference folder; the temporary folder then stands in.
    // Otherwise the string is copied into a path before SDL_free releases it.
    if (!p) return std::filesystem::temp_directory_path() / "quorvel";
    std::filesystem::path dir(p);
    SDL_free(p);
    return dir;
}

namespace {
std::optional<NetworkKind> parseNetwork(const std::string& n) {
    // No name means no override, so the constructor leaves the platform's own network state in
    // place.
    if (n.empty()) return std::nullopt;
    return parseNetworkKind(n);
}
// Resources next to the program come first, so an installed build finds its own.
void setResourceRoots() {
    std::vector<std::filesystem::path> roots;
    if (char* base = SDL_GetBasePath()) {
        roots.emplace_back(std::filesystem::path(base) / "resources");
        SDL_free(base);
    }
    roots.emplace_back(QUORVEL_BUILD_RESOURCES);
    roots.emplace_back(QUORVEL_SOURCE_RESOURCES);
    resources::setRoots(std::move(roots));
}
}  // namespace

App::App(AppConfig config) : config_(std::move(config)) {
    dataDir_ = config_.dataDir.empty() ? defaultDataDir() : config_.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (ec) log::warn("app: cannot create the data folder ", dataDir_.string(), ": ", ec.message());
    log::setFile(dataDir_ / "quorvel.log");
    setResourceRoots();

    runtime_ = std::make_unique<Runtime>();
    if (config_.seed) runtime_->random().setSeed(*config_.seed);
    runtime_->time().fixedDeltaTime = config_.fixedStep;
    loop_ = std::make_unique<FrameLoop>(*runtime_);

    PrefStore::instance().open(dataDir_);

    renderer_ = std::make_unique<Renderer>();
    bool open = false;
    if (config_.headless) {
        open = renderer_->openHeadless(config_.width, config_.height);
    } else {
        open = renderer_->openWindow(config_.width, config_.height, config_.title);
        if (open) watchDisplayConnection();
        if (!open) {
            log::warn("app: no window could be opened; running headless");
            config_.headless = true;
            open = renderer_->openHeadless(config_.width, config_.height);
        }
    }
    if (!open) log::error("app: no renderer; nothing will be drawn");
    runtime_->renderer = renderer_.get();

    input_ = std::make_unique<Input>();
    runtime_->input = input_.get();
    canvas_ = std::make_unique<Canvas>(renderer_.get());
    canvas_->connect(*input_);
    runtime_->canvas = canvas_.get();

    PhysicsSettings physicsSettings;
    physicsSettings.fixedStep = config_.fixedStep;
    physicsSettings.sleep = config_.physicsSleep;
    physics_ = std::make_unique<PhysicsSystem>(*runtime_, physicsSettings);

    tweens_ = std::make_unique<TweenManager>(*runtime_);

    audio_ = std::make_unique<AudioSystem>();
    audio_->open(config_.headless || !config_.audio);
    runtime_->audio = audio_.get();

    DesktopPlatformConfig pc;
    pc.dataDir = dataDir_;
    pc.phone = config_.phone;
    pc.simulateAds = config_.simulateAds || config_.phone;
    pc.clock = &runtime_->clock();
    platform_ = Platform::desktop(pc);
    if (auto kind = parseNetwork(config_.network)) platform_->reachability().setOverride(kind);
    runtime_->platform = platform_.get();

    auto& stages = loop_->stages();
    stages.physics = [this](float scaled) { physics_->advance(scaled); };
    stages.platform = [this](float unscaled) {
        // A lost display is a closed window: nothing more can come from it.
        if (!config_.headless &&
            (displayConnectionLost() || !input_->pumpSdlEvents(renderer_.get())))
            windowClosed_ = true;
        platform_->update(unscaled);
    };
    stages.input = [this] {
        input_->dispatch();
        if (input_->backPressed()) platform_->pressBack();
    };
    stages.tweens = [this](float scaled, float unscaled) { tweens_->advance(scaled, unscaled); };
    stages.audio = [this](float unscaled) { audio_->update(unscaled); };
    stages.render = [this] {
        // A scene switched in at this frame's end has not run a frame yet (its camera is not
        // fitted, nothing has started): the screen keeps the last picture one frame longer
        // rather than showing it unready (and rasterizing its pictures at sizes never used).
        const Scene* scene = &runtime_->activeScene();
        if (scene != drawnScene_) {
            drawnScene_ = scene;
            return;
        }
        drawNow();
    };
}

App::~App() {
    // Scenes go before the services their components use.
    runtime_->platform = nullptr;
    runtime_.reset();
    platform_.reset();
    physics_.reset();
    tweens_.reset();
    audio_.reset();
    canvas_.reset();
    input_.reset();
    renderer_.reset();
    PrefStore::instance().close();
    // The log file is let go last, so messages from the teardown above still reach it.
    log::setFile({});
}

void App::drawNow() {
    if (!renderer_->isOpen()) return;
    if (!renderer_->isHeadless()) {
        // The window keeps showing the last frame while a dry run says nothing would change.
        renderer_->beginProbe(backgroundColor());
        drawFrameContent(*runtime_, *renderer_, canvas_.get());
        const std::uint64_t signature = renderer_->endProbe();
        // A changed frame is walked twice, once for its signature and once to draw. An equal
        // signature skips present() too, unless the renderer reports its picture invalidated.
        if (signature == shownSignature_ && !renderer_->invalidated()) return;
        shownSignature_ = signature;
    }
    renderer_->beginFrame(backgroundColor());
    drawFrameContent(*runtime_, *renderer_, canvas_.get());
    renderer_->present();
}

void App::setDrawEveryFrame(bool on) {
    // Kept here as well as in the loop, because screenshot() must know whether the last frame was
    // drawn.
    drawEveryFrame_ = on;
    loop_->setRenderEnabled(on);
}

void App::step(int frames) {
    // The whole count runs even if a quit is requested on the way; callers that care must check
    // between steps.
    for (int i = 0; i < frames; ++i) loop_->runFrame(kHeadlessFrame);
}

bool App::quitRequested() const {
    return windowClosed_ || (platform_ && platform_->quitRequested()) ||
           (input_ && input_->quitRequested());
}

#ifdef __EMSCRIPTEN__
namespace {
void onAnimationFrame(void* app) {
    static_cast<App*>(app)->browserFrame();
}
}  // namespace

// No loop of our own: the browser calls browserFrame once per display frame, and not at all while
// the tab is hidden. The call never returns (the page keeps main's stack alive); a page cannot
// quit, so a quit request is left unanswered.
void App::run(const std::function<bool()>&) {
    // Starting the clock here keeps start-up time out of the first frame's step.
    lastBrowserFrame_ = emscripten_get_now();
    // A rate of 0 selects the browser's animation frame, and the final 1 asks for the call that
    // does not return.
    emscripten_set_main_loop_arg(onAnimationFrame, this, 0, 1);
}

void App::browserFrame() {
    const double now = emscripten_get_now();
    const float dt = static_cast<float>((now - lastBrowserFrame_) / 1000.0);
    lastBrowserFrame_ = now;
    if (fixedFramesOwed_ > 0) {
        --fixedFramesOwed_;
        loop_->runFrame(kHeadlessFrame);
    } else {
        loop_->runFrame(std::clamp(dt, 0.0f, 1.0f / 20.0f));
    }
    const double work = emscripten_get_now() - now;
    // The page hides its loading bar at the first frame drawn and keeps the frame times for its
    // tests.
    const bool first = firstBrowserFrame_ && renderer_->frameCount() > 0;
    EM_ASM(
        {
            if (Module.quorvelFrameDone) Module.quorvelFrameDone($0, $1);
        },
        work, first ? 1 : 0);
    if (first) firstBrowserFrame_ = false;
}
#else
void App::run(const std::function<bool()>& stop) {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (!quitRequested() && !(stop && stop())) {
        if (config_.headless) {
            loop_->runFrame(kHeadlessFrame);
            continue;
        }
        auto now = clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        dt = std::min(dt, 1.0f / 20.0f);
        loop_->runFrame(dt);
        // Never faster than the display: a renderer that ignores vsync (or a frame that was not
        // presented at all) leaves the rest of the display's frame time to wait out here.
        const auto period = std::chrono::duration_cast<clock::duration>(
            std::chrono::duration<double>(std::max(renderer_->refreshInterval(), 1.0 / 60.0)));
        const auto until = now + period;
        if (clock::now() < until) std::this_thread::sleep_until(until);
    }
}
#endif

bool App::screenshot(const std::filesystem::path& png, std::string* why) {
    if (!drawEveryFrame_) drawNow();
    return renderer_->screenshot(png, why);
}

}  // namespace engine
