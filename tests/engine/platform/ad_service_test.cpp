/*
 * Drives two ad services through load, show and close and compares the events they report, in
 * order, with expected lines of text. The simulated service runs on the time passed to update(),
 * so the tests advance it in frames of 1/60 s and check just before and just after a delay ends.
 * The scripted one finishes or fails a load or a show when the test tells it to, and reports that
 * at once, while an ad's opening waits for the next update(). Full-screen ads are used up by being
 * shown, whereas banners stay loaded and can be hidden.
 */
#include "engine/platform/ad_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// The callback captures `this`, so a log must stay where it was built and not be copied or moved.
// Declared after the service, it is also destroyed before it.
struct EventLog {
    std::vector<std::string> events;
    Subscription sub;
    explicit EventLog(AdService& ads) {
        sub = ads.onEvent([this](AdKind k, AdEvent e) {
            events.push_back(std::string(toString(k)) + " " + std::string(toString(e)));
        });
    }
    // Hands over the lines and empties the log in one go, so each check covers only what happened
    // since the previous one.
    std::vector<std::string> take() { return std::exchange(events, {}); }
};

// Sixty frames make about one second. Adding up 1/60 in floats is not exact, so the tests stay a
// frame or more away from each deadline.
void frames(AdService& ads, int n) {
    for (int i = 0; i < n; ++i) ads.update(kFrame);
}
using Lines = std::vector<std::string>;
}  // namespace

TEST(SimulatedAdService, SwitchedOffNothingLoadsShowsOrReports) {
    SimulatedAdService ads(false);
    EventLog log(ads);
    bool initialized = false;
    ads.initialize([&] { initialized = true; });
    for (int k = 0; k < kAdKindCount; ++k) {
        ads.load(AdKind(k));
        EXPECT_FALSE(ads.show(AdKind(k)));
    }
    // Ten seconds, far longer than any delay used in these tests, so a late event would show up.
    frames(ads, 600);
    EXPECT_FALSE(ads.isAvailable());
    EXPECT_FALSE(initialized);
    for (int k = 0; k < kAdKindCount; ++k) {
        EXPECT_FALSE(ads.isLoaded(AdKind(k)));
        EXPECT_FALSE(ads.isShowing(AdKind(k)));
    }
    EXPECT_TRUE(log.events.empty());
}

TEST(SimulatedAdService, FullScreenAdsLoadAfterADelayShowAndCloseByThemselves) {
    // Loading takes 1 s and a full-screen ad stays up for 3 s.
    SimulatedAdService ads(true, 1.0f, 3.0f);
    EventLog log(ads);
    bool initialized = false;
    ads.initialize([&] { initialized = true; });
    EXPECT_FALSE(initialized);  // never inside the call
    frames(ads, 31);
    EXPECT_TRUE(initialized);

    ads.load(AdKind::Interstitial);
    ads.load(AdKind::Rewarded);
    EXPECT_FALSE(ads.show(AdKind::Interstitial));  // not loaded yet
    // 59 frames fall just short of the 1 s load; the two after them carry it past.
    frames(ads, 59);
    EXPECT_FALSE(ads.isLoaded(AdKind::Interstitial));
    frames(ads, 2);
    EXPECT_TRUE(ads.isLoaded(AdKind::Interstitial));
    EXPECT_EQ(log.take(), (Lines{"interstitial loaded", "rewarded loaded"}));

    EXPECT_TRUE(ads.show(AdKind::Rewarded));
    EXPECT_FALSE(ads.isLoaded(AdKind::Rewarded));  // used up
    EXPECT_TRUE(ads.isShowing(AdKind::Rewarded));
    // The ad counts as showing from the call on, but its opened event comes only with the next
    // update().
    EXPECT_TRUE(log.events.empty());
    frames(ads, 1);
    EXPECT_EQ(log.take(), Lines{"rewarded opened"});
    // 176 frames since show() are about 2.93 s, still under 3 s; ten more make 3.1 s and end the
    // ad. The reward is reported before the close.
    frames(ads, 175);
    EXPECT_TRUE(ads.isShowing(AdKind::Rewarded));
    frames(ads, 10);
    EXPECT_FALSE(ads.isShowing(AdKind::Rewarded));
    EXPECT_EQ(log.take(), (Lines{"rewarded rewarded", "rewarded closed"}));

    // Still loaded from before, since showing the rewarded ad used up only that kind.
    EXPECT_TRUE(ads.show(AdKind::Interstitial));
    frames(ads, 200);
    EXPECT_EQ(log.take(), (Lines{"interstitial opened", "interstitial closed"}));  // no reward
}

TEST(SimulatedAdService, AListenerMayLoadAgainWhenAnAdCloses) {
    SimulatedAdService ads(true, 0.5f, 1.0f);
    int loaded = 0;
    auto sub = ads.onEvent([&](AdKind k, AdEvent e) {
        if (e == AdEvent::Loaded) ++loaded;
        // Calls load() from inside the event callback, so the service must cope with its state
        // changing while it reports.
        if (e == AdEvent::Closed) ads.load(k);
    });
    ads.load(AdKind::Interstitial);
    frames(ads, 40);
    ASSERT_TRUE(ads.show(AdKind::Interstitial));
    // About 1.67 s, enough for the 1 s show and the 0.5 s reload that follows it.
    frames(ads, 100);
    EXPECT_EQ(loaded, 2);
    EXPECT_TRUE(ads.isLoaded(AdKind::Interstitial));
}

TEST(SimulatedAdService, BannerAskedToShowBeforeItLoadedAppearsWhenItLoadsAndHides) {
    SimulatedAdService ads(true, 1.0f, 3.0f);
    ads.load(AdKind::Banner);
    ads.load(AdKind::SquareBanner);
    // Unlike a full-screen ad, a banner accepts show() before it has loaded and keeps the wish
    // until then.
    EXPECT_TRUE(ads.show(AdKind::Banner));
    EXPECT_FALSE(ads.isShowing(AdKind::Banner));
    frames(ads, 61);
    EXPECT_TRUE(ads.isShowing(AdKind::Banner));
    EXPECT_FALSE(ads.isShowing(AdKind::SquareBanner));  // loaded, never asked to show
    ads.show(AdKind::SquareBanner);
    EXPECT_TRUE(ads.isShowing(AdKind::SquareBanner));
    frames(ads, 600);  // banners do not close by themselves
    EXPECT_TRUE(ads.isShowing(AdKind::Banner));
    ads.hide(AdKind::SquareBanner);
    EXPECT_FALSE(ads.isShowing(AdKind::SquareBanner));
    EXPECT_TRUE(ads.isLoaded(AdKind::SquareBanner));
}

TEST(ScriptedAdService, TheTestDecidesEveryOutcome) {
    ScriptedAdService ads;
    EventLog log(ads);
    ads.load(AdKind::Rewarded);
    ads.load(AdKind::Rewarded);  // already loading
    EXPECT_EQ(ads.loadRequests(AdKind::Rewarded), 2);
    EXPECT_TRUE(ads.isLoading(AdKind::Rewarded));
    EXPECT_FALSE(ads.show(AdKind::Rewarded));
    ads.finishLoad(AdKind::Rewarded, false);
    // Two load() calls count as two requests but share one load, so a single failure is reported.
    EXPECT_EQ(log.take(), Lines{"rewarded failed to load"});

    ads.load(AdKind::Rewarded);
    ads.finishLoad(AdKind::Rewarded, true);
    ASSERT_TRUE(ads.show(AdKind::Rewarded));
    EXPECT_EQ(log.take(), Lines{"rewarded loaded"});
    ads.update(kFrame);
    EXPECT_EQ(log.take(), Lines{"rewarded opened"});
    ads.finishShow(AdKind::Rewarded, true);
    ads.finishShow(AdKind::Rewarded, true);  // over already: nothing more
    EXPECT_EQ(log.take(), (Lines{"rewarded rewarded", "rewarded closed"}));

    // From here a load finishes by itself, though at the next update() and not inside load().
    ads.setAutoLoad(true);
    ads.load(AdKind::Interstitial);
    EXPECT_FALSE(ads.isLoaded(AdKind::Interstitial));
    ads.update(kFrame);
    EXPECT_TRUE(ads.isLoaded(AdKind::Interstitial));
    ads.show(AdKind::Interstitial);
    ads.update(kFrame);
    ads.failShow(AdKind::Interstitial);
    // A failed show ends the ad without a closed event.
    EXPECT_EQ(log.take(),
              (Lines{"interstitial loaded", "interstitial opened", "interstitial failed to show"}));
    EXPECT_EQ(ads.showRequests(AdKind::Interstitial), 1);

    // Being unavailable overrides the automatic loading, which is still on.
    ads.setAvailable(false);
    ads.load(AdKind::Interstitial);
    ads.update(kFrame);
    EXPECT_FALSE(ads.isLoaded(AdKind::Interstitial));
    EXPECT_FALSE(ads.show(AdKind::Interstitial));
    EXPECT_TRUE(log.events.empty());
}

TEST(SimulatedAdService, AFullScreenAdClosedByTheViewerEndsWithoutItsReward) {
    SimulatedAdService ads(true, 0.5f, 3.0f);
    EventLog log(ads);
    ads.load(AdKind::Rewarded);
    frames(ads, 40);
    ASSERT_TRUE(ads.show(AdKind::Rewarded));
    frames(ads, 120);
    // Drops the loaded and opened lines. Two of the three seconds have passed, so the reward is
    // not yet due.
    log.take();
    ads.close(AdKind::Rewarded);
    EXPECT_FALSE(ads.isShowing(AdKind::Rewarded));
    EXPECT_TRUE(log.events.empty()) << "never inside the call";
    frames(ads, 1);
    EXPECT_EQ(log.take(), Lines{"rewarded closed"});
    // Runs well past the ad's natural end, to show that closing also cancelled the pending reward
    // and a second close.
    frames(ads, 300);
    EXPECT_TRUE(log.events.empty());
    ads.close(AdKind::Banner);        // banners are hidden, not closed
    ads.close(AdKind::Interstitial);  // not showing
    frames(ads, 2);
    EXPECT_TRUE(log.events.empty());
}
