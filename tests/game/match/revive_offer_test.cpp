// The revive offer of a failed challenge level, played through the pointer: the last life lost,
// 2 s later the offer with its 6 s countdown, and what the revive button, the refusal, the back
// key and the rewarded ad's reports lead to. The ad service is scripted where a phone is needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "engine/render/input.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/board/challenge_top_bar.h"
#include "game/board/coin_controller.h"
#include "game/levels/level_manager.h"
#include "game/match/game_manager.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/scenes/launch.h"
#include "game/striker/striker_controller.h"
#include "tests/support/game_fixture.h"

namespace {
using engine::AdKind;
using quorvel::GAME_MODE;
using quorvel::LevelManager;
using quorvel::LocalStorage;

// Plays challenge levels through the pointer until their lives run out, then checks the revive
// offer and each way out of it. The fixture starts a level on a desktop, or on a phone whose
// scripted ads load at once or not at all, and fires empty shots until the match is lost. From
// there a revive returns to the same board with 2 lives, while a refusal, a failed ad or the end
// of the countdown leads to SceneOver. The number of lives is read from the top bar's text, as the
// player sees it.
enum class Ads { Desktop, PhoneReady, PhoneNotReady };

class ReviveOfferTest : public game_test::GameFixture {
  protected:
    void startLevel(int level, Ads ads = Ads::Desktop, bool draw = false) {
        makeApp({.draw = draw});
        if (ads != Ads::Desktop) {
            auto scripted = std::make_unique<engine::ScriptedAdService>();
            ads_ = scripted.get();
            // Ready: every load succeeds at the next update. Not ready: no load ever ends.
            ads_->setAutoLoad(ads == Ads::PhoneReady);
            app().platform().setAds(std::move(scripted));
            app().platform().setPhone(true);
        }
        ASSERT_TRUE(quorvel::launchMatch({.mode = GAME_MODE::CHALLENGE, .level = level}));
        stepFrames(2);
        ASSERT_NE(find("GameManager"), nullptr);
        startLives_ = lives();
    }
    int lives() {
        const std::string& t = gm().challengeTopBar->livesText->text;
        int v = 0;
        std::from_chars(t.data(), t.data() + t.size(), v);
        return v;
    }
    // A shot along the baseline, where no target lies: it costs a life.
    void emptyShot() {
        ASSERT_TRUE(waitStrikerReady(1, 10.0f));
        const int before = lives();
        shoot(1, 0.0f, 0.6f);
        ASSERT_TRUE(stepUntil([&] { return lives() < before; }, 20.0f)) << "the shot cost no life";
    }
    // Empty shots until the last life is gone; returns with the "Level Failed..." toast up.
    void loseEveryLife() {
        while (lives() > 0) {
            emptyShot();
            if (HasFatalFailure()) return;
        }
        ASSERT_TRUE(gm().isMatchOver());
    }
    bool offerShown() {
        engine::Object* o = find("LoseReviveBg");
        return o && o->activeInHierarchy();
    }
    std::string countdown() { return find("ReviveTimerValue")->getComponent<engine::Text>()->text; }
    void tapOn(const std::string& name) {
        engine::Object* o = find(name);
        ASSERT_NE(o, nullptr) << name << " is not on screen";
        tap(*o);
    }
    std::string scene() { return app().runtime().activeScene().name(); }
    bool visible(const std::string& name) {
        engine::Object* o = find(name);
        return o && o->activeInHierarchy();
    }
    // After the end: the offer within its 2 s, read the moment it shows.
    void waitOffer() {
        ASSERT_TRUE(stepUntil([&] { return offerShown(); }, 2.5f)) << "no revive offer";
    }
    // Besides level 1 (4 lives), the level with the fewest lives that are not the revive's 2.
    static int levelWithFewLives() {
        LevelManager::loadLayouts();
        int best = -1, bestLives = 1000;
        for (int level = 2; level < LevelManager::layoutCount(); ++level) {
            const auto k = static_cast<std::size_t>(level);
            const int targets =
                static_cast<int>(std::min<std::size_t>(LevelManager::blackCoins()[k].size(), 9) +
                                 std::min<std::size_t>(LevelManager::whiteCoins()[k].size(), 9));
            const int lives = targets / 2 + (level < 3 ? 3 : level < 7 ? 2 : level < 14 ? 1 : 0);
            if (targets > 0 && lives != 2 && lives != 4 && lives < bestLives) {
                best = level;
                bestLives = lives;
            }
        }
        return best;
    }

    engine::ScriptedAdService* ads_ = nullptr;
    int startLives_ = 0;
};

// QUORVEL_SHOTS_DIR keeps a picture of the offer as it opens.
TEST_F(ReviveOfferTest, TheOfferOpensTwoSecondsAfterTheEndReadsFiveAndClosesAtZero) {
    const char* shots = std::getenv("QUORVEL_SHOTS_DIR");
    startLevel(1, Ads::Desktop, shots != nullptr);
    loseEveryLife();
    EXPECT_TRUE(textVisible("Level Failed..."));
    stepSeconds(1.8f);
    EXPECT_FALSE(offerShown()) << "the toast has its 2 s first";
    waitOffer();
    EXPECT_EQ(countdown(), "5") << "at once";
    EXPECT_TRUE(textVisible("Out of lives!"));
    EXPECT_TRUE(textVisible("Revive"));
    EXPECT_TRUE(textVisible("No thanks"));
    auto* ring = find("LoseReviveBg/Bg/ReviveClock/Ring")->getComponent<engine::Image>();
    EXPECT_GT(ring->fillAmount, 0.99f);
    // The board takes no shot under the offer.
    EXPECT_TRUE(gm().isGamePaused());

    // Grown in, and still the first second.
    stepSeconds(0.4f);
    EXPECT_EQ(countdown(), "5");
    if (shots) app().screenshot(std::string(shots) + "/revive_offer_open.png");

    std::string seen = countdown(), last = seen;
    for (int frame = 24; frame < 6 * 60 - 12; ++frame) {
        stepFrames(1);
        ASSERT_TRUE(offerShown()) << "closed early, at " << countdown();
        if (countdown() != last) seen += last = countdown();
    }
    EXPECT_EQ(seen, "543210") << "every whole second, once";
    EXPECT_LT(ring->fillAmount, 0.05f);
    EXPECT_EQ(scene(), "Game2");
    ASSERT_TRUE(stepUntil([&] { return scene() == "SceneOver"; }, 0.5f))
        << "the offer closes as its time runs out, for the result screen";
    const auto& info = *quorvel::crossScene().localStorage().lastGameInfo;
    EXPECT_EQ(info.wonIndex, quorvel::TURN::NONE);
    EXPECT_EQ(info.levelPlayed, 1);
    EXPECT_EQ(LevelManager::getStarsForLevel(0), 0);
}

TEST_F(ReviveOfferTest, ARevivedLevelGoesOnWithTwoLivesWhateverItStartedWith) {
    const int fewLives = levelWithFewLives();
    ASSERT_GT(fewLives, 0);
    for (int level : {1, fewLives}) {
        SCOPED_TRACE("level " + std::to_string(level));
        startLevel(level);
        EXPECT_NE(startLives_, 2);
        const int targetsLeft = [&] {
            int n = 0;
            for (auto* c : gm().coins()) n += c->isCoinActive ? 1 : 0;
            return n;
        }();
        loseEveryLife();
        waitOffer();
        stepSeconds(1.0f);
        tapOn("ReviveButton");
        stepFrames(1);
        EXPECT_FALSE(offerShown()) << "without ads the reward comes at once";
        EXPECT_EQ(lives(), 2);
        EXPECT_TRUE(textVisible("2"));
        EXPECT_FALSE(gm().isMatchOver());
        ASSERT_TRUE(waitStrikerReady(1)) << "player 1 shoots again";
        int left = 0;
        for (auto* c : gm().coins()) left += c->isCoinActive ? 1 : 0;
        EXPECT_EQ(left, targetsLeft) << "the board as it was";

        // The revived level loses its lives again and is offered a revive again.
        emptyShot();
        EXPECT_EQ(lives(), 1);
        emptyShot();
        EXPECT_TRUE(gm().isMatchOver());
        waitOffer();
        EXPECT_EQ(countdown(), "5");
        stepSeconds(0.5f);  // grown in
        tapOn("ReviveRefuseButton");
        ASSERT_TRUE(stepUntil([&] { return scene() == "SceneOver"; }, 1.0f));
        endRun();
    }
}

TEST_F(ReviveOfferTest, ARevivedLevelThatIsThenWonStoresTheWinOnce) {
    startLevel(1);
    loseEveryLife();
    waitOffer();
    stepSeconds(0.5f);
    tapOn("ReviveButton");
    stepFrames(1);
    ASSERT_EQ(lives(), 2);
    std::vector<quorvel::CoinController*> targets;
    for (auto* c : gm().coins())
        if (c->isCoinActive) targets.push_back(c);
    shotWithPots(1, targets);
    ASSERT_TRUE(gm().isMatchOver());
    EXPECT_TRUE(gm().isGameWon());
    EXPECT_TRUE(textVisible("Level Completed..."));
    ASSERT_TRUE(stepUntil([&] { return scene() == "SceneOver"; }, 2.5f));
    EXPECT_FALSE(offerShown());
    const auto& info = *quorvel::crossScene().localStorage().lastGameInfo;
    EXPECT_EQ(info.wonIndex, quorvel::TURN::PLAYER_1) << "the win replaces the failed record";
    EXPECT_GT(info.starsEarned, 0);
    EXPECT_EQ(LevelManager::getStarsForLevel(0), info.starsEarned);
    EXPECT_EQ(LevelManager::getCurrentLevelOn(), 1) << "one level of progress";
}

// Asking for the ad must hold the offer open with its countdown stopped until the service reports
// back. Of the three reports, only an ad watched to its end gives the revive; the other two end
// the match.
TEST_F(ReviveOfferTest, OnAPhoneTheRewardedAdDecidesAndTheCountdownWaitsForIt) {
    struct Case {
        const char* name;
        enum { Watched, ClosedEarly, FailedToShow } end;
        bool revived;
    };
    for (const Case c : {Case{"watched to the end", Case::Watched, true},
                         Case{"closed before the end", Case::ClosedEarly, false},
                         Case{"failed to show", Case::FailedToShow, false}}) {
        SCOPED_TRACE(c.name);
        startLevel(1, Ads::PhoneReady);
        loseEveryLife();
        waitOffer();
        stepSeconds(1.0f);
        EXPECT_EQ(countdown(), "4");
        // Taken just before the button is pressed, so interstitials requested earlier in the run
        // do not disturb the checks below.
        const int interstitials = ads_->showRequests(AdKind::Interstitial);
        tapOn("ReviveButton");
        stepFrames(1);
        EXPECT_EQ(ads_->showRequests(AdKind::Rewarded), 1);
        EXPECT_TRUE(offerShown()) << "the offer waits under the ad";
        // The back key belongs to the ad while it is up: no refusal behind the player's back.
        app().input().pressBack();
        stepFrames(1);
        EXPECT_TRUE(offerShown());
        EXPECT_FALSE(find("GamePausedPanel"));
        // Long past the countdown: it stopped for the ad.
        stepSeconds(8.0f);
        EXPECT_TRUE(offerShown());
        EXPECT_EQ(scene(), "Game2");
        // The offer is still on screen under the ad, so its button can be hit again, and that must
        // not request a second ad.
        tapOn("ReviveButton");
        stepFrames(1);
        EXPECT_EQ(ads_->showRequests(AdKind::Rewarded), 1) << "one showing at a time";
        if (c.end == Case::FailedToShow)
            ads_->failShow(AdKind::Rewarded);
        else
            ads_->finishShow(AdKind::Rewarded, c.end == Case::Watched);
        stepFrames(2);
        EXPECT_FALSE(offerShown());
        if (c.revived) {
            EXPECT_EQ(lives(), 2);
            EXPECT_TRUE(waitStrikerReady(1));
            EXPECT_EQ(ads_->showRequests(AdKind::Interstitial), interstitials)
                << "a revive is no end of match";
        } else {
            ASSERT_TRUE(stepUntil([&] { return scene() == "SceneOver"; }, 1.0f));
            EXPECT_EQ(ads_->showRequests(AdKind::Interstitial), interstitials + 1)
                << "the match-end interstitial";
        }
        endRun();
    }
}

// Without a rewarded ad to show, a phone cannot grant the revive, so the offer is left out
// altogether.
TEST_F(ReviveOfferTest, WithoutARewardedAdReadyAPhoneGoesStraightToTheResult) {
    startLevel(1, Ads::PhoneNotReady);
    loseEveryLife();
    // 2.5 s hold the toast's 2 s but not a 6 s countdown, so arriving in time shows that no offer
    // was waited out in between.
    ASSERT_TRUE(stepUntil([&] { return scene() == "SceneOver"; }, 2.5f));
    EXPECT_FALSE(offerShown());
    EXPECT_EQ(ads_->showRequests(AdKind::Rewarded), 0);
}

// Refusing twice in quick succession must end the match a single time. The result scene, the
// interstitial and the count of games played would each show a second ending.
TEST_F(ReviveOfferTest, RefusingByButtonOrBackKeyEndsTheMatchOnce) {
    struct Case {
        const char* name;
        bool backKey;
    };
    for (const Case c : {Case{"no thanks", false}, Case{"back key", true}}) {
        SCOPED_TRACE(c.name);
        startLevel(1, Ads::PhoneReady);
        loseEveryLife();
        waitOffer();
        stepSeconds(0.5f);  // grown in
        const int interstitials = ads_->showRequests(AdKind::Interstitial);
        // Read after the level has failed, so refusing the revive must not add another game.
        const int played = quorvel::crossScene().localStorage().getTotalGamesPlayed();
        // Both ways one after the other (the second lands where the button was): one end of
        // the match.
        const glm::vec2 refuse =
            find("ReviveRefuseButton")->getComponent<engine::RectTransform>()->center();
        auto tapRefuse = [&] {
            pointerDown(refuse);
            pointerUp(refuse);
        };
        // Both orders are tried, so that each way of refusing is once the first to arrive and once
        // the one that comes too late.
        if (c.backKey) {
            app().input().pressBack();
            stepFrames(1);
            tapRefuse();
        } else {
            tapRefuse();
            app().input().pressBack();
            stepFrames(1);
        }
        EXPECT_FALSE(offerShown());
        EXPECT_FALSE(find("GamePausedPanel")) << "the back key closed the offer, and no more";
        ASSERT_TRUE(stepUntil([&] { return scene() == "SceneOver"; }, 1.0f));
        // Longer than the whole countdown: one left running after the refusal would end the match
        // again within this time.
        stepSeconds(7.0f);
        EXPECT_EQ(scene(), "SceneOver");
        EXPECT_EQ(ads_->showRequests(AdKind::Interstitial), interstitials + 1);
        EXPECT_EQ(quorvel::crossScene().localStorage().getTotalGamesPlayed(), played);
        EXPECT_EQ(quorvel::crossScene().localStorage().lastGameInfo->levelPlayed, 1);
        endRun();
    }
}

TEST_F(ReviveOfferTest, AWonLevelGoesToItsResultWithoutAnOffer) {
    startLevel(1);
    std::vector<quorvel::CoinController*> targets;
    for (auto* c : gm().coins())
        if (c->isCoinActive) targets.push_back(c);
    ASSERT_TRUE(waitStrikerReady(1));
    shotWithPots(1, targets);
    ASSERT_TRUE(stepUntil([&] { return gm().isMatchOver(); }, 5.0f));
    EXPECT_TRUE(gm().isGameWon());
    ASSERT_TRUE(stepUntil([&] { return scene() == "SceneOver"; }, 2.5f));
    EXPECT_FALSE(offerShown());
}

}  // namespace

namespace {
// The pause popup reached during "Level Failed..." leads to the how-to-play pages: the offer that
// comes meanwhile must not count down unseen behind them, and a tap meant for it never lands on
// the pages.
TEST_F(ReviveOfferTest, TheOfferWaitsForThePlayerBehindTheHowToPlayPages) {
    startLevel(1);
    loseEveryLife();
    app().input().pressBack();
    stepSeconds(0.6f);
    ASSERT_TRUE(visible("GamePausedPanel"));
    tapOn("HowToPlayButton");
    stepFrames(1);
    ASSERT_TRUE(visible("HowToPlay"));
    stepSeconds(10.0f);
    EXPECT_EQ(scene(), "Game2") << "the offer ran out behind the pages";
    // The pages closed, the offer is there with its whole countdown, and Revive buys the level.
    app().input().pressBack();
    ASSERT_TRUE(stepUntil([&] { return offerShown(); }, 2.5f));
    EXPECT_FALSE(visible("HowToPlay"));
    EXPECT_EQ(countdown(), "5");
    stepSeconds(1.0f);
    EXPECT_EQ(countdown(), "4");
    tapOn("ReviveButton");
    stepFrames(2);
    EXPECT_FALSE(offerShown());
    EXPECT_EQ(lives(), 2);
    EXPECT_FALSE(gm().isMatchOver());
}
}  // namespace
