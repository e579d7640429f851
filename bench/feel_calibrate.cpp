// How the board feels, measured on the real board scene by firing the real striker:
//   a. the strongest shot (14400) straight up the board: path travelled until it rests, in
//      baseline-to-opposite-rim lengths;
//   b. the weakest shot (2880): travel in world units;
//   c. how long the strongest shot keeps moving, with its speed curve;
//   d. the break: the strongest shot into the starting pattern from the baseline centre over 20
//      aims, and the time until the game's rest check would pass.
// The figures steer the values in game/common/physics_tuning.h. The options try other values on
// the running board without a rebuild (the materials and drag are edited after the scene is
// built); the fixed step goes into the App. Exit status 1 when a figure is outside its target.
//
//   build/bench/feel_calibrate                         the tuned values
//   build/bench/feel_calibrate --board-friction 1.4    one value changed
//   build/bench/feel_calibrate --pictures DIR          also writes PNGs of every break
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_material.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/input.h"
#include "game/board/board_surface.h"
#include "game/board/coin_controller.h"
#include "game/common/board_geometry.h"
#include "game/common/physics_tuning.h"
#include "game/common/tags.h"
#include "game/match/game_manager.h"
#include "game/menus/data_manager.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/scenes/launch.h"
#include "game/striker/striker_controller.h"

namespace {

namespace board = quorvel::board;
namespace tuning = quorvel::tuning;

constexpr float kFrame = engine::App::kHeadlessFrame;
constexpr float kStrongest = 14400.0f;  // a full human pull
constexpr float kWeakest = 2880.0f;     // the shortest pull that fires
// The game's rest check (StrikerController::restCheck and isRested).
constexpr float kStrikerRest = 0.001f;
constexpr float kPuckRest = 0.0001f;
// From the baseline to the far rim, where the striker's edge meets it.
constexpr float kBoardLength = board::kBaselineZ + board::kHalf - board::kStrikerRadius;

struct Feel {
    float pieceFriction = tuning::kPieceFriction;
    float boardFriction = tuning::kBoardFriction;
    float pieceBounciness = tuning::kPieceBounciness;
    float rimBounciness = tuning::kRimBounciness;
    float rimFriction = tuning::kRimFriction;
    float drag = tuning::kPieceDrag;
    float fixedStep = tuning::kFixedStep;
};

// Where the striker has been: the frame loop adds one point per frame, and a contact adds the
// point of the step it happened in, so a bounce inside a frame is not cut short.
class PathMeter : public engine::Component {
  public:
    std::vector<glm::vec3> points;
    bool recording = false;
    void onCollisionEnter(const engine::Collision&) override {
        if (recording) points.push_back(transform().position());
    }
    float length() const {
        float sum = 0.0f;
        for (std::size_t i = 1; i < points.size(); ++i) {
            const glm::vec3 d = points[i] - points[i - 1];
            sum += std::hypot(d.x, d.z);
        }
        return sum;
    }
};

std::filesystem::path makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-feel-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("feel_calibrate: mkdtemp");
        std::exit(2);
    }
    return pattern;
}

// One practice board, headless, with player 1's striker settled on its baseline.
class Board {
  public:
    Board(const Feel& feel, std::uint64_t seed) : dir_(makeTempDir()) {
        engine::AppConfig config;
        config.headless = true;
        config.dataDir = dir_;
        config.seed = seed;
        config.audio = false;
        config.fixedStep = feel.fixedStep;
        app_ = std::make_unique<engine::App>(config);
        app_->setDrawEveryFrame(false);
        quorvel::LaunchOptions launch;
        launch.mode = quorvel::GAME_MODE::PRACTICE;
        quorvel::launchMatch(launch);
        app_->step(1);
        apply(feel);
        // The opening: the turn is handed out after 0.5 s + 1 s and the striker glides home in 1 s.
        app_->step(200);
        auto* gmObj = rt().find("GameManager");
        gm_ = gmObj ? gmObj->getComponent<quorvel::GameManager>() : nullptr;
        striker_ = gm_ ? gm_->striker(1) : nullptr;
        if (!striker_ || !striker_->visualObject) {
            std::fprintf(stderr, "feel_calibrate: the board has no striker for player 1\n");
            std::exit(2);
        }
        meter_ = &striker_->visualObject->addComponent<PathMeter>();
    }
    ~Board() {
        app_.reset();
        // The next board starts like a fresh run of the app.
        quorvel::CrossScene::reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    engine::App& app() { return *app_; }
    engine::Runtime& rt() { return app_->runtime(); }
    PathMeter& meter() { return *meter_; }

    void clearPucks() {
        for (engine::Object* o : rt().findAllWithTag(quorvel::tags::kCoin)) o->setActive(false);
    }

    // The release's own path (the computer's fire step): the collider turns solid and the thrust
    // acts along the striker's facing for one physics step.
    void fire(float thrust, float headingDegrees, float x = 0.0f) {
        auto& t = striker_->visualObject->transform();
        t.setPosition({x, board::kPieceY, -board::kBaselineZ});
        t.setEulerAngles({0.0f, headingDegrees, 0.0f});
        striker_->thrust = thrust;
        meter_->points.assign(1, t.position());
        meter_->recording = true;
        striker_->isAIWorkingPhase4();
    }

    // A player's press on the striker, a pull of `pull` units straight back and the release,
    // through the pointer events the window would send. Returns the thrust the striker took.
    float release(float pull) {
        engine::Camera* cam = engine::Camera::main();
        const glm::vec3 at = strikerPosition();
        const glm::vec2 down = cam->worldToScreen(at);
        const glm::vec2 back = cam->worldToScreen(at - glm::vec3(0.0f, 0.0f, pull));
        app_->input().pointerDown(down.x, down.y);
        app_->step(1);
        app_->input().pointerMove(back.x, back.y);
        app_->step(1);
        const float thrust = striker_->thrust;
        meter_->points.assign(1, strikerPosition());
        meter_->recording = true;
        app_->input().pointerUp(back.x, back.y);
        return thrust;
    }

    glm::vec3 strikerPosition() const { return striker_->visualObject->transform().position(); }
    float strikerSqrSpeed() const {
        auto* b = striker_->strikerBody();
        return b ? b->sqrSpeed() : 0.0f;
    }
    bool strikerRested() const { return strikerSqrSpeed() < kStrikerRest; }
    bool pucksRested() const { return striker_->isRested(); }
    std::vector<quorvel::CoinController*> pucks() const { return gm_->coins(); }

    // One frame, with the striker's position added to its path.
    void frame() {
        app_->step(1);
        if (meter_->recording) meter_->points.push_back(strikerPosition());
    }

  private:
    void apply(const Feel& feel) {
        if (auto* o = rt().find("Board"))
            if (auto* surface = o->getComponent<quorvel::BoardSurface>()) {
                surface->material()->setStaticFriction(feel.boardFriction);
                surface->material()->setDynamicFriction(feel.boardFriction);
            }
        if (auto* o = rt().find("RimTop"))
            if (auto* c = o->getComponent<engine::Collider>(); c && c->material()) {
                c->material()->setBounciness(feel.rimBounciness);
                c->material()->setStaticFriction(feel.rimFriction);
                c->material()->setDynamicFriction(feel.rimFriction);
            }
        std::vector<engine::Object*> pieces = rt().findAllWithTag(quorvel::tags::kCoin);
        for (engine::Object* o : rt().findAllWithTag(quorvel::tags::kStriker)) pieces.push_back(o);
        for (engine::Object* o : pieces) {
            if (auto* c = o->getComponent<engine::Collider>(); c && c->material()) {
                c->material()->setBounciness(feel.pieceBounciness);
                c->material()->setStaticFriction(feel.pieceFriction);
                c->material()->setDynamicFriction(feel.pieceFriction);
            }
            if (auto* b = o->getComponent<engine::Rigidbody>()) b->setDrag(feel.drag);
        }
    }

    std::filesystem::path dir_;
    std::unique_ptr<engine::App> app_;
    quorvel::GameManager* gm_ = nullptr;
    quorvel::StrikerController* striker_ = nullptr;
    PathMeter* meter_ = nullptr;
};

struct Shot {
    float launchSpeed = 0.0f;                    // after the first frame
    float path = 0.0f;                           // world units
    float seconds = 0.0f;                        // until the striker's rest check passes
    std::vector<std::pair<float, float>> curve;  // (time, speed) every frame
    bool settled = false;
};

Shot lonelyShot(const Feel& feel, float thrust) {
    Board b(feel, 1);
    b.clearPucks();
    b.frame();
    b.fire(thrust, 0.0f);
    Shot s;
    constexpr int kLimit = 60 * 30;
    for (int f = 1; f <= kLimit; ++f) {
        b.frame();
        const float speed = std::sqrt(b.strikerSqrSpeed());
        s.curve.emplace_back(static_cast<float>(f) * kFrame, speed);
        if (f == 1) s.launchSpeed = speed;
        if (b.strikerRested()) {
            s.seconds = static_cast<float>(f) * kFrame;
            s.settled = true;
            break;
        }
    }
    s.path = b.meter().length();
    return s;
}

// The player's own release, to show the fire step used above launches as a pull does.
struct Release {
    float thrust = 0.0f;
    float launchSpeed = 0.0f;  // after the frame the release's force acts in
};

Release playerRelease(const Feel& feel, float pull) {
    Board b(feel, 1);
    b.clearPucks();
    b.frame();
    Release r;
    r.thrust = b.release(pull);
    b.frame();  // the release is handled in this frame's input stage
    b.frame();  // and its force acts in the next frame's first step
    r.launchSpeed = std::sqrt(b.strikerSqrSpeed());
    return r;
}

struct Break {
    float aim = 0.0f;
    float seconds = 0.0f;
    bool settled = false;
    int potted = 0;
    int reachedRim = 0;       // pucks that came within a hair of the rim at some point
    float meanSpread = 0.0f;  // mean distance from the centre of the pucks left on the board
    // Kinetic energy of every piece 0.1 s in, over the striker's at launch.
    float energyKept = 0.0f;
};

Break breakShot(const Feel& feel, std::uint64_t seed, float aim, const std::string& pictures) {
    Board b(feel, seed);
    b.frame();
    const auto pucks = b.pucks();
    std::vector<float> reach(pucks.size(), 0.0f);
    b.fire(kStrongest, aim);
    Break r;
    r.aim = aim;
    constexpr int kLimit = 60 * 30;
    auto picture = [&](const char* when) {
        if (pictures.empty()) return;
        char name[64];
        std::snprintf(name, sizeof name, "break_%+.2f_%s.png", aim, when);
        const auto path = std::filesystem::path(pictures) / name;
        if (b.app().screenshot(path)) std::printf("  picture: %s\n", path.string().c_str());
    };
    for (int f = 1; f <= kLimit; ++f) {
        b.frame();
        for (std::size_t i = 0; i < pucks.size(); ++i) {
            const glm::vec3 p = pucks[i]->transform().position();
            reach[i] = std::max(reach[i], std::max(std::fabs(p.x), std::fabs(p.z)));
        }
        if (f == 6) {
            float e = 0.5f * quorvel::tuning::kStrikerMass * b.strikerSqrSpeed();
            for (auto* p : pucks) e += 0.5f * quorvel::tuning::kPuckMass * p->sqrSpeed();
            const float v0 = kStrongest * feel.fixedStep / quorvel::tuning::kStrikerMass;
            r.energyKept = e / (0.5f * quorvel::tuning::kStrikerMass * v0 * v0);
        }
        if (f == 9) picture("0.15s");
        if (f == 30) picture("0.5s");
        if (f == 90) picture("1.5s");
        if (b.strikerRested() && b.pucksRested()) {
            r.seconds = static_cast<float>(f) * kFrame;
            r.settled = true;
            break;
        }
    }
    picture("rest");
    float spread = 0.0f;
    int onBoard = 0;
    for (std::size_t i = 0; i < pucks.size(); ++i) {
        if (reach[i] >= board::kHalf - board::kPuckRadius - 0.02f) ++r.reachedRim;
        if (!pucks[i]->isCoinActive) {
            ++r.potted;
            continue;
        }
        const glm::vec3 p = pucks[i]->transform().position();
        spread += std::hypot(p.x, p.z);
        ++onBoard;
    }
    r.meanSpread = onBoard > 0 ? spread / static_cast<float>(onBoard) : 0.0f;
    return r;
}

float speedAt(const Shot& s, float t) {
    float v = 0.0f;
    for (auto [time, speed] : s.curve) {
        if (time > t + 1e-4f) break;
        v = speed;
    }
    return v;
}

bool within(float v, float lo, float hi) {
    return v >= lo && v <= hi;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Measures the board's feel on the real board scene"};
    Feel feel;
    std::string pictures;
    int breaks = 20;
    cli.add_option("--piece-friction", feel.pieceFriction, "Pucks' and strikers' friction");
    cli.add_option("--board-friction", feel.boardFriction, "The board surface's friction");
    cli.add_option("--piece-bounce", feel.pieceBounciness, "Pucks' and strikers' bounciness");
    cli.add_option("--rim-bounce", feel.rimBounciness, "The rim's bounciness");
    cli.add_option("--rim-friction", feel.rimFriction, "The rim's friction");
    cli.add_option("--drag", feel.drag, "Linear damping of every piece, per second");
    cli.add_option("--step", feel.fixedStep, "The physics step in seconds");
    cli.add_option("--breaks", breaks, "How many aims the break is tried with")
        ->check(CLI::Range(1, 200));
    cli.add_option("--pictures", pictures,
                   "Folder for PNGs of the breaks (0.15 s, 0.5 s, 1.5 s and at rest)");
    CLI11_PARSE(cli, argc, argv);
    engine::log::setStderrLevel(engine::LogLevel::Warning);

    std::printf(
        "values: piece friction %.3f, board friction %.3f (sliding mu %.3f), piece bounce %.3f, "
        "rim bounce %.3f, rim friction %.3f, drag %.3f, step 1/%.0f s\n",
        feel.pieceFriction, feel.boardFriction, 0.5f * (feel.pieceFriction + feel.boardFriction),
        feel.pieceBounciness, feel.rimBounciness, feel.rimFriction, feel.drag,
        1.0f / feel.fixedStep);

    const Shot strong = lonelyShot(feel, kStrongest);
    const Shot weak = lonelyShot(feel, kWeakest);
    std::printf(
        "launch speeds: strongest %.2f (thrust*step/mass %.2f), weakest %.2f (%.2f) units/s\n",
        strong.launchSpeed, kStrongest * feel.fixedStep / tuning::kStrikerMass, weak.launchSpeed,
        kWeakest * feel.fixedStep / tuning::kStrikerMass);
    const Release pulled = playerRelease(feel, 1.45f);
    std::printf(
        "a player's 1.45-unit pull: thrust %.0f, launch speed %.2f (fire step at that thrust: "
        "%.2f)\n",
        pulled.thrust, pulled.launchSpeed, strong.launchSpeed * pulled.thrust / kStrongest);
    std::printf("strongest shot speed curve (units/s):");
    for (float t : {kFrame, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f})
        if (t <= strong.seconds) std::printf("  %.2fs %.2f", t, speedAt(strong, t));
    std::printf("\n");
    // The last moments: a slide that fades, not a stop from speed.
    std::printf("  its last 0.5 s:");
    for (float back : {0.5f, 0.3f, 0.2f, 0.1f, 1.0f / 30.0f})
        std::printf("  -%.2fs %.3f", back, speedAt(strong, strong.seconds - back));
    std::printf("\n");

    std::vector<Break> results;
    for (int i = 0; i < breaks; ++i) {
        const float aim =
            breaks == 1 ? 0.0f
                        : -5.0f + 10.0f * static_cast<float>(i) / static_cast<float>(breaks - 1);
        results.push_back(breakShot(feel, static_cast<std::uint64_t>(i + 1), aim, pictures));
    }
    float slowest = 0.0f, sum = 0.0f, spread = 0.0f;
    int rim = 0, potted = 0;
    bool allSettled = true;
    std::printf(
        "breaks (aim in degrees: seconds to rest, potted, pucks at the rim, mean spread, energy "
        "kept at 0.1 s):\n");
    for (const Break& r : results) {
        std::printf("  %+5.2f: %5.2f s%s  %d  %2d  %.2f  %.2f\n", r.aim, r.seconds,
                    r.settled ? "" : " (never)", r.potted, r.reachedRim, r.meanSpread,
                    r.energyKept);
        slowest = std::max(slowest, r.settled ? r.seconds : 1e9f);
        allSettled = allSettled && r.settled;
        sum += r.seconds;
        spread += r.meanSpread;
        rim += r.reachedRim;
        potted += r.potted;
    }
    const float n = static_cast<float>(results.size());

    const float a = strong.path / kBoardLength;
    const float b = weak.path;
    const float c = strong.seconds;
    const bool okA = strong.settled && within(a, 3.5f, 5.0f);
    const bool okB = weak.settled && within(b, 0.5f, 1.5f);
    const bool okC = strong.settled && within(c, 1.5f, 4.0f);
    const bool okD = allSettled && slowest <= 8.0f;
    std::printf("\n%-52s %9s  %-10s\n", "figure", "measured", "target");
    std::printf("%-52s %9.2f  %-10s %s\n", "a. strongest shot path (baseline-to-rim lengths)", a,
                "3.5 - 5", okA ? "ok" : "OUT");
    std::printf("%-52s %9.2f  %-10s %s\n", "b. weakest shot travel (units)", b, "0.5 - 1.5",
                okB ? "ok" : "OUT");
    std::printf("%-52s %9.2f  %-10s %s\n", "c. strongest shot moving (s)", c, "1.5 - 4",
                okC ? "ok" : "OUT");
    std::printf("%-52s %9.2f  %-10s %s\n", "d. slowest break until all rest (s)", slowest, "<= 8",
                okD ? "ok" : "OUT");
    std::printf(
        "   (one length = %.3f units; breaks: mean %.2f s, %.1f potted, %.1f pucks reach the rim, "
        "mean "
        "spread %.2f units)\n",
        kBoardLength, sum / n, static_cast<float>(potted) / n, static_cast<float>(rim) / n,
        spread / n);
    return okA && okB && okC && okD ? 0 : 1;
}
