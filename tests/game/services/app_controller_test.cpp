// The services hub on the desktop services: retention and launch events in analytics.jsonl,
// remote values from remote_config.json applied on the frame loop, and the challenge level
// events written by a real challenge match.
#include "game/services/app_controller.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/input.h"
#include "engine/storage/json.h"
#include "engine/storage/pref_store.h"
#include "engine/ui/text.h"
#include "game/board/challenge_top_bar.h"
#include "game/board/coin_controller.h"
#include "game/match/game_manager.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/scenes/hubs.h"
#include "game/striker/striker_base_mover.h"
#include "game/striker/striker_controller.h"
#include "tests/support/game_fixture.h"

using quorvel::AppController;

namespace {

struct Event {
    std::string name;
    std::string params;  // the params object as compact JSON
};

// The tests judge the hub by what it leaves behind: the event file, the preferences and the log.
// The data folder lasts from one launchApp to the next, while endRun gives the next case a fresh
// install, which is why D_0 is expected again there.
class AppControllerTest : public game_test::GameFixture {
  protected:
    // One launch of the app: a new process (cross-scene state forgotten) on the same data
    // folder, with the wall clock moved on by `days` (and an hour) before the hubs start.
    void launchApp(double days = 0.0) {
        // The old app has to go first, since its hubs still use the cross-scene state that the
        // reset clears.
        closeApp();
        quorvel::CrossScene::reset();
        makeApp();
        // The shift counts from the new app's own clock and doesn't add up over launches, so
        // launchApp(7) twice lands on the same day: 7 * 86400 + 3600 = 608400 s ahead. The extra
        // hour keeps the launch clear of the exact day boundary.
        app().runtime().clock().advance(days * 86400.0 + (days > 0 ? 3600.0 : 0.0));
        quorvel::ensureHubs();
        stepFrames(2);
        ASSERT_NE(quorvel::crossScene().appController(), nullptr);
    }
    // Reads the whole file again on each call, in the order written. A missing file gives an empty
    // list, and a line that isn't valid JSON is skipped.
    std::vector<Event> events() {
        std::vector<Event> out;
        std::ifstream in(dataDir() / "analytics.jsonl");
        std::string line;
        while (std::getline(in, line)) {
            auto doc = engine::parseJson(line, nullptr);
            if (!doc) continue;
            out.push_back({(*doc)["name"].get<std::string>(), engine::dumpJson((*doc)["params"])});
        }
        return out;
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const Event& e : events()) out.push_back(e.name);
        return out;
    }
    void writeRemote(const std::string& json) {
        std::ofstream(dataDir() / "remote_config.json") << json;
    }
    int warningsAbout(const std::string& key) {
        const std::string recent = engine::log::recent(400);
        int n = 0;
        // The quotes are part of the search, so looking for cf3 doesn't also count ocf3. The count
        // covers the recent log, so a test clears that before the launch it wants to check.
        for (std::size_t at = recent.find("\"" + key + "\""); at != std::string::npos;
             at = recent.find("\"" + key + "\"", at + 1))
            ++n;
        return n;
    }
};

TEST_F(AppControllerTest, TheFirstLaunchSendsDayZeroAndTheFirstOpenCount) {
    launchApp();
    const auto first = events();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].name, "D_0");
    EXPECT_EQ(first[1].name, "OC");
    EXPECT_EQ(first[1].params, R"({"OC_":"1"})");
    // The default of -1 tells a missing key from a stored value, so this proves that the day's
    // mark was saved along with the event.
    EXPECT_EQ(quorvel::crossScene().prefs().getInt("D_0", -1), 1);
    const std::string stored = quorvel::crossScene().prefs().getString("START_DATE", "");
    // One fixed form, whatever the language or date settings: "2026-12-24 03:05:09".
    const std::string form = "dddd-dd-dd dd:dd:dd";
    // The lengths are compared first, which keeps the index below inside the stored text. In the
    // form, a d stands for one digit and the other characters must match exactly.
    bool matches = stored.size() == form.size();
    for (std::size_t i = 0; matches && i < form.size(); ++i)
        matches = form[i] == 'd' ? std::isdigit(static_cast<unsigned char>(stored[i])) != 0
                                 : stored[i] == form[i];
    EXPECT_TRUE(matches) << stored;

    launchApp();
    const auto second = events();
    ASSERT_EQ(second.size(), 3u) << "a second launch the same day: only the open count";
    EXPECT_EQ(second[2].name, "OC");
    EXPECT_EQ(second[2].params, R"({"OC_":"2"})");
}

TEST_F(AppControllerTest, RetentionEventsOnTheirDaysOnlyAndOnceEach) {
    struct Case {
        double day;
        std::vector<std::string> expected;  // day events of that launch
    };
    // Days 8, 31 and 2 lie just beside days that have an event. They must add nothing, so a missed
    // day isn't made up for at a later launch.
    const Case cases[] = {{1, {"D_1"}},   {7, {"D_7"}}, {8, {}}, {15, {"D_15"}},
                          {30, {"D_30"}}, {31, {}},     {2, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("day " + std::to_string(static_cast<int>(c.day)));
        // Stores the start date from which the next launch counts its days.
        launchApp();  // the first launch
        launchApp(c.day);
        std::vector<std::string> dayEvents;
        // The prefix test leaves out the open count, which is written at each of these launches
        // and would otherwise mix with the day events.
        for (const std::string& n : names())
            if (n.rfind("D_", 0) == 0) dayEvents.push_back(n);
        std::vector<std::string> expected{"D_0"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(dayEvents, expected);
        launchApp(c.day);  // the same day again: nothing more
        std::size_t again = 0;
        // The comparison adds 1 or 0, so this counts the day events in the whole file. An event
        // sent twice would make it larger than the expected list.
        for (const std::string& n : names()) again += n.rfind("D_", 0) == 0;
        EXPECT_EQ(again, expected.size());
        endRun();
    }
}

TEST_F(AppControllerTest, APhoneWithoutItsServicesQuitsBeforeLoggingAnything) {
    // launchApp can't be used here: it starts the hubs at once, and the platform must say that its
    // services are missing before they start.
    makeApp();
    app().platform().setPhone(true);
    app().platform().setServicesAvailable(false);
    quorvel::ensureHubs();
    stepFrames(2);
    EXPECT_TRUE(app().platform().quitRequested());
    EXPECT_TRUE(events().empty());
    EXPECT_NE(engine::log::recent().find("services"), std::string::npos);
}

TEST_F(AppControllerTest, ADamagedStartDateIsReportedAndTheLaunchGoesOn) {
    launchApp();
    closeApp();
    makeApp();
    // The damaged text has to be in the preferences before the hubs start, because they read the
    // date at launch.
    quorvel::crossScene().prefs().setString("START_DATE", "12/24/2026 3:05 PM");
    // Drops earlier lines, so the message found below belongs to this launch.
    engine::log::clearRecent();
    quorvel::ensureHubs();
    stepFrames(2);
    EXPECT_NE(engine::log::recent().find("start date"), std::string::npos);
    EXPECT_EQ(names().back(), "OC");
    EXPECT_EQ(quorvel::crossScene().prefs().getString("START_DATE", ""), "12/24/2026 3:05 PM")
        << "left as it was";
}

TEST_F(AppControllerTest, RemoteValuesApplyOnTheFrameLoopAndUnusableOnesKeepTheDefaults) {
    struct Case {
        std::string json;
        std::string adStart, adEnd;
        int turns, turnsOnline;
        std::string warnedKey;  // "" when every value was usable
    };
    // The expected columns are the values after the fetch. An empty string keeps the default
    // without a warning; a fraction, a negative number, a list or an object keeps it with one.
    // 12345678901234567890 is a whole number but above the signed 64-bit maximum of
    // 9223372036854775807, so it must be refused and not wrapped round.
    const Case cases[] = {
        {R"({"cf3": "3", "ocf3": 5, "s3": "0", "e3": "0", "l3": "4"})", "0", "0", 3, 5, ""},
        {R"({"s3": "", "cf3": ""})", "1", "1", 7, 7, ""},
        {R"({"cf3": "3.5"})", "1", "1", 7, 7, "cf3"},
        {R"({"ocf3": "many"})", "1", "1", 7, 7, "ocf3"},
        {R"({"cf3": -2})", "1", "1", 7, 7, "cf3"},
        {R"({"cf3": [1, 2]})", "1", "1", 7, 7, "cf3"},
        {R"({"ocf3": {"a": 1}})", "1", "1", 7, 7, "ocf3"},
        {R"({"cf3": 12345678901234567890})", "1", "1", 7, 7, "cf3"},
        {R"({"s3": ["1"]})", "1", "1", 7, 7, "s3"},
        {R"({"cf3": 4)", "1", "1", 7, 7, ""},  // a damaged file: the fetch fails
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The file must be there before the launch, since the hub starts its first fetch by
        // itself.
        writeRemote(c.json);
        engine::log::clearRecent();
        launchApp();
        AppController& hub = *quorvel::crossScene().appController();
        // The two frames stepped by launchApp are too few for the fetch to finish, so code that
        // runs this early works with the defaults.
        EXPECT_EQ(hub.ad_Turns, 7) << "nothing before the values arrive";
        stepSeconds(1.5f);
        EXPECT_EQ(hub.ad_Start, c.adStart);
        EXPECT_EQ(hub.ad_End, c.adEnd);
        EXPECT_EQ(hub.ad_Turns, c.turns);
        EXPECT_EQ(hub.ad_Turns_Online, c.turnsOnline);
        if (!c.warnedKey.empty()) {
            EXPECT_EQ(warningsAbout(c.warnedKey), 1);
            hub.FetchDataAsync();  // the same values again: no second line
            stepSeconds(1.5f);
            EXPECT_EQ(warningsAbout(c.warnedKey), 1);
        }
        endRun();
    }
}

// A real challenge level on the board, shot through the player's touch path.
class LevelEventsTest : public AppControllerTest {
  protected:
    // The launch itself writes level_start, so a test finds one level event before its first shot.
    void startLevel(int level) {
        launch({.mode = quorvel::GAME_MODE::CHALLENGE, .level = level});
        stepFrames(40);
        ASSERT_TRUE(waitReady());
    }
    // Ends on a finished match as well, because the striker doesn't come back after the last shot
    // and the wait would run its full 30 s. Otherwise the striker must be at rest, active and not
    // yet shot, with the game not paused.
    bool waitReady() {
        return stepUntil(
            [&] {
                auto& s = striker(1);
                return gm().isMatchOver() ||
                       (s.isStrikerRested && gm().strikerController1->activeSelf() &&
                        !s.strikerThrusted && !gm().isGamePaused());
            },
            30.0f);
    }
    // A short shot along the baseline; the listed pucks are moved into the pockets meanwhile.
    void shot(const std::vector<quorvel::CoinController*>& pot) {
        // Centres the striker. The frame that follows lets it move there before its position is
        // read, or the touch would start at the old place.
        gm().strikerController1->getComponent<quorvel::StrikerBaseMover>()->setSliderValue(0.0f);
        stepFrames(1);
        const glm::vec3 at = striker(1).visualObject->transform().position();
        pointerDown(screenOf(at));
        // The drag goes 0.5 units to the left in six equal moves, the third reaching 0.25, so the
        // touch path sees a drag and not a jump.
        for (int i = 1; i <= 6; ++i) pointerMove(screenOf(at - glm::vec3(0.5f * i / 6.0f, 0, 0)));
        pointerUp(screenOf(at - glm::vec3(0.5f, 0, 0)));
        stepFrames(2);
        const char* pockets[] = {"PT1", "PT2", "PT3", "PT4"};
        // The pockets are taken in turn, and a fifth puck starts again at PT1. The pucks are moved
        // only after the release, so that they fall during the shot and count for it.
        int k = 0;
        for (auto* c : pot)
            c->transform().setPosition(find(pockets[k++ % 4])->transform().position());
        ASSERT_TRUE(waitReady());
    }
    // Only active pucks marked as challenge targets; one that is already potted or belongs to the
    // board otherwise isn't moved.
    std::vector<quorvel::CoinController*> targets() {
        std::vector<quorvel::CoinController*> out;
        for (auto* c : gm().coins())
            if (c->isCoinActive && c->isChallengeCoin) out.push_back(c);
        return out;
    }
    std::vector<Event> levelEvents() {
        std::vector<Event> out;
        for (const Event& e : events())
            if (e.name.rfind("level_", 0) == 0) out.push_back(e);
        return out;
    }
};

// level_start names the level played; level_end the highest level beaten so far (after the win).
TEST_F(LevelEventsTest, AWonLevelWritesItsStartAndEndWithTheHighestLevelBeaten) {
    struct Case {
        int beaten;  // levels beaten before
        int level;   // the level played
        const char* end;
    } cases[] = {{0, 1, "1"},   // the first level: now one is beaten
                 {0, 2, "0"},   // a level ahead of the progress does not move it on
                 {5, 6, "6"},   // the first unbeaten level
                 {5, 2, "5"}};  // a replay of an earlier level
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.beaten) + " beaten, level " + std::to_string(c.level));
        // This app exists only to store the progress. It is closed before the level starts, so
        // that the level's own launch reads the value from the preferences.
        makeApp();
        quorvel::crossScene().prefs().setInt(quorvel::Constants::LEVEL_ON_KEY, c.beaten);
        closeApp();
        startLevel(c.level);
        auto ev = levelEvents();
        ASSERT_EQ(ev.size(), 1u);
        EXPECT_EQ(ev[0].name, "level_start");
        EXPECT_EQ(ev[0].params, R"({"level":")" + std::to_string(c.level) + R"("})");
        // Potting all the targets in one shot wins the level without any aiming.
        shot(targets());
        ASSERT_TRUE(gm().isMatchOver());
        ASSERT_TRUE(gm().isGameWon());
        ev = levelEvents();
        ASSERT_EQ(ev.size(), 2u);
        EXPECT_EQ(ev[1].name, "level_end");
        // With 5 levels beaten, winning level 6 writes 6, but replaying level 2 writes 5: the
        // event carries the progress and not the level played.
        EXPECT_EQ(ev[1].params, std::string(R"({"level":")") + c.end + R"("})");
        endRun();
    }
}

TEST_F(LevelEventsTest, ALostLevelWritesItsEndOnceWhenTheLastLifeGoes) {
    startLevel(1);
    int guard = 0;
    // The guard stops after 20 shots if the lives don't run out; the assertion after the loop then
    // fails instead of the test hanging.
    while (!gm().isMatchOver() && guard++ < 20) {
        EXPECT_EQ(levelEvents().size(), 1u) << "no end while lives remain";
        shot({});
    }
    ASSERT_TRUE(gm().isMatchOver());
    EXPECT_FALSE(gm().isGameWon());
    // Leaves time for the revive offer to come up after the loss, which must not write a second
    // level_end.
    stepSeconds(3.0f);
    const auto ev = levelEvents();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[1].name, "level_end");
    EXPECT_EQ(ev[1].params, R"({"level":"0"})") << "no level beaten yet";
}

TEST_F(LevelEventsTest, OtherModesWriteNoLevelEvents) {
    // Practice runs on the same board and hubs, so an event here would mean that the mode isn't
    // checked before writing.
    launch({.mode = quorvel::GAME_MODE::PRACTICE});
    stepSeconds(2.0f);
    EXPECT_TRUE(levelEvents().empty());
}

}  // namespace
