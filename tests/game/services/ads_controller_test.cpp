// The advertising hub on a scripted SDK: start-up, placements, the turn cadence and the rewarded
// ad's report, on a phone and where no SDK is there.
#include "game/services/ads_controller.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "engine/ui/text.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/scenes/hubs.h"
#include "game/services/app_controller.h"
#include "game/services/full_ad.h"
#include "game/services/full_ad_reward.h"
#include "game/services/rewarded_ads.h"
#include "game/services/square_banner.h"
#include "tests/support/game_fixture.h"

using engine::AdKind;
using quorvel::AD_STATUS;
using quorvel::AdsController;
using quorvel::LocalStorage;

namespace {

class AdsControllerTest : public game_test::GameFixture {
  protected:
    // A run of the app with a scripted SDK; the hubs are made as the first scene makes them.
    void startRun(bool phone, bool sdkAvailable = true, bool draw = false) {
        makeApp({.draw = draw});
        auto scripted = std::make_unique<engine::ScriptedAdService>();
        // The pointer is taken before the move below empties the unique_ptr. The platform then
        // owns the service, so ads_ is only good for the current run and is set again by the next
        // startRun.
        ads_ = scripted.get();
        // Availability, the service and the phone flag are all set before ensureHubs, because the
        // hubs start the SDK and must find the finished set-up.
        ads_->setAvailable(sdkAvailable);
        app().platform().setAds(std::move(scripted));
        app().platform().setPhone(phone);
        quorvel::ensureHubs();
        stepFrames(2);  // the SDK reports ready at its first update
        ASSERT_NE(quorvel::crossScene().adsController(), nullptr);
    }
    AdsController& hub() { return *quorvel::crossScene().adsController(); }
    // Completes only loads that are under way, so a kind nobody requested stays unloaded. The
    // rewarded interstitial isn't in the list; a test that needs it requests and finishes it
    // itself.
    void loadAll() {
        for (AdKind k :
             {AdKind::Banner, AdKind::SquareBanner, AdKind::Interstitial, AdKind::Rewarded})
            if (ads_->isLoading(k)) ads_->finishLoad(k, true);
    }
    // An object that doesn't exist counts as not visible, so a card that was never built and one
    // that is hidden give the same answer.
    bool visible(const std::string& name) {
        engine::Object* o = find(name);
        return o && o->activeInHierarchy();
    }
    // The cadence counter is read from local storage in the cross-scene state, the place where the
    // hub's turn count shows up.
    int counter() { return quorvel::crossScene().localStorage().showAdInGameCounter; }

    engine::ScriptedAdService* ads_ = nullptr;
};

TEST_F(AdsControllerTest, OnAPhoneTheHubStartsTheSdkAndRequestsEveryPlacedKind) {
    startRun(true);
    EXPECT_TRUE(ads_->initializeRequested());
    for (AdKind k : {AdKind::Banner, AdKind::SquareBanner, AdKind::Interstitial, AdKind::Rewarded})
        EXPECT_TRUE(ads_->isLoading(k)) << engine::toString(k);
    EXPECT_EQ(ads_->loadRequests(AdKind::RewardedInterstitial), 0) << "no placement uses it";

    loadAll();
    stepFrames(1);
    EXPECT_TRUE(ads_->isShowing(AdKind::Banner));
    EXPECT_TRUE(visible("AdBanner"));
    EXPECT_FALSE(visible("AdSquareBanner")) << "the square banner waits for the exit popup";
    hub().showExitPopupAds();
    stepFrames(1);
    EXPECT_TRUE(visible("AdSquareBanner"));
    EXPECT_TRUE(visible("AdFullScreen")) << "the exit popup brings an interstitial too";
    hub().hideExitPopupAds();
    stepFrames(1);
    EXPECT_FALSE(visible("AdSquareBanner"));
    EXPECT_TRUE(visible("AdBanner"));
}

TEST_F(AdsControllerTest, WithoutAnSdkInterstitialsAreSkippedAndRewardsSucceedAtOnce) {
    struct Case {
        const char* name;
        bool phone, sdk;
    };
    // Either condition alone is enough to go without ads: the desktop row has an SDK but no phone,
    // the other a phone but no SDK.
    for (const Case c :
         {Case{"desktop", false, true}, Case{"phone without its SDK", true, false}}) {
        SCOPED_TRACE(c.name);
        startRun(c.phone, c.sdk);
        // Twenty human turns are far more than the default limit of 7, so a cadence that was still
        // running would have come due at least twice.
        for (int turn = 0; turn < 20; ++turn) hub().onTurnGiven(true, false);
        // The answer here is true although no interstitial is shown, as the count of show requests
        // below proves. It must not be read as a sign that an ad is on screen.
        EXPECT_TRUE(hub().onMatchStart(5));
        hub().onLeaveMatch();
        stepSeconds(2.0f);
        EXPECT_EQ(ads_->showRequests(AdKind::Interstitial), 0);
        EXPECT_FALSE(visible("AdFullScreen"));
        EXPECT_FALSE(visible("AdBanner"));
        EXPECT_EQ(counter(), 0) << "no cadence without ads";

        EXPECT_TRUE(hub().rewardedAds->CheckLoaded());
        std::vector<AD_STATUS> reports;
        // The report arrives inside this call: it is compared before another frame is stepped. A
        // requester must therefore be ready for its callback before ShowAd returns.
        hub().rewardedAds->ShowAd([&](AD_STATUS s) { reports.push_back(s); });
        EXPECT_EQ(reports, std::vector<AD_STATUS>{AD_STATUS::COMPLETED}) << "at once";
        // Time for a late second report, which would reward the player twice.
        stepSeconds(3.0f);
        EXPECT_EQ(reports.size(), 1u);
        endRun();
    }
}

TEST_F(AdsControllerTest, ARewardedShowingReportsOnceToItsRequester) {
    // The ways a showing can end. The first three end the showing itself; the last reports a
    // failed load while the showing is still pending.
    enum class End { WatchedToTheEnd, ClosedEarly, FailedToShow, LoadFailedWhileWaiting };
    struct Case {
        const char* name;
        End end;
        std::vector<AD_STATUS> expected;
    };
    const Case cases[] = {
        {"watched to the end, then closed", End::WatchedToTheEnd, {AD_STATUS::COMPLETED}},
        {"closed before the end", End::ClosedEarly, {AD_STATUS::CLOSED}},
        {"failed to show", End::FailedToShow, {AD_STATUS::FAILED}},
        {"a failed load while the showing waits", End::LoadFailedWhileWaiting, {AD_STATUS::FAILED}},
    };
    // The rewarded ad and the rewarded interstitial answer by the same rule.
    for (AdKind kind : {AdKind::Rewarded, AdKind::RewardedInterstitial}) {
        for (const Case& c : cases) {
            // This leaves seven runs: four endings for the rewarded ad and three for the rewarded
            // interstitial.
            if (kind == AdKind::RewardedInterstitial && c.end == End::LoadFailedWhileWaiting)
                continue;
            SCOPED_TRACE(std::string(engine::toString(kind)) + ": " + c.name);
            startRun(true);
            loadAll();
            if (kind == AdKind::RewardedInterstitial) {
                // Start-up requests no rewarded interstitial, so loadAll has nothing to finish for
                // it. It has to be requested here before its load can be completed.
                hub().fullAds_Reward->RequestAd();
                ads_->finishLoad(kind, true);
            }
            ASSERT_TRUE(ads_->isLoaded(kind));
            std::vector<AD_STATUS> reports;
            // One callback serves both placements and collects what they report, so a double
            // report would show as a longer list and not just as a wrong last value.
            auto record = [&](AD_STATUS s) { reports.push_back(s); };
            if (kind == AdKind::Rewarded)
                hub().rewardedAds->ShowAd(record);
            else
                hub().fullAds_Reward->ShowAd(record);
            stepFrames(1);
            EXPECT_TRUE(visible("AdFullScreen"));
            // Putting the card on screen is not an outcome yet; the report waits for the showing
            // to end.
            EXPECT_TRUE(reports.empty());
            // Counted while the ad is still up, so that a request made after the close can be told
            // from the earlier ones.
            const int loadsBefore = ads_->loadRequests(kind);
            switch (c.end) {
                case End::WatchedToTheEnd:
                    // The flag tells whether the ad was watched to its end: true leads to
                    // COMPLETED, and false, in the next case, to CLOSED.
                    ads_->finishShow(kind, true);
                    break;
                case End::ClosedEarly:
                    ads_->finishShow(kind, false);
                    break;
                case End::FailedToShow:
                    ads_->failShow(kind);
                    break;
                case End::LoadFailedWhileWaiting:
                    // The ad was already loaded and its card is up. The failure must still reach
                    // the requester, or it would wait for an answer that doesn't come.
                    ads_->finishLoad(kind, false);
                    break;
            }
            // Covers both a delayed request for the next ad and a stray second report, since the
            // whole list is compared afterwards.
            stepSeconds(3.0f);
            EXPECT_EQ(reports, c.expected);
            if (c.end == End::WatchedToTheEnd || c.end == End::ClosedEarly) {
                EXPECT_GT(ads_->loadRequests(kind), loadsBefore) << "the next ad loads";
            }
            endRun();
        }
    }
}

TEST_F(AdsControllerTest, NoRewardedAdReadyLeavesTheRequesterWithoutAReportAndLoadsLater) {
    startRun(true);
    // The start-up request is made to fail, so the placement is left with no ad and no load under
    // way when the player asks for one.
    ads_->finishLoad(AdKind::Rewarded, false);
    EXPECT_FALSE(hub().rewardedAds->CheckLoaded());
    std::vector<AD_STATUS> reports;
    // The first check comes at 1.5 s, before the 2 s delay has passed, and the second at 2.5 s,
    // after it. Exactly one request must have been added by then, so the failed load and the
    // failed ShowAd don't lead to two.
    const int loadsBefore = ads_->loadRequests(AdKind::Rewarded);
    hub().rewardedAds->ShowAd([&](AD_STATUS s) { reports.push_back(s); });
    stepSeconds(1.5f);
    EXPECT_EQ(ads_->loadRequests(AdKind::Rewarded), loadsBefore) << "the load waits 2 s";
    stepSeconds(1.0f);
    EXPECT_EQ(ads_->loadRequests(AdKind::Rewarded), loadsBefore + 1);
    ads_->finishLoad(AdKind::Rewarded, true);
    // The earlier ShowAd isn't remembered: when the ad becomes ready, it neither opens by itself
    // nor reports to the old callback.
    stepSeconds(1.0f);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(ads_->showRequests(AdKind::Rewarded), 0);
}

TEST_F(AdsControllerTest, TheHubsFreeTheirPlacesInTheCrossSceneStateAtTheEndOfARun) {
    startRun(true);
    ASSERT_NE(quorvel::crossScene().appController(), nullptr);
    // The cross-scene state outlives the app, as the reads below show. If the hubs left their
    // pointers in it, the next run would find pointers to destroyed objects.
    closeApp();
    EXPECT_EQ(quorvel::crossScene().adsController(), nullptr);
    EXPECT_EQ(quorvel::crossScene().appController(), nullptr);
}

TEST_F(AdsControllerTest, AReportForABoardThatIsGoneIsDropped) {
    startRun(true);
    loadAll();
    // Stands in for the object that asks for the reward. Passing it to ShowAd ties the callback to
    // its lifetime.
    engine::Object& board = app().runtime().createObject("Requester");
    int reports = 0;
    hub().rewardedAds->ShowAd([&](AD_STATUS) { ++reports; }, &board);
    app().runtime().destroy(board);
    stepFrames(1);
    // Watched to the end, this showing would normally report COMPLETED. With its requester
    // destroyed, the callback must not run, since what it refers to may be gone.
    ads_->finishShow(AdKind::Rewarded, true);
    stepFrames(1);
    EXPECT_EQ(reports, 0);
}

TEST_F(AdsControllerTest, TheTurnCadenceCountsHumanTurnsOnlyAndRetriesAnUnreadyAd) {
    startRun(true);
    // Human and computer turns alternate, as in a match against the computer.
    int humanTurns = 0;
    // A round gives the computer its turn first and then the human. The first argument of
    // onTurnGiven marks the human turn, and only that one moves the counter.
    auto turns = [&](int human) {
        for (int i = 0; i < human; ++i) {
            hub().onTurnGiven(false, false);
            hub().onTurnGiven(true, false);
            ++humanTurns;
        }
    };
    ads_->finishLoad(AdKind::Interstitial, true);
    // With the limit at 7, seven human turns bring the counter to 7 without an ad. The eighth
    // finds the limit reached, shows the ad and puts the counter back to 0.
    turns(7);
    EXPECT_EQ(counter(), 7);
    EXPECT_EQ(ads_->showRequests(AdKind::Interstitial), 0);
    turns(1);  // the eighth human turn
    EXPECT_TRUE(ads_->isShowing(AdKind::Interstitial));
    EXPECT_EQ(counter(), 0);
    ads_->finishShow(AdKind::Interstitial, false);
    stepFrames(1);
    EXPECT_TRUE(ads_->isLoading(AdKind::Interstitial)) << "the next one loads after the close";

    // Not ready at its turn: the counter stays, and every later human turn tries again.
    turns(8);
    // Seven of these turns raised the counter to 7; the eighth was due but the ad was still
    // loading. The counter stays at 7 instead of going to 8 or 0, which keeps the next turn due as
    // well.
    EXPECT_FALSE(ads_->isShowing(AdKind::Interstitial));
    EXPECT_EQ(counter(), 7);
    turns(1);
    EXPECT_EQ(counter(), 7);
    ads_->finishLoad(AdKind::Interstitial, true);
    // The first turn after the load completes, the tenth since the last ad (8 + 1 + 1), gets the
    // overdue ad.
    turns(1);
    EXPECT_TRUE(ads_->isShowing(AdKind::Interstitial));
    EXPECT_EQ(counter(), 0);
}

TEST_F(AdsControllerTest, ARemoteCadenceOfThreeShowsAnAdEveryFourthHumanTurn) {
    // Written before the run starts, because the hub fetches the remote values at start-up. The
    // temporary stream closes at the end of the statement, so the file is complete by then.
    std::ofstream(dataDir() / "remote_config.json") << R"({"cf3": "3"})";
    startRun(true);
    stepSeconds(1.5f);  // the remote values have arrived
    // Later requests then complete without help from the test. The one already open from start-up
    // is finished by hand in the next line.
    ads_->setAutoLoad(true);
    ads_->finishLoad(AdKind::Interstitial, true);
    std::vector<int> adTurns;
    for (int turn = 1; turn <= 12; ++turn) {
        hub().onTurnGiven(true, false);
        // With a limit of 3, turns 1 to 3 raise the counter to 3 and turn 4 shows the ad and
        // resets it. The same four-turn cycle ends at 8 and 12.
        if (ads_->isShowing(AdKind::Interstitial)) {
            adTurns.push_back(turn);
            ads_->finishShow(AdKind::Interstitial, false);
        }
        stepFrames(2);  // closed, and the next one loaded
    }
    EXPECT_EQ(adTurns, (std::vector<int>{4, 8, 12}));
}

TEST_F(AdsControllerTest, AnInterstitialOfAnyPlacementRestartsTheCadence) {
    startRun(true);
    ads_->finishLoad(AdKind::Interstitial, true);
    // Five turns stay below the limit of 7, so the interstitial that follows can only come from
    // leaving the match.
    for (int i = 0; i < 5; ++i) hub().onTurnGiven(true, false);
    EXPECT_EQ(counter(), 5);
    hub().onLeaveMatch();
    EXPECT_TRUE(ads_->isShowing(AdKind::Interstitial));
    EXPECT_EQ(counter(), 0);
}

TEST_F(AdsControllerTest, OnlineMatchesUseTheirOwnLimit) {
    startRun(true);
    // The two limits differ so that a mix-up shows: with 7 in use, the third online turn would
    // bring no ad.
    quorvel::crossScene().appController()->ad_Turns = 7;
    quorvel::crossScene().appController()->ad_Turns_Online = 2;
    ads_->finishLoad(AdKind::Interstitial, true);
    for (int i = 0; i < 2; ++i) hub().onTurnGiven(true, true);
    EXPECT_FALSE(ads_->isShowing(AdKind::Interstitial));
    hub().onTurnGiven(true, true);
    EXPECT_TRUE(ads_->isShowing(AdKind::Interstitial)) << "the third online turn";
    EXPECT_EQ(hub().turnLimit(false), 7);
}

TEST_F(AdsControllerTest, TheFourthMatchIsTheFirstWithAStartInterstitial) {
    struct Case {
        std::string adStart;
        std::vector<bool> askedPerMatch;  // matches 1 to 5 of a fresh install
    };
    for (const Case& c : {Case{"1", {false, false, false, true, true}},
                          Case{"0", {false, false, false, false, false}}}) {
        SCOPED_TRACE("ad_Start " + c.adStart);
        startRun(true);
        quorvel::crossScene().appController()->ad_Start = c.adStart;
        // The argument is the number of matches played before this one, so 3 means the fourth
        // match, the first to answer true. The interstitial is left loading here, so the answer
        // doesn't depend on an ad being ready.
        for (int before = 0; before < 5; ++before)
            EXPECT_EQ(hub().onMatchStart(before), c.askedPerMatch[static_cast<std::size_t>(before)])
                << "match " << before + 1;
        endRun();
    }
}

TEST_F(AdsControllerTest, TheMatchEndAdFollowsAdEnd) {
    startRun(true);
    // The ad is ready before both halves, so only the value of ad_End can make the difference. The
    // refused request also leaves it unused for the second half.
    ads_->finishLoad(AdKind::Interstitial, true);
    quorvel::crossScene().appController()->ad_End = "0";
    EXPECT_FALSE(hub().onMatchEnd());
    EXPECT_FALSE(ads_->isShowing(AdKind::Interstitial));
    quorvel::crossScene().appController()->ad_End = "1";
    EXPECT_TRUE(hub().onMatchEnd());
    EXPECT_TRUE(ads_->isShowing(AdKind::Interstitial));
}

// The simulated SDK of `--platform android`: the cards, their close button after 2 s, and what
// closing early means for a rewarded ad. QUORVEL_SHOTS_DIR keeps a picture of each card.
TEST_F(AdsControllerTest, SimulatedCardsShowTheirCloseButtonAfterTwoSeconds) {
    // Null when the variable isn't set; the test then runs without drawing and takes no pictures,
    // but makes the same checks on the cards.
    const char* shots = std::getenv("QUORVEL_SHOTS_DIR");
    struct Case {
        const char* name;
        AdKind kind;
        bool closeEarly;
        std::vector<AD_STATUS> expected;
    };
    const Case cases[] = {
        {"interstitial", AdKind::Interstitial, true, {}},
        {"rewarded_closed_early", AdKind::Rewarded, true, {AD_STATUS::CLOSED}},
        {"rewarded_watched", AdKind::Rewarded, false, {AD_STATUS::COMPLETED}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The app is set up here and not through startRun, which would install the scripted
        // service. The simulated one runs on game time, so this test only steps the clock.
        makeApp({.draw = shots != nullptr});
        app().platform().setPhone(true);
        app().platform().setAds(std::make_unique<engine::SimulatedAdService>(true));
        quorvel::ensureHubs();
        stepSeconds(2.0f);  // started and loaded
        std::vector<AD_STATUS> reports;
        if (c.kind == AdKind::Interstitial)
            quorvel::crossScene().adsController()->onLeaveMatch();
        else
            quorvel::crossScene().adsController()->rewardedAds->ShowAd(
                [&](AD_STATUS s) { reports.push_back(s); });
        stepSeconds(1.0f);
        EXPECT_TRUE(visible("AdFullScreen"));
        EXPECT_TRUE(textVisible("Advertisement"));
        EXPECT_FALSE(visible("AdCloseButton"));
        // About 1 s of the 2 s is left here. A frame more or less decides whether the rounded text
        // says 1 or 2, so both are accepted.
        EXPECT_TRUE(textVisible("Close in 1") || textVisible("Close in 2")) << "the countdown";
        if (shots) app().screenshot(std::string(shots) + "/" + c.name + "_before_close.png");
        // Brings the card to about 2.2 s, just past the moment when the close button appears.
        stepSeconds(1.2f);
        ASSERT_TRUE(visible("AdCloseButton"));
        if (shots) app().screenshot(std::string(shots) + "/" + c.name + ".png");
        // Without the tap the card must finish by itself: it has been up for about 3.7 s (1.0 +
        // 1.2 + 1.5) when the next check expects it gone.
        if (c.closeEarly) tap(*find("AdCloseButton"));
        stepSeconds(1.5f);
        EXPECT_FALSE(visible("AdFullScreen"));
        // The interstitial was given no callback, so its list stays empty.
        EXPECT_EQ(reports, c.expected);
        if (shots && c.kind == AdKind::Interstitial) {
            quorvel::crossScene().adsController()->squareBanner->ShowAd();
            stepSeconds(0.2f);
            EXPECT_TRUE(visible("AdSquareBanner"));
            app().screenshot(std::string(shots) + "/square_banner.png");
        }
        endRun();
    }
}

}  // namespace
