// Challenge levels played on the real board scene, headless at 1/60 s a frame.
//
// Shots go through the player's own input path: the baseline slider is set from code, then a
// press on the striker, a pull and a release with pointer events. Every shot here is aimed along
// the baseline, where the layout filter keeps no puck, so the striker itself never pots or
// touches a target. A pot is made by moving a target onto a pocket's trigger while that shot
// runs: what these tests are about is what the match does with the pots, not the physics that
// makes them.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/input.h"
#include "engine/storage/pref_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/board/challenge_top_bar.h"
#include "game/board/coin_controller.h"
#include "game/board/starbar_loader.h"
#include "game/levels/level_manager.h"
#include "game/match/game_manager.h"
#include "game/menus/data_manager.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/scenes/launch.h"
#include "game/striker/striker_base_mover.h"
#include "game/striker/striker_controller.h"
#include "game/ui/toast_controller.h"

namespace {

namespace fs = std::filesystem;
using quorvel::CoinController;
using quorvel::GameManager;
using quorvel::LevelManager;
using quorvel::LocalStorage;

int levelBonus(int level) {
    return level < 3 ? 3 : level < 7 ? 2 : level < 14 ? 1 : 0;
}

// Targets a level places: one per layout point while pucks of that colour last.
int targetsOf(int level) {
    LevelManager::loadLayouts();
    const auto k = static_cast<std::size_t>(level);
    return static_cast<int>(std::min<std::size_t>(LevelManager::blackCoins()[k].size(), 9) +
                            std::min<std::size_t>(LevelManager::whiteCoins()[k].size(), 9));
}

// The first level from `from` on that places `targets` targets (0 if none does).
int firstLevelWithTargets(int from, int targets) {
    LevelManager::loadLayouts();
    for (int l = from; LevelManager::hasLayoutForLevel(l); ++l)
        if (targetsOf(l) == targets) return l;
    return 0;
}

int asInt(const std::string& s) {
    int v = -999;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

class ChallengeMatch : public ::testing::Test {
  protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() / ("quorvel-challenge-" + std::to_string(::getpid()) +
                                            "-" + std::to_string(counter++));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        resetSingletons();
    }
    void TearDown() override {
        app_.reset();
        resetSingletons();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The cross-scene state, the layout tables, the store and the hubs, as a restart of the app
    // leaves them.
    static void resetSingletons() { quorvel::CrossScene::reset(); }

    // A fresh run of the app on this test's data folder (the store keeps what earlier runs
    // wrote), then `prefs` written, then the level launched and settled for its first shot.
    void play(int level, const std::vector<std::pair<std::string, int>>& prefs = {}) {
        app_.reset();
        resetSingletons();
        engine::AppConfig config;
        config.headless = true;
        config.dataDir = dir_;
        config.seed = 7;
        config.audio = false;
        app_ = std::make_unique<engine::App>(config);
        app_->setDrawEveryFrame(false);
        for (const auto& [key, value] : prefs) quorvel::crossScene().prefs().setInt(key, value);
        quorvel::LaunchOptions options;
        options.mode = quorvel::GAME_MODE::CHALLENGE;
        options.level = level;
        quorvel::launchMatch(options);
        // Past the match's first hand-over (0.5 s after the start), which puts the striker on
        // its baseline.
        app_->step(40);
        gm_ = app_->runtime().find("GameManager")->getComponent<GameManager>();
        ASSERT_NE(gm_, nullptr);
        ASSERT_NE(gm_->challengeTopBar, nullptr);
        waitForShot();
    }

    // A fresh install: the store's files go (the next run opens an empty store).
    void forgetStore() {
        app_.reset();
        resetSingletons();
        for (const char* f : {"prefs.db", "prefs.db-wal", "prefs.db-shm"}) fs::remove(dir_ / f);
    }

    quorvel::StrikerController& striker() { return *gm_->striker(1); }
    int lives() { return asInt(gm_->challengeTopBar->livesText->text); }
    int targets() { return asInt(gm_->challengeTopBar->targetText->text); }
    std::string toast() { return gm_->toastController->textValue->text; }
    // A text a player can read on the screen now.
    bool seen(const std::string& text) {
        for (const auto& t : app_->canvas().visibleTexts())
            if (t.text == text) return true;
        return false;
    }

    std::vector<CoinController*> targetsOnBoard() {
        std::vector<CoinController*> out;
        for (CoinController* c : gm_->coins())
            if (c->isCoinActive && c->isChallengeCoin) out.push_back(c);
        return out;
    }

    // Steps until player 1 may shoot again (striker rested on its baseline and touchable) or the
    // level has ended.
    bool waitForShot(int maxFrames = 60 * 30) {
        for (int i = 0; i < maxFrames; ++i) {
            if (gm_->isMatchOver()) return true;
            auto& s = striker();
            if (s.isStrikerRested && gm_->strikerController1->activeSelf() && !s.strikerThrusted &&
                !gm_->isGamePaused())
                return true;
            app_->step(1);
        }
        return false;
    }

    glm::vec2 screenOf(glm::vec3 world) { return engine::Camera::main()->worldToScreen(world); }

    // Press on the striker, pull away from `aim` by `pull` world units and release. The slider
    // first puts the striker at `x` on the baseline.
    void shoot(float x, glm::vec3 aim, float pull, const std::vector<CoinController*>& pot = {},
               bool potStriker = false) {
        auto* mover = gm_->strikerController1->getComponent<quorvel::StrikerBaseMover>();
        mover->setSliderValue(x);
        app_->step(1);
        const glm::vec3 at = striker().visualObject->transform().position();
        const glm::vec2 down = screenOf(at);
        auto& input = app_->input();
        input.pointerDown(down.x, down.y);
        app_->step(1);
        for (int i = 1; i <= 6; ++i) {
            const glm::vec2 p = screenOf(at - aim * (pull * static_cast<float>(i) / 6.0f));
            input.pointerMove(p.x, p.y);
            app_->step(1);
        }
        const glm::vec2 up = screenOf(at - aim * pull);
        input.pointerUp(up.x, up.y);
        app_->step(2);
        ASSERT_FALSE(striker().isStrikerRested) << "the release did not fire the striker";
        const char* pockets[] = {"PT1", "PT2", "PT3", "PT4"};
        int k = 0;
        for (CoinController* c : pot) {
            const glm::vec3 p = app_->runtime().find(pockets[k++ % 4])->transform().position();
            c->transform().setPosition(p);
        }
        if (potStriker) {
            const glm::vec3 p = app_->runtime().find("PT1")->transform().position();
            striker().visualObject->transform().setPosition(p);
        }
    }

    // An empty shot: along the baseline, where no puck stands.
    void emptyShot() { shoot(0.0f, {1, 0, 0}, 0.5f); }
    // The same shot while every listed target is moved into a pocket.
    void potShot(const std::vector<CoinController*>& pot, bool potStriker = false) {
        shoot(0.0f, {1, 0, 0}, 0.5f, pot, potStriker);
    }

    void winWithLivesLeft(int livesLeft) {
        while (lives() > livesLeft) {
            emptyShot();
            ASSERT_TRUE(waitForShot());
            ASSERT_FALSE(gm_->isMatchOver());
        }
        potShot(targetsOnBoard());
        ASSERT_TRUE(waitForShot());
        ASSERT_TRUE(gm_->isMatchOver());
    }

    fs::path dir_;
    std::unique_ptr<engine::App> app_;
    GameManager* gm_ = nullptr;
};

TEST_F(ChallengeMatch, LivesStartAtHalfTheTargetsPlusTheLevelBonus) {
    for (int level : {1, 2, 3, 6, 7, 13, 14, 30}) {
        SCOPED_TRACE("level " + std::to_string(level));
        play(level);
        const int t = targetsOf(level);
        EXPECT_EQ(targets(), t);
        EXPECT_EQ(static_cast<int>(targetsOnBoard().size()), t);
        EXPECT_EQ(lives(), t / 2 + levelBonus(level));
        EXPECT_EQ(gm_->topBarChallenges->transform().localScale().x, 1.0f)
            << "the challenge bar is shown";
        EXPECT_EQ(gm_->topBarLocal->transform().localScale().x, 0.0f)
            << "the player panels are hidden";
    }
}

TEST_F(ChallengeMatch, StarsByLivesLeftAndTheReward) {
    // The shipped layouts come in mirrored pairs and fours, and the few with four targets are
    // among the first levels; from level 7 on such a level has one extra life, so three.
    const int late = firstLevelWithTargets(7, 4);
    ASSERT_NE(late, 0) << "no level from 7 on has four targets";
    ASSERT_LT(late, 14) << "the extra life ends at level 14";
    struct Case {
        int level;
        int livesLeft;
        int stars;
    };
    // Level 1 with 2 targets starts with 4 lives (half is 2), and so does level 14 with 8; the
    // later level with 4 targets starts with 3 (half is 1).
    ASSERT_EQ(targetsOf(1), 2);
    ASSERT_EQ(targetsOf(14), 8);
    const std::vector<Case> cases = {{1, 4, 3},  {1, 3, 3},  {1, 2, 2},    {1, 1, 2},
                                     {14, 3, 3}, {14, 2, 2}, {late, 2, 3}, {late, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", lives left " +
                     std::to_string(c.livesLeft));
        forgetStore();
        play(c.level);
        winWithLivesLeft(c.livesLeft);
        EXPECT_EQ(lives(), c.livesLeft);
        EXPECT_EQ(targets(), 0);
        EXPECT_EQ(gm_->starsEarned(), c.stars);
        EXPECT_EQ(toast(), "Level Completed...");
        const auto& info = *quorvel::crossScene().localStorage().lastGameInfo;
        EXPECT_EQ(info.gameMode, quorvel::GAME_MODE::CHALLENGE);
        EXPECT_EQ(info.wonIndex, quorvel::TURN::PLAYER_1);
        EXPECT_EQ(info.starsEarned, c.stars);
        EXPECT_EQ(info.levelPlayed, c.level);
        EXPECT_EQ(info.rewardGot, c.stars * c.level * 10);
        EXPECT_EQ(LevelManager::getStarsForLevel(c.level - 1), c.stars);
        // The bar heads for the stars' fill and lights exactly the stars earned.
        app_->step(90);
        auto* bar = gm_->challengeTopBar->starbarLoader;
        const float fill[] = {0.0f, 0.4f, 0.66f, 1.0f};
        EXPECT_FLOAT_EQ(bar->starbarValueBar->fillAmount, fill[c.stars]);
        EXPECT_EQ(bar->star1Earned, c.stars >= 1);
        EXPECT_EQ(bar->star2Earned, c.stars >= 2);
        EXPECT_EQ(bar->star3Earned, c.stars >= 3);
    }
}

TEST_F(ChallengeMatch, EachShotLowersTargetsOrCostsALife) {
    const int level = firstLevelWithTargets(1, 4);
    ASSERT_NE(level, 0);
    play(level);
    const int startLives = lives();
    ASSERT_EQ(targets(), 4);

    potShot({targetsOnBoard()[0], targetsOnBoard()[1]});
    ASSERT_TRUE(waitForShot());
    EXPECT_EQ(targets(), 2) << "two pots lower the targets by two";
    EXPECT_EQ(lives(), startLives) << "a shot that pots costs no life";
    EXPECT_FALSE(gm_->isMatchOver());
    // While the level runs the bar rises toward 0.4 by the share potted, and no star is lit.
    app_->step(60);
    auto* bar = gm_->challengeTopBar->starbarLoader;
    EXPECT_FLOAT_EQ(bar->starbarValueBar->fillAmount, 0.4f * 2.0f / 4.0f);
    EXPECT_FALSE(bar->star1Earned);

    emptyShot();
    ASSERT_TRUE(waitForShot());
    EXPECT_EQ(targets(), 2);
    EXPECT_EQ(lives(), startLives - 1) << "an empty shot costs a life";

    potShot({targetsOnBoard()[0]});
    ASSERT_TRUE(waitForShot());
    EXPECT_EQ(targets(), 1);
    EXPECT_EQ(lives(), startLives - 1);
}

// The level's number and its goal stand under the bar from the first shot, and still name the
// level played once it is won (the match then selects the next one).
TEST_F(ChallengeMatch, TheBarShowsTheLevelAndItsGoal) {
    for (int level : {1, 3, 12, 14}) {
        SCOPED_TRACE("level " + std::to_string(level));
        play(level);
        const int placed = static_cast<int>(targetsOnBoard().size());
        const std::string levelCaption = "Level " + std::to_string(level);
        const std::string goal =
            "Pot " + std::to_string(placed) + (placed == 1 ? " puck" : " pucks");
        EXPECT_TRUE(seen(levelCaption)) << levelCaption;
        EXPECT_TRUE(seen(goal)) << goal;
        winWithLivesLeft(lives());
        EXPECT_NE(quorvel::crossScene().localStorage().selectedLevel, level);
        EXPECT_TRUE(seen(levelCaption)) << "after the win";
        EXPECT_TRUE(seen(goal)) << "after the win";
    }
}

// A shot that costs a life says so with the lives left; the last one leaves the level's own
// failure toast, not "0 left".
TEST_F(ChallengeMatch, ALostLifeSaysSoWithTheLivesLeft) {
    struct Shot {
        const char* name;
        bool potTarget;
        bool potStriker;
        bool costsALife;
    };
    const Shot shots[] = {
        {"empty", false, false, true},
        {"striker alone in a pocket", false, true, true},
        {"a target potted", true, false, false},
        {"a target and the striker potted", true, true, false},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        play(3);
        const int before = lives();
        ASSERT_GT(before, 1);
        std::vector<CoinController*> pot;
        if (shot.potTarget) pot.push_back(targetsOnBoard().at(0));
        potShot(pot, shot.potStriker);
        ASSERT_TRUE(waitForShot());
        const std::string lost = "Life lost! " + std::to_string(before - 1) + " left";
        if (shot.costsALife) {
            EXPECT_TRUE(gm_->toastController->isShown());
            EXPECT_EQ(toast(), lost);
            EXPECT_TRUE(seen(lost));
        } else {
            EXPECT_FALSE(seen(lost));
            EXPECT_EQ(toast().rfind("Life lost!", 0), std::string::npos) << toast();
        }
    }
    play(3);
    while (lives() > 1) {
        emptyShot();
        ASSERT_TRUE(waitForShot());
    }
    emptyShot();
    ASSERT_TRUE(waitForShot());
    EXPECT_TRUE(gm_->isMatchOver());
    EXPECT_EQ(toast(), "Level Failed...");
    EXPECT_FALSE(seen("Life lost! 0 left"));
}

TEST_F(ChallengeMatch, RunningOutOfLivesFailsTheLevel) {
    play(1);
    const int startLives = lives();
    for (int shot = 1; shot <= startLives; ++shot) {
        ASSERT_FALSE(gm_->isMatchOver()) << "over after " << shot - 1 << " shots";
        emptyShot();
        ASSERT_TRUE(waitForShot());
        EXPECT_EQ(lives(), startLives - shot);
    }
    EXPECT_TRUE(gm_->isMatchOver());
    EXPECT_FALSE(gm_->isGameWon());
    EXPECT_EQ(toast(), "Level Failed...");
    const auto& info = *quorvel::crossScene().localStorage().lastGameInfo;
    EXPECT_EQ(info.wonIndex, quorvel::TURN::NONE);
    EXPECT_EQ(info.rewardGot, 0);
    EXPECT_EQ(info.starsEarned, 0);
    EXPECT_EQ(info.levelPlayed, 1);
    EXPECT_EQ(LevelManager::getCurrentLevelOn(), 0) << "a lost level changes no progress";
    EXPECT_EQ(LevelManager::getStarsForLevel(0), 0);
    EXPECT_EQ(targets(), 2);
}

TEST_F(ChallengeMatch, WinningTheFirstUnbeatenLevelMovesProgressOn) {
    play(1);
    winWithLivesLeft(4);
    EXPECT_EQ(LevelManager::getCurrentLevelOn(), 1);
    EXPECT_EQ(quorvel::crossScene().localStorage().selectedLevel, 2)
        << "a next-level action plays level 2";
    // A later run of the app plays level 2 on that progress.
    play(2);
    winWithLivesLeft(lives());
    EXPECT_EQ(LevelManager::getCurrentLevelOn(), 2);
    EXPECT_EQ(LevelManager::getStarsForLevel(0), 3);
    EXPECT_EQ(LevelManager::getStarsForLevel(1), 3);
}

TEST_F(ChallengeMatch, ReplayingAnEarlierLevelKeepsProgressAndTheBestStars) {
    struct Case {
        int storedStars;
        int livesLeft;  // level 1: 4 lives, 2 or 1 left gives 2 stars
        int starsKept;
    };
    for (const Case& c : std::vector<Case>{{3, 1, 3}, {1, 1, 2}, {2, 4, 3}}) {
        SCOPED_TRACE("stored " + std::to_string(c.storedStars) + ", lives left " +
                     std::to_string(c.livesLeft));
        forgetStore();
        play(1, {{"levelOn", 5}, {"stars_0", c.storedStars}});
        winWithLivesLeft(c.livesLeft);
        EXPECT_EQ(LevelManager::getCurrentLevelOn(), 5) << "a replay does not move progress";
        EXPECT_EQ(LevelManager::getStarsForLevel(0), c.starsKept);
        EXPECT_EQ(quorvel::crossScene().localStorage().selectedLevel, 6)
            << "the first unbeaten level comes next";
    }
}

// Frames from the striker's rest check passing (it turns the striker's collider back into a
// trigger, so the resting striker can tell when it overlaps a puck) to the match taking the shot.
int framesFromRestToTurn(engine::App& app, GameManager& gm, quorvel::StrikerController& s,
                         int targetsBefore, int livesBefore) {
    auto changed = [&] {
        return asInt(gm.challengeTopBar->targetText->text) != targetsBefore ||
               asInt(gm.challengeTopBar->livesText->text) != livesBefore;
    };
    int guard = 60 * 30;
    while (!s.strikerCollider()->isTrigger() && guard-- > 0) app.step(1);
    int frames = 0;
    while (!changed() && guard-- > 0) {
        app.step(1);
        ++frames;
    }
    return guard > 0 ? frames : -1;
}

TEST_F(ChallengeMatch, AStrikerPottedOnceWaitsHalfASecondLongerForTheRestOfTheLevel) {
    const int level = firstLevelWithTargets(1, 4);
    ASSERT_NE(level, 0);
    play(level);
    struct Case {
        bool potStriker;
        bool potTarget;
        int frames;  // 0.5 s at 60 frames a second once the striker has been potted
    };
    const std::vector<Case> shots = {
        {false, false, 0}, {true, true, 30}, {false, true, 30}, {false, false, 30}};
    for (std::size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE("shot " + std::to_string(i + 1));
        const Case& c = shots[i];
        const int t = targets(), l = lives();
        std::vector<CoinController*> pot;
        if (c.potTarget) pot.push_back(targetsOnBoard()[0]);
        potShot(pot, c.potStriker);
        const int frames = framesFromRestToTurn(*app_, *gm_, striker(), t, l);
        EXPECT_NEAR(frames, c.frames, 1);
        // A potted striker with a target still counts the target and costs no life.
        EXPECT_EQ(targets(), t - (c.potTarget ? 1 : 0));
        EXPECT_EQ(lives(), l - (c.potTarget ? 0 : 1));
        ASSERT_TRUE(waitForShot());
    }
}

}  // namespace

namespace {

TEST_F(ChallengeMatch, ALevelPastTheLastLayoutPlaysTheLastLevel) {
    LevelManager::loadLayouts();
    const int last = LevelManager::layoutCount() - 1;
    play(last + 1);
    EXPECT_EQ(quorvel::crossScene().localStorage().selectedLevel, last);
    EXPECT_EQ(targets(), targetsOf(last));
    EXPECT_EQ(lives(), targetsOf(last) / 2 + levelBonus(last));
    emptyShot();
    ASSERT_TRUE(waitForShot());
    EXPECT_FALSE(gm_->isGameWon()) << "an empty board would have been won by any shot";
}

}  // namespace
