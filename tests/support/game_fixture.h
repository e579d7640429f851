#pragma once
// A fixture for game-level tests: a fresh headless App on a scratch data folder, the board scene
// launched through the same starter the command line uses, and helpers that act the way a
// player does (pointer events in window pixels) and read what a player sees.
//
//   class MyTest : public game_test::GameFixture {};
//   TEST_F(MyTest, Something) {
//       launch({.mode = quorvel::GAME_MODE::CPU});
//       ASSERT_TRUE(waitStrikerReady(1));
//       shoot(1, 1.0f);                       // pull 1.0 board units straight back, release
//       ASSERT_TRUE(waitShotOver(1));          // the shot's hand-over has run
//   }
//
// Every test gets its own data folder and starts from quorvel::CrossScene::reset(): an empty
// preference store, a new cross-scene state, unread layout tables and no hubs (the launch makes
// them again).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/render/color.h"
#include "game/scenes/launch.h"

namespace engine {
class Object;
}

namespace quorvel {
class CoinController;
class GameManager;
class PlayerManager;
class StrikerController;
}  // namespace quorvel

namespace game_test {

struct AppOptions {
    int width = 540;
    int height = 960;
    std::uint64_t seed = 1;
    bool draw = false;  // true: draw every frame (slower; texts are readable either way)
};

class GameFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the App and launches the match; steps two frames so that the scene is loaded and its
    // components have started. One App at a time: endRun() before a second match in one test.
    void launch(const quorvel::LaunchOptions& options, const AppOptions& app = {});
    // A LOCAL match with the seat chosen by tapping the popup's button ("SameSideButton",
    // "OppositeSideButton", "OppositeNoRotationButton").
    void launchLocal(const std::string& seatButton, bool blackWhite = false,
                     const AppOptions& app = {});
    // Only the App, for tests that build or load scenes themselves.
    void makeApp(const AppOptions& app = {});
    // Ends the App now (the test body can check what is left behind).
    void closeApp();
    // Ends the App and forgets everything that crosses scenes (CrossScene::reset()) and the data
    // folder, as a fresh install does, so the next launch() starts like the test's first.
    void endRun();
    // After closeApp: whether the cross-scene state still named the destroyed menu hub.
    bool hubOutlivedApp() const { return hubOutlivedApp_; }

    engine::App& app() { return *app_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

    // ---- time ----
    void stepFrames(int frames);
    void stepSeconds(float seconds);
    // Steps until `done` holds (checked after each frame); false if it never did within
    // `maxSeconds`.
    bool stepUntil(const std::function<bool()>& done, float maxSeconds);

    // ---- the match ----
    quorvel::GameManager& gm();
    quorvel::PlayerManager& pm();
    quorvel::StrikerController& striker(int player);
    engine::Object& strikerBody(int player);
    std::vector<quorvel::CoinController*> coins();
    // Pucks by kind, in coinList order.
    std::vector<quorvel::CoinController*> coinsOfType(int type);
    quorvel::CoinController& queen();
    engine::Object* find(const std::string& name);

    // The striker sits on its baseline, its control object takes touches and no shot is running.
    bool strikerReady(int player);
    bool waitStrikerReady(int player, float maxSeconds = 5.0f);
    // Steps until the shot's hand-over (changePlayerTurn) has run: the striker is neither moving
    // nor watching the board any more.
    bool waitShotOver(int player, float maxSeconds = 30.0f);

    // ---- the player's hands (window pixels; each call delivers its event with one frame) ----
    glm::vec2 screenOf(glm::vec3 world);
    void pointerDown(glm::vec2 p);
    void pointerMove(glm::vec2 p);
    void pointerUp(glm::vec2 p);
    // Press on the striker's centre.
    glm::vec2 pressStriker(int player);
    // Move the finger to `pull` board units from the press point, straight back from the board's
    // centre line for this player (player 1 pulls toward -z, player 2 toward +z), plus `sideways`.
    glm::vec2 pullTo(int player, glm::vec2 pressPoint, float pull, float sideways = 0.0f);
    // Press, pull in four moves to `pull` (and `sideways`), release where the pull ended.
    void shoot(int player, float pull, float sideways = 0.0f);
    // Drags the player's baseline slider so that its value becomes `value` (a world x).
    void dragSlider(int player, float value);
    void tap(engine::Object& element);

    // ---- what is seen ----
    std::vector<std::string> visibleTexts();
    bool textVisible(const std::string& text);
    bool toastShown();
    std::string toastText();
    engine::Color toastColor();
    bool bannerShown();
    std::string bannerText();
    // The cheers callouts on the hub ("Foul", "Combo", "HappyWord"): shown and their text.
    bool cheerShown(const std::string& callout);
    std::string cheerText(const std::string& callout);
    std::string comboCount();
    // A player's tray counter text ("P1Black", "P2White", ...) and whether it is shown.
    std::string counterText(const std::string& counter);
    bool counterShown(const std::string& counter);
    engine::Object* counter(const std::string& name);

    // ---- the board ----
    // Sets both players' tallies as the match's state holds them (the match takes the board as
    // it is, as it takes a server's).
    void setTallies(int p1Blacks, int p1Whites, int p2Blacks, int p2Whites);
    // Takes every puck out of play (hidden, not active), as a cleared board.
    void clearBoard();
    // Puts a puck in play at (x, z), still.
    void placePuck(quorvel::CoinController& coin, glm::vec2 xz);
    // Drops a puck into pocket n (1..4) the way a shot would: it is moved onto the pocket's mouth
    // and the physics step reports it entering the trigger.
    void dropInPocket(quorvel::CoinController& coin, int pocket = 1);
    // The same for the moving striker of `player`.
    void dropStrikerInPocket(int player, int pocket = 1);
    glm::vec3 pocketPoint(int pocket);

    // A full shot of `player` in which the given pucks fall (they are dropped into pocket 1 right
    // after the release, before anything can reach them), optionally with the striker too.
    // Returns after the hand-over of that shot has run.
    void shotWithPots(int player, const std::vector<quorvel::CoinController*>& pots,
                      bool strikerToo = false);

  private:
    std::filesystem::path dataDir_;
    std::unique_ptr<engine::App> app_;
    bool hubOutlivedApp_ = false;
};

}  // namespace game_test
