#pragma once
// The running program: the runtime and every engine service wired into the frame loop, with a
// window or headless. Game code and tests make one App and step it.
//
//   engine::App app({.headless = true, .dataDir = dir});
//   app.runtime().loadScene("Game2");
//   app.step(60);          // one second of game time, 1/60 s per frame
//
// Headless runs step exactly 1/60 s per frame, so a seeded run is reproducible to the bit.
// Window runs step by the real frame time (capped at 1/20 s). In the browser, run() hands the
// frames to the page's animation frame and returns at once: main's locals live on while the page
// does.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class AudioSystem;
class Canvas;
class FrameLoop;
class Input;
class PhysicsSystem;
class Platform;
class Renderer;
class Runtime;
class Scene;
class TweenManager;

struct AppConfig {
    bool headless = false;
    int width = 540;
    int height = 960;
    std::filesystem::path dataDir;  // empty: the per-user preference folder
    std::optional<std::uint64_t> seed;
    bool phone = false;        // --platform android
    bool simulateAds = false;  // placeholder ads on desktop
    std::string network;       // "", "local", "carrier" or "offline"
    bool audio = true;         // false: the silent backend even with a window
    float fixedStep = 1.0f / 240.0f;
    // Resting bodies sleep; off keeps every body awake (benchmarks compare the two).
    bool physicsSleep = true;
    std::string title = "Quorvel";
};

class App {
  public:
    explicit App(AppConfig config);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    static constexpr float kHeadlessFrame = 1.0f / 60.0f;

    Runtime& runtime() { return *runtime_; }
    FrameLoop& loop() { return *loop_; }
    Renderer& renderer() { return *renderer_; }
    Input& input() { return *input_; }
    Canvas& canvas() { return *canvas_; }
    PhysicsSystem& physics() { return *physics_; }
    TweenManager& tweens() { return *tweens_; }
    AudioSystem& audio() { return *audio_; }
    Platform& platform() { return *platform_; }
    const AppConfig& config() const { return config_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

    // Headless: `frames` frames of exactly 1/60 s each.
    void step(int frames = 1);
    // Window: runs in real time until the window closes, quit is requested or `stop` says so.
    // Headless: steps as fast as it can until `stop` says so (or quit is requested).
    void run(const std::function<bool()>& stop = {});
    // The browser build's frames run on the page's animation frame, each by the real frame time;
    // the next `frames` of them take exactly 1/60 s each instead (the driver's step and wait).
    void oweFixedFrames(int frames) { fixedFramesOwed_ += frames; }
    int fixedFramesOwed() const { return fixedFramesOwed_; }
#ifdef __EMSCRIPTEN__
    // One frame of the browser's loop (run() hands this to the animation frame).
    void browserFrame();
#endif
    // Drawing every frame can be switched off for fast headless runs (screenshots still draw).
    void setDrawEveryFrame(bool on);
    // False, with the reason in *why, when the picture could not be written whole (no file is
    // then left under the name).
    bool screenshot(const std::filesystem::path& png, std::string* why = nullptr);
    bool quitRequested() const;

  private:
    void drawNow();

    AppConfig config_;
    std::filesystem::path dataDir_;
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<FrameLoop> loop_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Canvas> canvas_;
    std::unique_ptr<PhysicsSystem> physics_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<Platform> platform_;
    bool windowClosed_ = false;
    bool drawEveryFrame_ = true;
    std::uint64_t shownSignature_ = 0;   // of the frame the window shows
    const Scene* drawnScene_ = nullptr;  // the scene the last render stage saw
    int fixedFramesOwed_ = 0;
#ifdef __EMSCRIPTEN__
    double lastBrowserFrame_ = 0.0;  // ms on the page's clock
    bool firstBrowserFrame_ = true;
#endif
};

// The default data folder: the per-user preference path of the desktop.
std::filesystem::path defaultDataDir();

}  // namespace engine
