// The match's ad placements on a phone with a scripted ad service: the start of the fourth match,
// the turn cadence (human turns only), the end of a finished match and leaving for home.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "engine/render/input.h"
#include "engine/storage/pref_store.h"
#include "game/board/coin_controller.h"
#include "game/match/game_manager.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/scenes/launch.h"
#include "game/striker/striker_controller.h"
#include "tests/support/game_fixture.h"

namespace {
using engine::AdKind;
using quorvel::GAME_MODE;
using quorvel::LocalStorage;

class MatchAdsTest : public game_test::GameFixture {
  protected:
    // A run of the app on a phone whose ads load at once, straight into a match of `mode` (a
    // local match with its seat chosen).
    void startMatch(GAME_MODE mode) {
        makeApp();
        auto scripted = std::make_unique<engine::ScriptedAdService>();
        ads_ = scripted.get();
        ads_->setAutoLoad(true);
        app().platform().setAds(std::move(scripted));
        app().platform().setPhone(true);
        ASSERT_TRUE(quorvel::launchMatch({.mode = mode}));
        stepFrames(2);
        ASSERT_NE(find("GameManager"), nullptr);
        if (mode == GAME_MODE::LOCAL) {
            stepSeconds(1.0f);
            tap(*find("SameSideButton"));
            stepFrames(1);
        }
    }
    // The next launch of the app on the same data folder, as a player reopening it.
    void closeRun() {
        closeApp();
        engine::PrefStore::resetForTests();
        quorvel::CrossScene::reset();
    }
    int interstitials() { return ads_->showRequests(AdKind::Interstitial); }
    // Ends an interstitial on screen, as the player closing it.
    void closeInterstitial() {
        if (ads_->isShowing(AdKind::Interstitial)) ads_->finishShow(AdKind::Interstitial, false);
    }
    int counter() { return quorvel::crossScene().localStorage().showAdInGameCounter; }

    struct TurnGiven {
        int player;
        int counter;   // the cadence counter just after it
        bool adShown;  // an interstitial came with it
        bool operator==(const TurnGiven&) const = default;
        friend std::ostream& operator<<(std::ostream& o, const TurnGiven& t) {
            return o << "{player " << t.player << ", counter " << t.counter
                     << (t.adShown ? ", ad" : "") << "}";
        }
    };
    // Plays until `turns` turns have been handed out, each human one taken with a shot along the
    // baseline (it pots nothing, so the turn passes on where it can), the computer's by itself.
    std::vector<TurnGiven> playTurns(int turns) {
        std::vector<TurnGiven> out;
        // A turn is handed out when a striker holds the turn again on its rested baseline (a
        // shooter going again, as in a challenge, loses its rest when it fires).
        auto given = [&](int p) { return striker(p).hasTurn && striker(p).isStrikerRested; };
        bool had[2] = {given(1), given(2)};
        for (int frame = 0; frame < 60 * 120 && static_cast<int>(out.size()) < turns; ++frame) {
            const int adsBefore = interstitials();
            stepFrames(1);
            if (!find("GameManager")) {
                ADD_FAILURE() << "the board is gone after " << frame << " frames";
                break;
            }
            for (int p : {1, 2}) {
                const bool has = given(p);
                if (has && !had[p - 1]) out.push_back({p, counter(), interstitials() > adsBefore});
                had[p - 1] = has;
            }
            closeInterstitial();
            const int p = gm().currentPlayerTurn() == quorvel::TURN::PLAYER_2 ? 2 : 1;
            if (!striker(p).isControllerAI && strikerReady(p) && !gm().isMatchOver() &&
                static_cast<int>(out.size()) < turns)
                shoot(p, 0.0f, 0.6f);
        }
        return out;
    }

    engine::ScriptedAdService* ads_ = nullptr;
};

TEST_F(MatchAdsTest, TheFourthMatchIsTheFirstToStartWithAnInterstitial) {
    const GAME_MODE modes[] = {GAME_MODE::CPU, GAME_MODE::PRACTICE, GAME_MODE::CHALLENGE,
                               GAME_MODE::CPU, GAME_MODE::LOCAL,    GAME_MODE::PRACTICE};
    std::vector<bool> asked;
    for (GAME_MODE mode : modes) {
        startMatch(mode);
        // The interstitial is loading as the board starts: it shows once ready, within a second.
        stepSeconds(1.5f);
        asked.push_back(interstitials() > 0);
        closeRun();
    }
    EXPECT_EQ(asked, (std::vector<bool>{false, false, false, true, true, true}));
}

// The match stands still under a full-screen ad: its clock and the computer wait for the player.
TEST_F(MatchAdsTest, AnInterstitialOverTheMatchHoldsItsTime) {
    for (int i = 0; i < 3; ++i) {
        startMatch(GAME_MODE::PRACTICE);
        closeRun();
    }
    startMatch(GAME_MODE::CPU);
    ASSERT_TRUE(stepUntil([&] { return ads_->isShowing(AdKind::Interstitial); }, 2.0f));
    const double at = app().runtime().time().time;
    stepSeconds(5.0f);
    EXPECT_EQ(app().runtime().time().time, at) << "the match ran under the ad";
    closeInterstitial();
    stepSeconds(1.0f);
    EXPECT_GT(app().runtime().time().time, at) << "the match goes on once the ad is gone";
}

TEST_F(MatchAdsTest, OnlyTheTurnsOfHumanShootersCount) {
    struct Case {
        const char* name;
        GAME_MODE mode;
        std::vector<TurnGiven> expected;
    };
    const Case cases[] = {
        {"computer", GAME_MODE::CPU, {{1, 1, false}, {2, 1, false}, {1, 2, false}, {2, 2, false}}},
        {"local", GAME_MODE::LOCAL, {{1, 1, false}, {2, 2, false}, {1, 3, false}, {2, 4, false}}},
        {"practice", GAME_MODE::PRACTICE, {{1, 1, false}, {1, 2, false}, {1, 3, false}}},
        {"challenge", GAME_MODE::CHALLENGE, {{1, 1, false}, {1, 2, false}, {1, 3, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startMatch(c.mode);
        EXPECT_EQ(playTurns(static_cast<int>(c.expected.size())), c.expected);
        endRun();
    }
}

TEST_F(MatchAdsTest, ARemoteCadenceOfThreeShowsAnInterstitialEveryFourthHumanTurn) {
    std::ofstream(dataDir() / "remote_config.json") << R"({"cf3": "3"})";
    startMatch(GAME_MODE::PRACTICE);
    std::vector<int> adTurns;
    const std::vector<TurnGiven> turns = playTurns(9);
    for (std::size_t i = 0; i < turns.size(); ++i)
        if (turns[i].adShown) adTurns.push_back(static_cast<int>(i) + 1);
    EXPECT_EQ(adTurns, (std::vector<int>{4, 8}));
}

TEST_F(MatchAdsTest, AFinishedMatchAsksWithE3AndTheHomeButtonAlwaysAsks) {
    struct Case {
        const char* name;
        const char* e3;
        bool leaveByHome;
        int expected;
    };
    for (const Case& c :
         {Case{"finished, e3 1", "1", false, 1}, Case{"finished, e3 0", "0", false, 0},
          Case{"home button, e3 0", "0", true, 1}}) {
        SCOPED_TRACE(c.name);
        std::ofstream(dataDir() / "remote_config.json") << R"({"e3": ")" << c.e3 << R"("})";
        startMatch(GAME_MODE::LOCAL);
        stepSeconds(1.5f);  // the remote values have arrived
        ASSERT_TRUE(waitStrikerReady(1));
        const int before = interstitials();
        if (c.leaveByHome) {
            tap(*find("PauseButton"));
            stepSeconds(1.0f);
            tap(*find("PauseHomeButton"));
            stepFrames(2);
            EXPECT_EQ(app().runtime().activeScene().name(), "Home2");
        } else {
            // The last puck falls with player 1's shot: the match is over.
            clearBoard();
            quorvel::CoinController* last = coins().front();
            placePuck(*last, {0.0f, 1.0f});
            shotWithPots(1, {last});
            ASSERT_TRUE(gm().isMatchOver());
            stepSeconds(1.5f);
            EXPECT_EQ(interstitials(), before) << "the end toast has its 2 s first";
            ASSERT_TRUE(stepUntil(
                [&] { return app().runtime().activeScene().name() == "SceneOver"; }, 1.0f));
        }
        EXPECT_EQ(interstitials() - before, c.expected);
        endRun();
    }
}

}  // namespace
