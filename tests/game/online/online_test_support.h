#pragma once
// Helpers for the online tests: a returning player's home screen with a chosen balance, a room
// picked through its card or the command line, and what the matchmaking screen shows.
#include <string>

#include "engine/platform/platform.h"
#include "engine/platform/reachability.h"
#include "engine/ui/text.h"
#include "game/board/coin_controller.h"
#include "game/match/game_manager.h"
#include "game/match/player_manager.h"
#include "game/player/constants.h"
#include "tests/game/menus/menus_test_support.h"
#include "tests/support/stored_coins.h"

namespace online_test {

inline constexpr const char* kPanel = "FindingOpponentPanel";

class OnlineFixture : public menus_test::MenusFixture {
  protected:
    // The home screen of a returning player who holds `coins`.
    void openHomeWith(float coins, const game_test::AppOptions& o = {}) {
        openHome(o, [&] {
            onNetwork();
            prefs().setFloat(quorvel::Constants::KEY_PLAYER_COIN, coins);
        });
    }
    // Straight into a room from the command line (rooms 1..4), as `--mode online --room`.
    void launchRoom(int room, float coins, const game_test::AppOptions& o = {}) {
        makeApp(o);
        onNetwork();
        prefs().setString("tutorialShown", "1");
        prefs().setInt("totalPlayed", 1);  // a returning player: no first-match pages
        prefs().setFloat(quorvel::Constants::KEY_PLAYER_COIN, coins);
        quorvel::launchMatch({.mode = quorvel::GAME_MODE::MULTIPLAYER, .room = room});
        stepFrames(3);
    }
    // Whatever this machine has, the game sees a local network until a test takes it away.
    void onNetwork() { app().platform().reachability().setOverride(engine::NetworkKind::Local); }
    void openRooms() {
        tapOn("OnlineCard");
        ASSERT_TRUE(shown("MultiplayerPanel"));
    }
    void pickRoom(int room) { tapOn("PlayRoomButton" + std::to_string(room)); }

    std::string textOf(const std::string& path) {
        engine::Object* o = find(path);
        if (!o) return "<missing " + path + ">";
        auto* t = o->getComponent<engine::Text>();
        return t ? t->text : "<no text>";
    }
    std::string title() { return textOf(std::string(kPanel) + "/Title"); }
    std::string status() { return textOf(std::string(kPanel) + "/StatusText"); }
    double storedCoins() { return game_test::storedCoinsIn(prefs()); }
    bool found() { return shown(kPanel) && title() == "OPPONENT FOUND"; }
    bool onBoard() { return scene() == "Game2" && find("GameManager"); }

    // From a room's matchmaking to the board: false if the match never started.
    bool waitMatch() {
        return stepUntil([&] { return onBoard(); }, 16.0f);
    }

    // Ends the online match on the next shot of player 1, who wins it or loses it on points.
    void endMatch(bool playerOneWins) {
        ASSERT_TRUE(stepUntil([&] { return strikerReady(1); }, 90.0f))
            << "player 1 never got a turn";
        clearBoard();
        quorvel::CoinController* white = coinsOfType(quorvel::CoinController::COIN_WHITE).at(0);
        placePuck(*white, {-1.0f, 1.0f});
        setTallies(0, 0, playerOneWins ? 0 : 5, 0);
        shotWithPots(1, {white});
        ASSERT_TRUE(gm().isMatchOver());
    }
};

}  // namespace online_test
