// The daily reward cards as a player uses them: the rewards button, the collect buttons, the
// coins in the top bar and the store, and the two bonus clocks on a wall clock the test moves.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/automation_driver.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/platform/test_platform.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/player/constants.h"
#include "game/rewards/claim_ticks.h"
#include "game/rewards/timer_master_controller.h"
#include "game/ui/game_info_banner.h"
#include "tests/game/menus/menus_test_support.h"
#include "tests/support/stored_coins.h"

namespace {

using namespace std::chrono_literals;
using quorvel::TIME_TYPE;
using quorvel::TimerMasterController;
namespace claim_ticks = quorvel::claim_ticks;

// In seconds, the unit `advanceClock` takes.
constexpr double kHour = 3600.0;

class Rewards : public menus_test::MenusFixture {
  protected:
    // The home screen on a wall clock that moves only when the test moves it.
    void openHomeFrozen(const std::function<void()>& beforeLaunch = {}) {
        openHome({}, [&] {
            app().runtime().clock().freeze(true);
            if (beforeLaunch) beforeLaunch();
        });
    }
    void openRewards() {
        tapOn("RewardsButton");
        stepSeconds(0.6f);
        ASSERT_TRUE(shown("RewardsPopup"));
    }
    void closeRewards() {
        tapOn("CloseRewardsButton");
        stepSeconds(0.6f);
        ASSERT_FALSE(shown("RewardsPopup"));
    }
    void reopenRewards() {
        closeRewards();
        openRewards();
    }
    std::string card(int n) { return "RewardsPopup/Bg/RewardCard" + std::to_string(n); }
    engine::Button* collect(int n) {
        engine::Object* o = find(card(n) + "/CollectButton");
        return o ? o->getComponent<engine::Button>() : nullptr;
    }
    bool open(int n) { return shown(card(n) + "/CollectButton"); }
    bool clickable(int n) { return open(n) && collect(n)->interactable; }
    bool collectedShown(int n) { return shown(card(n) + "/Collected"); }
    std::string collectedText(int n) {
        return find(card(n) + "/Collected/Text")->getComponent<engine::Text>()->text;
    }
    std::string dailyLine() {
        return find("RewardsPopup/Bg/DailyTimerText")->getComponent<engine::Text>()->text;
    }
    void tapCollect(int n) { tapOn(card(n) + "/CollectButton"); }
    double storedCoins() {
        return game_test::storedCoinsIn(prefs(), quorvel::Constants::DEFAULT_COINS);
    }
    std::string topBarCoins() { return hub().global_Topbar.txt_CoinValue->text; }
    std::string claimed(int n) {
        return prefs().getString("REWARD_ITEM" + std::to_string(n) + "_CLAIMED", "0");
    }
    void advanceClock(double seconds) { app().runtime().clock().advance(seconds); }
    // The next launch of the app on the same data folder, its wall clock reading what this run's
    // read last (a phone's clock does not move because the game was closed).
    void relaunchWithSameClock() {
        const auto now = app().runtime().clock().now();
        closeApp();
        quorvel::CrossScene::reset();
        makeApp();
        app().runtime().clock().freeze(true);
        app().runtime().clock().set(now);
        // The clock keeps its offset as a double: never let the new reading fall a nanosecond
        // short of the old one, which would be a move back.
        while (app().runtime().clock().now() < now) app().runtime().clock().advance(1e-9);
        quorvel::launchApp();
        stepFrames(2);
        if (shown("GuestButton")) tapOn("GuestButton");
        ASSERT_TRUE(stepUntil([&] { return scene() == "Home2" && shown("HomePanel"); }, 8.0f));
    }
    // Every card collected, one after the other: 500 + 1000 + 2000 + 5000 + 10000 coins.
    void collectAllFive() {
        openRewards();
        for (int n = 1; n <= 5; ++n) tapCollect(n);
        ASSERT_EQ(storedCoins(), 20500.0f);
    }
    // The hh:mm:ss of a count-down line, in seconds.
    static long long secondsOf(const std::string& hms) {
        const std::string t = hms.substr(hms.size() - 8);
        return std::stoll(t.substr(0, 2)) * 3600 + std::stoll(t.substr(3, 2)) * 60 +
               std::stoll(t.substr(6, 2));
    }
    std::string bannerLine() {
        auto* b = hub().alertBanner;
        return b && b->isBannerShown ? b->msgText->text : std::string{};
    }
};

// A tick is 100 ns. The start of 2000 is 630,822,816,000,000,000 ticks after year one, and setting
// the top bit for a local time takes 2^63 from that, which gives the negative number expected
// here.
TEST(ClaimTicks, AClaimIsStoredAsNegativeLocalTicksSinceYearOne) {
    using claim_ticks::TimePoint;
    const TimePoint y2000 = TimePoint(std::chrono::seconds(946'684'800));  // 2000-01-01 00:00 UTC
    EXPECT_EQ(claim_ticks::encode(y2000), -8'592'549'220'854'775'808LL);
    // Besides the round date, the round trip covers a moment with a fraction of a second
    // (1,234,567 µs is 1.234567 s) and one before 1970, where the count since the epoch is
    // negative.
    for (TimePoint t : {y2000, TimePoint(std::chrono::seconds(1'798'000'000)) + 1234567us,
                        TimePoint(std::chrono::seconds(-86'400 * 365))}) {
        const std::int64_t stored = claim_ticks::encode(t);
        EXPECT_LT(stored, 0);
        ASSERT_TRUE(claim_ticks::decode(stored).has_value());
        // Compared in whole microseconds, because a tick of 100 ns cannot hold all the digits of a
        // clock that counts in nanoseconds.
        EXPECT_EQ(*claim_ticks::decode(stored),
                  std::chrono::time_point_cast<std::chrono::microseconds>(t));
    }
}

// Two separate answers are checked: `damaged` tells whether the text is a number at all, and
// `decode` whether that number holds a date. Zero and empty text mean no claim and are not damage,
// while a trailing space or a number too big for 64 bits is.
TEST(ClaimTicks, TextThatIsNoClaimReadsAsNever) {
    struct Case {
        const char* text;
        bool damaged;
        bool hasDate;
    } cases[] = {{"0", false, false},
                 {"", false, false},
                 {"-8592549220854775808", false, true},
                 {"630822816000000000", false, true},    // plain ticks, no kind bits
                 {"4611686018427387904", false, false},  // a kind we never write
                 {"-1", false, false},                   // both kind bits set
                 {"abc", true, false},
                 {"123 ", true, false},
                 {"99999999999999999999", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bool damaged = false;
        const std::int64_t v = claim_ticks::parse(c.text, &damaged);
        EXPECT_EQ(damaged, c.damaged);
        EXPECT_EQ(claim_ticks::decode(v).has_value(), c.hasDate);
    }
}

// Ticks reach from year one to 9999, further than a clock counting 64-bit nanoseconds can. Such
// moments must land on the nearest end of the clock, not wrap round to the other side of now.
TEST(ClaimTicks, MomentsPastTheClocksYearsReadAsItsEndsAndTheirSecondsDoNotOverflow) {
    using claim_ticks::TimePoint;
    using std::chrono::seconds;
    const TimePoint now = TimePoint(seconds(1'798'000'000));
    struct Case {
        const char* text;
        TimePoint moment;
    } cases[] = {{"-6067993060854775809", TimePoint::max()},  // 9999-12-31, local
                 {"3155378975999999999", TimePoint::max()},   // the same, plain ticks
                 {"-9223372036854775808", TimePoint::min()},  // 0001-01-01, local
                 {"1", TimePoint::min()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto moment = claim_ticks::decode(claim_ticks::parse(c.text));
        ASSERT_TRUE(moment.has_value());
        EXPECT_EQ(*moment, c.moment);
        const seconds span = claim_ticks::secondsSince(now, *moment);
        EXPECT_EQ(span < seconds(0), c.moment == TimePoint::max()) << "the claim lies ahead of now";
        // Rounding down a span and its opposite gives a sum of -1 unless the span is a whole
        // number of seconds: 2.5 s gives 2 and -3.
        EXPECT_EQ(claim_ticks::secondsSince(*moment, now) + span, seconds(-1))
            << "rounded down both ways: the clock's ends are not whole seconds";
    }
    // Rounded down on both sides of zero, to the second.
    const TimePoint half = now + std::chrono::milliseconds(500);
    EXPECT_EQ(claim_ticks::secondsSince(half, now), seconds(0));
    EXPECT_EQ(claim_ticks::secondsSince(now, half), seconds(-1));
    // The widest span there is. In nanoseconds it would not fit in 64 bits, so plain subtraction
    // would overflow. Each end lies about 9,223,372,036.85 s from the epoch; the two fractions
    // together make the extra second, giving 18,446,744,073.
    EXPECT_EQ(claim_ticks::secondsSince(TimePoint::max(), TimePoint::min()).count(),
              std::chrono::duration_cast<seconds>(TimePoint::duration::max()).count() * 2 + 1);
}

// The span is the time since the claim, and the text shows the period less that span. Past the end
// each part carries its own sign: 3725 s over is -1 h, -2 min and -5 s, hence "-01:-02:-05". A
// claim one hour ahead of now has a span of -3600 s and shows four hours.
TEST(TimerMasterController, CountDownTextIsHoursMinutesSecondsLeftUnclamped) {
    struct Case {
        std::chrono::seconds span;
        TIME_TYPE type;
        const char* text;
    } cases[] = {
        {0s, TIME_TYPE::HOURLY, "03:00:00"},
        {1s, TIME_TYPE::HOURLY, "02:59:59"},
        {std::chrono::seconds(3 * 3600 - (2 * 3600 + 5 * 60 + 9)), TIME_TYPE::HOURLY, "02:05:09"},
        {0s, TIME_TYPE::DAILY, "24:00:00"},
        {std::chrono::seconds(24 * 3600 - 1), TIME_TYPE::DAILY, "00:00:01"},
        {std::chrono::seconds(3 * 3600 + 5), TIME_TYPE::HOURLY, "00:00:-05"},
        {std::chrono::seconds(3 * 3600 + 3725), TIME_TYPE::HOURLY, "-01:-02:-05"},
        {-3600s, TIME_TYPE::HOURLY, "04:00:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TimerMasterController::DisplayTime(c.span, c.type), c.text);
    }
}

TEST_F(Rewards, OnAFreshInstallAllFiveAreOpenAndOnlyCardsOneAndTwoTakeATap) {
    openHomeFrozen();
    openRewards();
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(open(n));
        EXPECT_FALSE(collectedShown(n));
        EXPECT_EQ(clickable(n), n <= 2);
    }
    EXPECT_TRUE(textVisible("500"));
    EXPECT_TRUE(textVisible("10,000"));
    EXPECT_EQ(dailyLine(), "");
    // A tap on a card that is not clickable pays nothing.
    tap(*find(card(4) + "/CollectButton"));
    stepFrames(2);
    EXPECT_EQ(storedCoins(), 2000.0f);
    EXPECT_EQ(claimed(4), "0");
}

TEST_F(Rewards, TheFreeCardPaysOnceAndReopensExactlyThreeHoursLater) {
    openHomeFrozen();
    openRewards();
    tapCollect(1);
    EXPECT_EQ(storedCoins(), 2500.0f);
    EXPECT_EQ(claimed(1), "1");
    const std::string stamp = prefs().getString("HOURLY_BONUS_TIME", "0");
    EXPECT_EQ(stamp.front(), '-') << "a local claim time is a negative number";
    stepSeconds(1.0f);
    EXPECT_EQ(topBarCoins(), "2,500");
    EXPECT_FALSE(open(1));
    EXPECT_TRUE(collectedShown(1));
    EXPECT_EQ(collectedText(1), "03:00:00");
    advanceClock(1);
    stepFrames(1);
    EXPECT_EQ(collectedText(1), "02:59:59");

    advanceClock(3 * kHour - 2);  // one second before the end of the period
    reopenRewards();
    EXPECT_EQ(collectedText(1), "00:00:01");
    EXPECT_FALSE(open(1)) << "still inside its 3 hours";
    advanceClock(1);
    reopenRewards();
    EXPECT_TRUE(clickable(1)) << "exactly 3 hours after the collection it reopens";
    EXPECT_EQ(claimed(1), "0");

    // Within one run of the app a second free collection waits out the 250 s guard.
    tapCollect(1);
    EXPECT_EQ(bannerLine(), "Invalid Request Denied!");
    EXPECT_EQ(storedCoins(), 2500.0f);
    EXPECT_EQ(claimed(1), "0");
    stepSeconds(250.0f);
    tapCollect(1);
    EXPECT_EQ(storedCoins(), 3000.0f);
    EXPECT_EQ(claimed(1), "1");
}

// The balance shows what each step pays: 2000 at the start, 3000 after card 2, 5000 after card 3
// and 20000 after cards 4 and 5 together.
TEST_F(Rewards, AdCardsPayOneAfterTheOtherAndReopenTogetherADayAfterTheFirst) {
    openHomeFrozen();
    openRewards();
    tapCollect(2);  // no ad SDK on the desktop: the reward needs none
    EXPECT_EQ(storedCoins(), 3000.0f);
    EXPECT_TRUE(collectedShown(2));
    EXPECT_TRUE(clickable(3)) << "card 3 takes a tap at once";
    EXPECT_FALSE(clickable(4));
    // Kept to show that collecting card 3 an hour later does not move the start of the period.
    const std::string periodStart = prefs().getString("DAILY_BONUS_TIME", "0");
    stepFrames(1);
    EXPECT_EQ(dailyLine(), "Resets in 24:00:00");

    advanceClock(kHour);
    reopenRewards();
    tapCollect(3);
    EXPECT_EQ(storedCoins(), 5000.0f);
    EXPECT_EQ(prefs().getString("DAILY_BONUS_TIME", "0"), periodStart)
        << "the daily period is counted from card 2";
    stepFrames(1);
    EXPECT_EQ(dailyLine(), "Resets in 23:00:00");
    tapCollect(4);
    tapCollect(5);
    EXPECT_EQ(storedCoins(), 20000.0f);
    for (int n = 2; n <= 5; ++n) EXPECT_FALSE(clickable(n)) << n;

    // An hour went by before card 3, so this stops one second short of the full 24 hours.
    advanceClock(23 * kHour - 1);
    reopenRewards();
    for (int n = 2; n <= 5; ++n) EXPECT_TRUE(collectedShown(n)) << n;
    EXPECT_EQ(dailyLine(), "Resets in 00:00:01");
    advanceClock(1);
    reopenRewards();
    for (int n = 2; n <= 5; ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(open(n));
        EXPECT_EQ(claimed(n), "0");
        // All four are open again, but the order starts over: only card 2 takes a tap until it is
        // collected.
        EXPECT_EQ(clickable(n), n == 2);
    }
}

TEST_F(Rewards, MovingTheClockBackNeverPaysACardTwiceWithinItsPeriod) {
    openHomeFrozen();
    openRewards();
    tapCollect(1);
    tapCollect(2);
    struct Step {
        double move;  // hours
        const char* countDown;
    } steps[] = {{-1, "03:00:00"},   // claimed "in the future": the period starts again
                 {-10, "03:00:00"},  // further back: again from there, never longer
                 {2, "01:00:00"}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.move);
        advanceClock(st.move * kHour);
        reopenRewards();
        EXPECT_TRUE(collectedShown(1));
        EXPECT_TRUE(collectedShown(2));
        EXPECT_EQ(collectedText(1), st.countDown);
    }
    EXPECT_EQ(storedCoins(), 3500.0f) << "nothing was paid twice";
    // Far forward: everything reopens, and the cards pay again.
    advanceClock(400 * 24 * kHour);
    reopenRewards();
    EXPECT_TRUE(clickable(1));
    EXPECT_TRUE(clickable(2));
}

TEST_F(Rewards, AClaimTimeFarOutsideTheClocksYearsReadsAsFarAheadOrFarBehind) {
    openHomeFrozen();
    openRewards();
    tapCollect(1);
    closeRewards();
    // Claimed in the year 9999: far ahead, so the period starts again from now.
    prefs().setString("HOURLY_BONUS_TIME", "-6067993060854775809");
    // The stored time is changed while the popup is closed, so that opening it has to work from
    // the new value.
    openRewards();
    EXPECT_FALSE(clickable(1));
    EXPECT_EQ(collectedText(1), "03:00:00");
    closeRewards();
    // Claimed in the year one: the period is long over.
    prefs().setString("HOURLY_BONUS_TIME", "-9223372036854775808");
    // The time since such a claim is centuries long. It must still count as longer than three
    // hours and not overflow into a negative span, which would read as a claim ahead of now.
    openRewards();
    EXPECT_TRUE(clickable(1));
    EXPECT_FALSE(collectedShown(1));
}

// The driver moves the clock a hundred years at a time, as far as a script asks: a move that
// would take it past the years it reads is refused and changes nothing, and a daily reward
// claimed afterwards stores the moment the clock shows, which reads back as that moment.
TEST_F(Rewards, ClockMovesPastItsYearsAreRefusedAndAClaimAfterThemStoresTheClocksMoment) {
    openHomeFrozen();
    engine::AutomationDriver driver(app());
    auto advance = [&](double seconds) {
        return nlohmann::json::parse(
            driver.handle(nlohmann::json{{"cmd", "clock_advance"}, {"seconds", seconds}}.dump()));
    };
    auto& clock = app().runtime().clock();
    const auto start = clock.now();
    constexpr double kCentury = 100.0 * 365 * 86400;
    const nlohmann::json first = advance(kCentury);
    EXPECT_EQ(first["ok"], true) << first;
    const auto moved = clock.now();
    EXPECT_EQ(claim_ticks::secondsSince(moved, start).count(), static_cast<long long>(kCentury));
    for (int k = 2; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const nlohmann::json r = advance(kCentury);
        EXPECT_EQ(r["ok"], false) << r;
        EXPECT_NE(r.value("error", "").find("past 2200-01-01"), std::string::npos) << r;
        EXPECT_EQ(clock.now(), moved) << "a refused move leaves the clock as it was";
    }
    // Back again, just as far: the clock's start was within its years.
    EXPECT_EQ(advance(-2 * kCentury)["ok"], false);
    EXPECT_EQ(advance(-kCentury)["ok"], true);
    EXPECT_EQ(clock.now(), start);
    EXPECT_EQ(advance(kCentury)["ok"], true);

    openRewards();
    tapCollect(2);
    EXPECT_EQ(storedCoins(), 3000.0f);
    const std::string stored = prefs().getString("DAILY_BONUS_TIME", "0");
    const auto claim = claim_ticks::decode(claim_ticks::parse(stored));
    ASSERT_TRUE(claim.has_value()) << stored;
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    EXPECT_EQ(*claim, std::chrono::floor<Ticks>(moved)) << stored;
    EXPECT_GT(*claim, start);
    EXPECT_LE(*claim, engine::WallClock::latest());
    // And the card counts its day from that moment.
    stepFrames(1);
    EXPECT_EQ(dailyLine(), "Resets in 24:00:00");
}

TEST_F(Rewards, AnAdClosedEarlyPaysNothingAndSaysSo) {
    engine::ScriptedAdService* ads = nullptr;
    openHomeFrozen([&] {
        // The raw pointer is taken before ownership moves to the platform. The test goes on using
        // it to decide when an ad loads and how it ends.
        auto scripted = std::make_unique<engine::ScriptedAdService>();
        ads = scripted.get();
        app().platform().setAds(std::move(scripted));
        app().platform().setPhone(true);
    });
    // The ad has to be loaded before the tap, so that there is one to show.
    ads->finishLoad(engine::AdKind::Rewarded, true);
    openRewards();
    tapCollect(2);
    // The false reports an ad that was not watched to its end.
    ads->finishShow(engine::AdKind::Rewarded, false);
    stepFrames(3);
    EXPECT_EQ(bannerLine(), "Please Watch Complete Video to Collect Reward");
    EXPECT_EQ(storedCoins(), 2000.0f);
    EXPECT_TRUE(clickable(2));
    // A failed view must not start the daily period either, or the reset countdown would run with
    // nothing collected.
    EXPECT_EQ(prefs().getString("DAILY_BONUS_TIME", "0"), "0");

    stepSeconds(4.0f);
    // Another ad may be loading after the first was shown. The load is completed only if one is
    // under way, so that the second tap has an ad to show.
    if (ads->isLoading(engine::AdKind::Rewarded)) ads->finishLoad(engine::AdKind::Rewarded, true);
    tapCollect(2);
    ads->finishShow(engine::AdKind::Rewarded, true);
    stepSeconds(3.0f);
    EXPECT_EQ(storedCoins(), 3000.0f);
    EXPECT_TRUE(collectedShown(2));
}

TEST_F(Rewards, ACollectionIsKeptAfterARestartAndADamagedClaimTimeReopensItsCard) {
    openHomeFrozen();
    openRewards();
    tapCollect(1);
    restartToHome();
    EXPECT_EQ(storedCoins(), 2500.0f);
    EXPECT_EQ(claimed(1), "1");
    openRewards();
    EXPECT_TRUE(collectedShown(1)) << "the claim survives the restart";

    closeRewards();
    prefs().setString("HOURLY_BONUS_TIME", "not a time");
    openRewards();
    EXPECT_TRUE(clickable(1));
    tapCollect(1);
    EXPECT_EQ(storedCoins(), 3000.0f);
    EXPECT_EQ(prefs().getString("HOURLY_BONUS_TIME", "0").front(), '-');

    // A claim time of another type than text is damage too, and is named.
    closeRewards();
    engine::log::clearRecent();
    prefs().setInt("HOURLY_BONUS_TIME", 5);
    openRewards();
    EXPECT_TRUE(clickable(1));
    EXPECT_NE(engine::log::recent().find("[warning] stored \"HOURLY_BONUS_TIME\" holds the int 5"),
              std::string::npos)
        << engine::log::recent();
}

// The clock moved back and forward again, in every order and across a relaunch: with every card
// collected none pays again until its own period is over on the clock, and no card ever waits
// longer than its period.
TEST_F(Rewards, MovingTheClockBackAndForthNeverPaysTwiceNorWaitsLongerThanAPeriod) {
    struct Move {
        double hours;
        bool relaunch = false;  // the game is closed and started again before the move
    };
    struct Case {
        const char* what;
        std::vector<Move> moves;
    } cases[] = {
        {"back 25 h, then forward 25 h", {{-25}, {25}}},
        {"back 4 h", {{-4}}},
        {"back 25 h, relaunch, forward 25 h", {{-25}, {25, true}}},
        {"back 25 h, forward 25 h, back 1 h", {{-25}, {25}, {-1}}},
        {"back 2 h, forward 1 h, relaunch", {{-2}, {1}, {0, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openHomeFrozen();
        collectAllFive();
        for (const Move& m : c.moves) {
            SCOPED_TRACE(m.hours);
            if (m.relaunch) relaunchWithSameClock();
            advanceClock(m.hours * kHour);
            if (m.relaunch)
                openRewards();
            else
                reopenRewards();
            for (int n = 1; n <= 5; ++n) {
                SCOPED_TRACE(n);
                EXPECT_FALSE(open(n)) << "collected and its period is not over";
                EXPECT_TRUE(collectedShown(n));
            }
            EXPECT_LE(secondsOf(collectedText(1)), 3 * 3600) << collectedText(1);
            EXPECT_GT(secondsOf(collectedText(1)), 0) << collectedText(1);
            EXPECT_LE(secondsOf(dailyLine()), 24 * 3600) << dailyLine();
            EXPECT_GT(secondsOf(dailyLine()), 0) << dailyLine();
        }
        // Past the free card's guard as well: a tap still pays nothing.
        stepSeconds(251.0f);
        tap(*find(card(1) + "/CollectButton"));
        stepFrames(2);
        EXPECT_EQ(storedCoins(), 20500.0f) << "nothing was paid twice";
        for (int n = 1; n <= 5; ++n) EXPECT_EQ(claimed(n), "1") << n;
        endRun();
    }
}

// Back 4 h the periods start again at once: the free card shows its 3 hours and the ad cards
// their 24, and a whole period waited on the clock as it now reads reopens them.
TEST_F(Rewards, AClockMovedBackRestartsThePeriodsAndAWholePeriodThereReopensTheCards) {
    openHomeFrozen();
    collectAllFive();
    advanceClock(-4 * kHour);
    reopenRewards();
    EXPECT_EQ(collectedText(1), "03:00:00");
    EXPECT_EQ(dailyLine(), "Resets in 24:00:00");
    advanceClock(3 * kHour);
    reopenRewards();
    EXPECT_TRUE(clickable(1)) << "3 hours waited on the clock since it went back";
    EXPECT_FALSE(open(2));
    advanceClock(21 * kHour - 1);
    reopenRewards();
    EXPECT_EQ(dailyLine(), "Resets in 00:00:01");
    advanceClock(1);
    reopenRewards();
    EXPECT_TRUE(clickable(2)) << "a whole day waited: the ad cards reopen together";
    tapCollect(2);
    EXPECT_EQ(storedCoins(), 21500.0f);
    // The new period runs from this collection, whichever way the clock went before.
    advanceClock(4 * kHour);
    reopenRewards();
    EXPECT_EQ(dailyLine(), "Resets in 20:00:00");
    EXPECT_FALSE(prefs().hasKey("DAILY_BONUS_RESTART")) << "the new claim ended the restart";
}

// Forward, the clock reopens cards as time passing would; the same move in two steps with a
// relaunch between does the same.
TEST_F(Rewards, MovingTheClockForwardAPeriodReopensTheCardsOnceEach) {
    for (bool relaunch : {false, true}) {
        SCOPED_TRACE(relaunch ? "across a relaunch" : "in one run");
        openHomeFrozen();
        collectAllFive();
        advanceClock(12 * kHour);
        if (relaunch) {
            relaunchWithSameClock();
            openRewards();
        } else {
            reopenRewards();
        }
        EXPECT_TRUE(clickable(1));
        EXPECT_FALSE(open(2));
        advanceClock(13 * kHour);
        if (relaunch) relaunchWithSameClock();
        if (relaunch)
            openRewards();
        else
            reopenRewards();
        for (int n = 2; n <= 5; ++n) EXPECT_TRUE(open(n)) << n;
        stepSeconds(251.0f);
        for (int n = 1; n <= 5; ++n) tapCollect(n);
        EXPECT_EQ(storedCoins(), 20500.0f + 18500.0f) << "each card paid once more";
        endRun();
    }
}

}  // namespace
