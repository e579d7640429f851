/*
 * Drives one headless engine App per run and turns test steps into frames, pointer events and
 * direct changes to the board. `app_`, the process-wide cross-scene state and `dataDir_` are the
 * shared state: SetUp() clears the last two, makeApp() fills `app_`, and endRun() tears them down
 * in the order App, cross-scene state, folder. Whatever takes time goes through stepFrames(), so
 * nothing in the game advances between two helper calls. Game objects are looked up again through
 * gm() on each use instead of being cached, and the waiting helpers poll the striker's flags once
 * per frame.
 */
#include "tests/support/game_fixture.h"

#include <unistd.h>

#include <atomic>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/input.h"
#include "engine/storage/pref_store.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/board/coin_controller.h"
#include "game/common/board_geometry.h"
#include "game/match/game_manager.h"
#include "game/match/player_manager.h"
#include "game/menus/data_manager.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/striker/striker_controller.h"
#include "game/ui/cheers_manager.h"
#include "game/ui/game_info_banner.h"
#include "game/ui/toast_controller.h"

namespace game_test {
namespace fs = std::filesystem;
using quorvel::CoinController;
using quorvel::GameManager;
using quorvel::StrikerController;

void GameFixture::SetUp() {
    // Process id plus counter gives tests in one process, and test programs running side by side,
    // different folders.
    static std::atomic<int> counter{0};
    dataDir_ = fs::temp_directory_path() /
               ("quorvel-game-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A process id can come round again, so a folder of the same name may still be there from an
    // earlier run.
    fs::remove_all(dataDir_);
    fs::create_directories(dataDir_);
    quorvel::CrossScene::reset();
    engine::log::clearRecent();
}

// Does nothing when no App exists, so a test may call it itself and TearDown() can still run it
// again; `hubOutlivedApp_` then keeps the answer from the first call.
void GameFixture::closeApp() {
    if (!app_) return;
    // Must come before the hub is read below: while the App lives, a registered hub is normal and
    // would say nothing about what is left behind.
    app_.reset();
    // The hub goes with the runtime's persistent scene and must free its place in the cross-scene
    // state (hub_lifetime_test.cpp checks that); endRun() forgets it all the same, so one such
    // fault fails its own test instead of every later one.
    hubOutlivedApp_ = quorvel::crossScene().dataManager() != nullptr;
}

// The App goes first, so it is no longer running when its cross-scene state and data folder are
// taken away. The folder is made again under the same path, which keeps dataDir() valid for a
// second launch in the same test.
void GameFixture::endRun() {
    closeApp();
    quorvel::CrossScene::reset();
    // A fresh install has an empty data folder too: the store's file goes with it.
    std::error_code ec;
    // The error_code overloads report a file system failure through `ec` instead of throwing, so
    // cleaning up cannot end a test with an exception.
    fs::remove_all(dataDir_, ec);
    fs::create_directories(dataDir_, ec);
}

void GameFixture::TearDown() {
    endRun();
    std::error_code ec;
    // endRun() leaves an empty folder behind for a next launch; after the test there is none, so
    // that one goes too.
    fs::remove_all(dataDir_, ec);
}

void GameFixture::makeApp(const AppOptions& o) {
    ASSERT_FALSE(app_) << "one App per test";
    ASSERT_EQ(quorvel::crossScene().dataManager(), nullptr)
        << "a menu hub left over from before this App";
    engine::AppConfig cfg;
    cfg.headless = true;
    cfg.width = o.width;
    cfg.height = o.height;
    cfg.dataDir = dataDir_;
    // The seed is 1 unless the test passes another, so runs with the same options start from the
    // same seed.
    cfg.seed = o.seed;
    cfg.audio = false;
    app_ = std::make_unique<engine::App>(cfg);
    app_->setDrawEveryFrame(o.draw);
    // Whatever network this machine has, the game sees a local one until a test says otherwise.
    app_->platform().reachability().setOverride(engine::NetworkKind::Local);
}

void GameFixture::launch(const quorvel::LaunchOptions& options, const AppOptions& o) {
    makeApp(o);
    quorvel::launchMatch(options);
    // The scene switches at the end of the first frame; its components start in the second.
    stepFrames(2);
    ASSERT_NE(find("GameManager"), nullptr) << "the board scene did not load";
}

// Unlike launch(), this returns with the seat already chosen: it waits 60 frames for the popup,
// taps the button by its object name and checks that the match has left its starting state.
void GameFixture::launchLocal(const std::string& seatButton, bool blackWhite, const AppOptions& o) {
    launch({.mode = quorvel::GAME_MODE::LOCAL, .blackWhite = blackWhite}, o);
    // The seat-choice popup grows in after half a second.
    stepSeconds(1.0f);
    engine::Object* b = find(seatButton);
    ASSERT_NE(b, nullptr) << seatButton;
    tap(*b);
    stepFrames(1);
    ASSERT_FALSE(gm().isGameStarting()) << "the seat choice was not taken";
}

void GameFixture::stepFrames(int frames) {
    app_->step(frames);
}

// Counts 60 frames to the second and rounds to the nearest: 1.0 gives 60, 0.26 gives 16 (15.6 +
// 0.5, cut), and anything under 1/120 s gives no frame at all.
void GameFixture::stepSeconds(float seconds) {
    stepFrames(static_cast<int>(seconds * 60.0f + 0.5f));
}

// A frame is stepped before the first check, so a condition that already holds still costs one
// frame. The limit is game time, not wall-clock time: 5 seconds means at most 300 frames.
bool GameFixture::stepUntil(const std::function<bool()>& done, float maxSeconds) {
    const int frames = static_cast<int>(maxSeconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) {
        stepFrames(1);
        if (done()) return true;
    }
    return false;
}

engine::Object* GameFixture::find(const std::string& name) {
    return engine::Runtime::instance().find(name);
}

// Throws where other helpers use ASSERT_, because gtest's fatal assertions only work in functions
// returning void and this one must return a reference.
GameManager& GameFixture::gm() {
    engine::Object* o = find("GameManager");
    if (!o || !o->getComponent<GameManager>())
        throw std::runtime_error("no GameManager in the scene");
    return *o->getComponent<GameManager>();
}

quorvel::PlayerManager& GameFixture::pm() {
    return *gm().playerManager;
}

StrikerController& GameFixture::striker(int player) {
    StrikerController* s = gm().striker(player);
    if (!s) throw std::runtime_error("no striker");
    return *s;
}

engine::Object& GameFixture::strikerBody(int player) {
    return *striker(player).visualObject;
}

std::vector<CoinController*> GameFixture::coins() {
    return gm().coins();
}

std::vector<CoinController*> GameFixture::coinsOfType(int type) {
    std::vector<CoinController*> out;
    for (CoinController* c : gm().coins())
        if (c->coinType == type) out.push_back(c);
    return out;
}

// at(0) throws std::out_of_range when the scene has no queen, instead of reading past an empty
// list.
CoinController& GameFixture::queen() {
    return *coinsOfType(CoinController::COIN_QUEEN).at(0);
}

// Every condition must hold in the same frame. The slider counts only for a human seat: it has to
// be visible through all its parents and interactable, while a striker run by the AI passes
// without one.
bool GameFixture::strikerReady(int player) {
    StrikerController& s = striker(player);
    engine::Object* sliderObj = player == 1 ? gm().slider1 : gm().slider2;
    auto* slider = sliderObj ? sliderObj->getComponent<engine::Slider>() : nullptr;
    const bool sliderReady =
        s.isControllerAI || (slider && sliderObj->activeInHierarchy() && slider->interactable);
    return s.isStrikerRested && s.object().activeSelf() && !s.isMouseDown() &&
           !s.isAiFinalPhase() && sliderReady;
}

// Looks before stepping, so a striker that is already ready costs no frame, unlike a bare
// stepUntil().
bool GameFixture::waitStrikerReady(int player, float maxSeconds) {
    if (strikerReady(player)) return true;
    return stepUntil([&] { return strikerReady(player); }, maxSeconds);
}

// Call this after the release: a striker still at rest never satisfies the condition, and the wait
// runs out and returns false.
bool GameFixture::waitShotOver(int player, float maxSeconds) {
    return stepUntil(
        [&] {
            // A false `strikerThrusted` is not enough by itself. While setThrustedTrue is still
            // scheduled the flag has yet to go up, and while changePlayerTurn is scheduled the
            // hand-over has yet to run; dropping either check could end the wait too early.
            StrikerController& s = striker(player);
            return !s.isStrikerRested && !s.strikerThrusted &&
                   !s.isInvoking(&StrikerController::setThrustedTrue) &&
                   !s.isInvoking(&StrikerController::changePlayerTurn);
        },
        maxSeconds);
}

// ------------------------------------------------------------------ hands

glm::vec2 GameFixture::screenOf(glm::vec3 world) {
    return engine::Camera::main()->worldToScreen(world);
}

void GameFixture::pointerDown(glm::vec2 p) {
    app_->input().pointerDown(p.x, p.y);
    stepFrames(1);
}
void GameFixture::pointerMove(glm::vec2 p) {
    app_->input().pointerMove(p.x, p.y);
    stepFrames(1);
}
void GameFixture::pointerUp(glm::vec2 p) {
    app_->input().pointerUp(p.x, p.y);
    stepFrames(1);
}

// Returns the press point because pullTo() measures from it.
glm::vec2 GameFixture::pressStriker(int player) {
    const glm::vec2 p = screenOf(strikerBody(player).transform().position());
    pointerDown(p);
    return p;
}

// The offset is added in world units and then projected back to pixels, so a pull means the same
// at any window size. For a press at world z = -3, player 1 with `pull` 1 ends at z = -4; for
// player 2 a press at z = 3 ends at z = 4. Successive calls do not add up, since each starts from
// `pressPoint`.
glm::vec2 GameFixture::pullTo(int player, glm::vec2 pressPoint, float pull, float sideways) {
    engine::Camera* cam = engine::Camera::main();
    const glm::vec3 at = cam->screenToWorld(pressPoint);
    const float back = player == 1 ? -1.0f : 1.0f;
    const glm::vec2 p = screenOf({at.x + sideways, 0.0f, at.z + back * pull});
    pointerMove(p);
    return p;
}

// With `pull` 1.0 the finger passes 0.25, 0.5, 0.75 and 1.0, one frame each. Releasing at `last`
// keeps the final pull exact, and the whole gesture takes six frames.
void GameFixture::shoot(int player, float pull, float sideways) {
    const glm::vec2 press = pressStriker(player);
    glm::vec2 last = press;
    for (int i = 1; i <= 4; ++i)
        last = pullTo(player, press, pull * static_cast<float>(i) / 4.0f,
                      sideways * static_cast<float>(i) / 4.0f);
    pointerUp(last);
}

void GameFixture::dragSlider(int player, float value) {
    engine::Object* o = player == 1 ? gm().slider1 : gm().slider2;
    auto* slider = o->getComponent<engine::Slider>();
    auto* rt = o->getComponent<engine::RectTransform>();
    const engine::PixelRect r = rt->rect();
    // Position of `value` between the ends of the slider: with a range of -2 to 2, a value of 1
    // gives 3 / 4 = 0.75, and on a rect starting at x = 100 and 200 wide that is pixel 250.
    // Nothing is clamped, so a value outside the range aims outside the rect.
    const float share = (value - slider->minValue) / (slider->maxValue - slider->minValue);
    // The press lands where the handle is now, so the gesture begins as a grab of the handle and
    // not as a click elsewhere on the track.
    const glm::vec2 handle = {r.x + r.w * slider->normalizedValue(), r.y + r.h / 2.0f};
    const glm::vec2 target = {r.x + r.w * share, r.y + r.h / 2.0f};
    pointerDown(handle);
    for (int i = 1; i <= 4; ++i)
        pointerMove(handle + (target - handle) * (static_cast<float>(i) / 4.0f));
    pointerUp(target);
}

// A UI element's centre is already in window pixels; an object without a RectTransform stands in
// the world and goes through the camera. Press and release fall in separate frames.
void GameFixture::tap(engine::Object& element) {
    glm::vec2 p;
    if (auto* rt = element.getComponent<engine::RectTransform>())
        p = rt->center();
    else
        p = screenOf(element.transform().position());
    pointerDown(p);
    pointerUp(p);
}

// ------------------------------------------------------------------ what is seen

std::vector<std::string> GameFixture::visibleTexts() {
    std::vector<std::string> out;
    for (const auto& t : app_->canvas().visibleTexts()) out.push_back(t.text);
    return out;
}

// Matches a whole text exactly; a part of a longer text does not count.
bool GameFixture::textVisible(const std::string& text) {
    for (const std::string& t : visibleTexts())
        if (t == text) return true;
    return false;
}

bool GameFixture::toastShown() {
    return gm().toastController->isShown();
}
std::string GameFixture::toastText() {
    return gm().toastController->textValue->text;
}
engine::Color GameFixture::toastColor() {
    return gm().toastController->textValue->color;
}

bool GameFixture::bannerShown() {
    auto* b = gm().gameInfoBanner;
    return b->banner->activeInHierarchy();
}
std::string GameFixture::bannerText() {
    return gm().gameInfoBanner->msgText->text;
}

namespace {
// Null stands for no hub, no cheers manager or an unknown name alike. cheerShown() turns that into
// false and cheerText() into an empty string, so a misspelt name looks just like a hidden callout.
engine::Object* callout(const std::string& name) {
    auto* dm = quorvel::crossScene().dataManager();
    if (!dm || !dm->cheersManager) return nullptr;
    auto* cm = dm->cheersManager;
    if (name == "Foul") return cm->foul;
    if (name == "Combo") return cm->combo;
    if (name == "HappyWord") return cm->happyWord;
    return nullptr;
}
}  // namespace

bool GameFixture::cheerShown(const std::string& name) {
    engine::Object* o = callout(name);
    return o && o->activeInHierarchy();
}

std::string GameFixture::cheerText(const std::string& name) {
    engine::Object* o = callout(name);
    engine::Object* t = o ? o->findChild("Text") : nullptr;
    auto* text = t ? t->getComponent<engine::Text>() : nullptr;
    return text ? text->text : std::string();
}

// Needs a loaded hub with its cheers manager; unlike cheerText() it has no fallback.
std::string GameFixture::comboCount() {
    return quorvel::crossScene().dataManager()->cheersManager->comboText->text;
}

engine::Object* GameFixture::counter(const std::string& name) {
    quorvel::PlayerManager& p = pm();
    if (name == "P1Black") return p.blackCoinScore1;
    if (name == "P1White") return p.whiteCoinScore1;
    if (name == "P1Queen") return p.queenCoinScore1;
    if (name == "P2Black") return p.blackCoinScore2;
    if (name == "P2White") return p.whiteCoinScore2;
    if (name == "P2Queen") return p.queenCoinScore2;
    return nullptr;
}

// "?" means the counter, its "Count" child or the Text on it was not found, which keeps that case
// apart from a counter whose text is empty.
std::string GameFixture::counterText(const std::string& name) {
    engine::Object* o = counter(name);
    engine::Object* c = o ? o->findChild("Count") : nullptr;
    auto* t = c ? c->getComponent<engine::Text>() : nullptr;
    return t ? t->text : std::string("?");
}

bool GameFixture::counterShown(const std::string& name) {
    engine::Object* o = counter(name);
    return o && o->activeInHierarchy();
}

// ------------------------------------------------------------------ the board

void GameFixture::clearBoard() {
    for (CoinController* c : coins()) {
        c->isCoinActive = false;
        // Cleared as well, so that a puck caught in the middle of a reset is not left marked as
        // resetting.
        c->isResettingCoin = false;
        c->object().setActive(false);
    }
}

// `xz.y` holds the world z, not a height.
void GameFixture::placePuck(CoinController& coin, glm::vec2 xz) {
    // A potted puck is still gliding into its pocket or tray, shrunk, with its collider a
    // trigger: stop that and make it solid again, or it would be a ghost on the board.
    coin.stopAllRoutines();
    // Stopping the coin's routines does not cover tweens running on its object, so both are ended
    // before scale and position are set; otherwise either could overwrite them on a later frame.
    engine::killTweens(coin.object().ref());
    coin.transform().setLocalScale(coin.coinScale);
    if (auto* collider = coin.object().getComponent<engine::Collider>())
        collider->setTrigger(false);
    coin.object().setActive(true);
    coin.isCoinActive = true;
    coin.isResettingCoin = false;
    coin.isUndoing = false;
    // On the board's surface: a puck that flew to its tray is somewhere above it.
    const glm::vec3 p{xz.x, quorvel::board::kPieceY, xz.y};
    coin.transform().setPosition(p);
    // Its home is where it is placed, so a foul returns it here.
    coin.coinPos = p;
    // Any speed left from an earlier shot would carry the puck away from the chosen spot on the
    // next step.
    if (auto* b = coin.body()) b->setVelocity(glm::vec3(0.0f));
}

glm::vec3 GameFixture::pocketPoint(int pocket) {
    return find("PT" + std::to_string(pocket))->transform().position();
}

// Only moves the puck: the caller has to step a frame before the pocket can notice it. The puck
// keeps its own height and loses its speed, so it does not slide off the mouth first.
void GameFixture::dropInPocket(CoinController& coin, int pocket) {
    const glm::vec3 p = pocketPoint(pocket);
    coin.transform().setPosition({p.x, coin.transform().position().y, p.z});
    if (auto* b = coin.body()) b->setVelocity(glm::vec3(0.0f));
}

void GameFixture::dropStrikerInPocket(int player, int pocket) {
    engine::Object& body = strikerBody(player);
    const glm::vec3 p = pocketPoint(pocket);
    // Only x and z change; the striker's height stays and its velocity is left as the shot made
    // it.
    body.transform().setPosition({p.x, body.transform().position().y, p.z});
}

void GameFixture::shotWithPots(int player, const std::vector<CoinController*>& pots,
                               bool strikerToo) {
    ASSERT_TRUE(waitStrikerReady(player)) << "striker " << player << " never became ready";
    // Along the baseline toward the left rim: the striker meets no puck on the way.
    const glm::vec2 press = pressStriker(player);
    // With a pull of 0 the finger moves only sideways, 0.2 and then 0.4 board units from the press
    // point, which keeps the shot on the baseline.
    pullTo(player, press, 0.0f, 0.2f);
    const glm::vec2 last = pullTo(player, press, 0.0f, 0.4f);
    pointerUp(last);
    ASSERT_FALSE(striker(player).isStrikerRested) << "the shot did not fire";
    // Pucks go round the four pockets: five of them land in 1, 2, 3, 4, 1, and the striker, if
    // asked for, takes the next one, here 2. With no pucks the striker gets pocket 1.
    int pocket = 1;
    for (CoinController* c : pots) {
        dropInPocket(*c, pocket);
        pocket = pocket % 4 + 1;
    }
    if (strikerToo) dropStrikerInPocket(player, pocket);
    // All the pieces were moved without a frame in between, so this one step sees them in their
    // pockets together.
    stepFrames(1);
    ASSERT_TRUE(waitShotOver(player)) << "the shot never came to rest";
}

void GameFixture::setTallies(int p1Blacks, int p1Whites, int p2Blacks, int p2Whites) {
    // Works on a copy of the current state and replaces only the tallies, so the rest of the match
    // goes back in as it was. Index 0 is player 1, and each pair is blacks, then whites.
    quorvel::MatchState s = gm().state();
    s.tally[0] = {p1Blacks, p1Whites};
    s.tally[1] = {p2Blacks, p2Whites};
    gm().apply(quorvel::event::TakeBoard{s});
}

}  // namespace game_test
