/*
 * Logs events through the analytics classes and checks what comes out: JSON lines read back from a
 * scratch folder for the file version, a list in memory for the recording one. The file tests read
 * while the logging object is still alive, so each event must have reached the file by the time
 * logEvent() returns. A frozen clock is passed where written timestamps are compared; elsewhere
 * the clock is null and the time is not checked.
 */
#include "engine/platform/analytics_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/storage/json.h"
#include "platform_test_util.h"

using namespace engine;
using namespace platformtest;

namespace {
// 2030-01-02 03:04:05.5 UTC
WallClock pinnedClock() {
    WallClock clock;
    clock.freeze(true);
    clock.set(std::chrono::system_clock::time_point(std::chrono::milliseconds(1893553445500LL)));
    return clock;
}
}  // namespace

TEST(FileAnalytics, EachEventIsOneJsonLineWithTimestampNameAndParams) {
    TempDir dir;
    WallClock clock = pinnedClock();
    FileAnalytics analytics(dir / "analytics.jsonl", &clock);
    analytics.logEvent("D_0");
    analytics.logEvent("OC", {{"OC_", "1"}});
    analytics.setUserId("device-1");
    // Moves the frozen clock by hand: 03:04:05.500 plus 60 seconds gives the 03:05:05.500 of the
    // third row.
    clock.advance(60.0);
    analytics.logEvent(analytics_names::kLevelStart, {{analytics_names::kLevel, "12"}, {"b", "x"}});

    auto rows = lines(readFile(dir / "analytics.jsonl"));
    // Has to stop the test on failure, since the loop below indexes want by the number of rows
    // read.
    ASSERT_EQ(rows.size(), 3u);
    struct Want {
        const char* name;
        // An event without params still writes an empty object; json::object() spells that out
        // because empty braces would make a null here.
        nlohmann::json params;
        const char* timestamp;
        const char* user;
    } want[] = {
        {"D_0", nlohmann::json::object(), "2030-01-02T03:04:05.500Z", nullptr},
        {"OC", {{"OC_", "1"}}, "2030-01-02T03:04:05.500Z", nullptr},
        {"level_start", {{"level", "12"}, {"b", "x"}}, "2030-01-02T03:05:05.500Z", "device-1"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i]);
        std::string error;
        auto doc = parseJson(rows[i], &error);
        ASSERT_TRUE(doc) << error;
        EXPECT_EQ(jsonGet(*doc, "name", ""), want[i].name);
        EXPECT_EQ(jsonGet(*doc, "timestamp", ""), want[i].timestamp);
        ASSERT_TRUE(doc->contains("params"));
        EXPECT_EQ((*doc)["params"], want[i].params);
        if (want[i].user)
            EXPECT_EQ(jsonGet(*doc, "user", ""), want[i].user);
        else
            EXPECT_FALSE(doc->contains("user"));
    }
}

TEST(FileAnalytics, AwkwardTextStaysOneValidLine) {
    TempDir dir;
    FileAnalytics analytics(dir / "a.jsonl", nullptr);
    // The length 8 keeps the zero byte and what follows it; without it the string would end after
    // "nul".
    const std::string names[] = {"quote\"d", "line\nbreak", std::string("nul\0byte", 8),
                                 "bad\xff\xfeutf8", ""};
    // Each text is tried as event name, parameter key and value at once. An unescaped line break
    // would raise the row count above five.
    for (auto& n : names) analytics.logEvent(n, {{n, n}});
    auto rows = lines(readFile(dir / "a.jsonl"));
    ASSERT_EQ(rows.size(), std::size(names));
    for (auto& r : rows) EXPECT_TRUE(parseJson(r)) << r;
}

TEST(FileAnalytics, AppendsAcrossRunsAndRepairsAHalfWrittenLastLine) {
    TempDir dir;
    writeFile(dir / "analytics.jsonl", "{\"name\":\"old\",\"params\":{}}\n{\"name\":\"cut sh");
    log::clearRecent();
    {
        FileAnalytics analytics(dir / "analytics.jsonl", nullptr);
        analytics.logEvent("new");
    }
    FileAnalytics again(dir / "analytics.jsonl", nullptr);
    again.logEvent("newer");
    auto rows = lines(readFile(dir / "analytics.jsonl"));
    // Old line, cut line, new, newer. Had "new" been appended straight to the cut line, there
    // would be three.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_FALSE(parseJson(rows[1]));  // the damaged line is kept as it was
    EXPECT_EQ(jsonGet(*parseJson(rows[2]), "name", ""), "new");
    EXPECT_EQ(jsonGet(*parseJson(rows[3]), "name", ""), "newer");
    // One message, not two: the second object finds a file that ends in a line break.
    EXPECT_EQ(countOf(log::recent(), "ended mid-line"), 1);
}

TEST(FileAnalytics, UnwritableFileIsReportedOnceAndNothingThrows) {
    TempDir dir;
    // A path through a regular file cannot be opened even by root, which permission bits would not
    // stop.
    writeFile(dir / "blocker", "a file where a folder should be");
    log::clearRecent();
    FileAnalytics analytics(dir / "blocker" / "analytics.jsonl", nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_NO_THROW(analytics.logEvent("OC", {{"OC_", std::to_string(i)}}));
    EXPECT_EQ(analytics.dropped(), 3u);
    EXPECT_EQ(countOf(log::recent(), "analytics: cannot open"), 1) << log::recent();

    // A folder in the file's place is no better.
    std::filesystem::create_directories(dir / "dir.jsonl");
    FileAnalytics onFolder(dir / "dir.jsonl", nullptr);
    EXPECT_NO_THROW(onFolder.logEvent("x"));
    EXPECT_EQ(onFolder.dropped(), 1u);
}

TEST(AnalyticsService, CollectionSwitchAndRecordingImplementation) {
    RecordingAnalytics analytics;
    analytics.logEvent("D_0");
    analytics.setCollectionEnabled(false);
    analytics.logEvent("dropped");
    analytics.setCollectionEnabled(true);
    analytics.logEvent("OC", {{"OC_", "2"}});
    analytics.logEvent("OC", {{"OC_", "3"}});
    // Three of the four events: the one logged while collection was off is discarded, not held
    // back.
    ASSERT_EQ(analytics.events().size(), 3u);
    EXPECT_EQ(analytics.events()[0], (RecordingAnalytics::Event{"D_0", {}}));
    auto oc = analytics.eventsNamed("OC");
    ASSERT_EQ(oc.size(), 2u);
    EXPECT_EQ(oc[1].params, (AnalyticsParams{{"OC_", "3"}}));

    TempDir dir;
    FileAnalytics file(dir / "a.jsonl", nullptr);
    file.setCollectionEnabled(false);
    file.logEvent("dropped");
    EXPECT_FALSE(std::filesystem::exists(dir / "a.jsonl"));
}

TEST(AnalyticsService, UtcTimestampFormat) {
    using namespace std::chrono;
    struct Case {
        // Milliseconds since the epoch. The value -1 needs rounding down to the second before,
        // giving 59 s and 999 ms; rounding toward zero would leave second 0 with -1 ms.
        long long ms;
        const char* want;
    } cases[] = {{0, "1970-01-01T00:00:00.000Z"},
                 {1893553445500LL, "2030-01-02T03:04:05.500Z"},
                 {-1, "1969-12-31T23:59:59.999Z"}};
    for (auto& c : cases)
        EXPECT_EQ(formatUtcTimestamp(system_clock::time_point(milliseconds(c.ms))), c.want) << c.ms;
}
