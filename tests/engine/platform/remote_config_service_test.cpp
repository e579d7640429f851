/*
 * Follows config values from a JSON file to the typed getters. A fetch reads the file on a worker
 * thread and posts its result to the queue; values, status and callback follow when the main
 * thread drains it. Tests that want a fixed order therefore fetch, call waitForWorker(), drain,
 * and then look. Reads try the fetched values first and the defaults beneath them, and end at
 * zero, false or empty text when neither fits. The scripted service completes a fetch on demand
 * instead.
 */
#include "engine/platform/remote_config_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/main_thread_queue.h"
#include "platform_test_util.h"

using namespace engine;
using namespace platformtest;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// Records how a fetch ended. The callback holds a pointer to this object, so the object has to
// stay alive and in place until the result is delivered or dropped.
struct Fetch {
    int calls = 0;
    bool ok = false;
    std::thread::id thread;
    std::function<void(bool)> callback() {
        return [this](bool success) {
            ++calls;
            ok = success;
            thread = std::this_thread::get_id();
        };
    }
};

RemoteConfigService::Values gameDefaults() {
    return {{"r1", ""}, {"rp1", ""}, {"s3", "1"}, {"cf3", "7"}, {"flag", "false"}};
}
}  // namespace

TEST(FileRemoteConfig, ValuesArriveOnTheMainThreadOnlyWhenTheQueueIsDrained) {
    TempDir dir;
    writeFile(dir / "remote_config.json",
              R"({"s3":"0","cf3":3,"flag":true,"ratio":0.25,"gone":null})");
    MainThreadQueue queue;
    FileRemoteConfig rc(dir / "remote_config.json", queue, 0.0f);
    rc.setDefaults(gameDefaults());
    Fetch fetch;
    rc.fetchAndActivate(fetch.callback());
    EXPECT_EQ(rc.lastFetchStatus(), FetchStatus::Pending);

    rc.waitForWorker();  // the file has been read; its values wait in the queue
    rc.update(kFrame);
    EXPECT_EQ(fetch.calls, 0);
    EXPECT_EQ(rc.getString("s3"), "1");
    EXPECT_EQ(queue.pending(), 1u);

    queue.drain();
    EXPECT_EQ(fetch.calls, 1);
    EXPECT_TRUE(fetch.ok);
    EXPECT_EQ(fetch.thread, std::this_thread::get_id());
    EXPECT_EQ(rc.lastFetchStatus(), FetchStatus::Success);
    EXPECT_EQ(rc.getString("s3"), "0");
    EXPECT_EQ(rc.getInt("cf3"), 3);
    EXPECT_TRUE(rc.getBool("flag"));
    EXPECT_DOUBLE_EQ(rc.getDouble("ratio"), 0.25);
    EXPECT_EQ(rc.getString("rp1"), "");        // default, not fetched
    EXPECT_FALSE(rc.hasFetchedValue("gone"));  // null keeps the default
    EXPECT_TRUE(rc.hasFetchedValue("cf3"));
}

TEST(FileRemoteConfig, ValuesArriveInTheFirstFrameAfterTheDelayInFrameTime) {
    TempDir dir;
    writeFile(dir / "rc.json", R"({"cf3":"4"})");
    MainThreadQueue queue;
    // At 60 frames a second 0.5 s is 30 frames. After 29 frames (0.483 s) nothing may have come,
    // after 31 (0.517 s) it must have. The spare frame allows for thirty float additions of 1/60
    // falling just short of 0.5.
    FileRemoteConfig rc(dir / "rc.json", queue, 0.5f);
    Fetch fetch;
    rc.fetchAndActivate(fetch.callback());
    for (int frame = 0; frame < 29; ++frame) {
        rc.update(kFrame);
        queue.drain();
    }
    EXPECT_EQ(fetch.calls, 0);
    EXPECT_EQ(rc.getInt("cf3"), 0);
    for (int frame = 0; frame < 2; ++frame) {
        rc.update(kFrame);
        queue.drain();
    }
    EXPECT_EQ(fetch.calls, 1);
    EXPECT_EQ(rc.getInt("cf3"), 4);
}

TEST(FileRemoteConfig, BadOrMissingFileFailsTheFetchAndKeepsTheDefaults) {
    struct Case {
        const char* name;
        const char* content;  // null: no file at all
        // A file that is not there logs one line that is no warning; a file with bad content logs
        // one warning. The counts at the end check both: one mention in total, and 1 or 0 of them
        // warnings.
        bool warns;
    } cases[] = {
        {"missing", nullptr, false}, {"not json", "{\"s3\": \"0\",", true},
        {"array", "[1, 2]", true},   {"empty", "", true},
        {"string", "\"s3\"", true},  {"binary", "\x01\xff\x00", true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.content) writeFile(dir / "rc.json", c.content);
        MainThreadQueue queue;
        FileRemoteConfig rc(dir / "rc.json", queue, 0.0f);
        rc.setDefaults(gameDefaults());
        Fetch fetch;
        log::clearRecent();
        rc.fetchAndActivate(fetch.callback());
        rc.waitForWorker();
        queue.drain();
        EXPECT_EQ(fetch.calls, 1);
        EXPECT_FALSE(fetch.ok);
        EXPECT_EQ(rc.lastFetchStatus(), FetchStatus::Failure);
        EXPECT_EQ(rc.getString("s3"), "1");
        EXPECT_EQ(rc.getInt("cf3"), 7);
        EXPECT_EQ(countOf(log::recent(), "[warning] remote config"), c.warns ? 1 : 0)
            << log::recent();
        EXPECT_EQ(countOf(log::recent(), "remote config"), 1) << log::recent();
    }
}

TEST(FileRemoteConfig, AFailedFetchKeepsEarlierFetchedValuesAndOverlappingFetchesShareOneResult) {
    TempDir dir;
    writeFile(dir / "rc.json", R"({"cf3":"5"})");
    MainThreadQueue queue;
    FileRemoteConfig rc(dir / "rc.json", queue, 0.0f);
    Fetch a, b;
    rc.fetchAndActivate(a.callback());
    // Asked for while the first fetch is pending. It joins that one, and each callback still runs
    // once.
    rc.fetchAndActivate(b.callback());
    rc.waitForWorker();
    queue.drain();
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(rc.getInt("cf3"), 5);

    writeFile(dir / "rc.json", "{broken");
    Fetch c;
    rc.fetchAndActivate(c.callback());
    rc.waitForWorker();
    queue.drain();
    EXPECT_EQ(c.calls, 1);
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(rc.getInt("cf3"), 5);
}

TEST(FileRemoteConfig, ACallbackMayFetchAgain) {
    TempDir dir;
    writeFile(dir / "rc.json", R"({"k":"v"})");
    MainThreadQueue queue;
    FileRemoteConfig rc(dir / "rc.json", queue, 0.0f);
    int calls = 0;
    // A std::function and not auto, because the lambda passes itself on through its own name. The
    // count stops it after the second fetch.
    std::function<void(bool)> again = [&](bool) {
        if (++calls == 1) rc.fetchAndActivate(again);
    };
    rc.fetchAndActivate(again);
    // One round for each fetch: the second starts inside the first drain, and its result is
    // delivered by the next.
    for (int i = 0; i < 2; ++i) {
        rc.waitForWorker();
        queue.drain();
    }
    EXPECT_EQ(calls, 2);
}

TEST(FileRemoteConfig, ResultArrivingAfterTheServiceIsGoneIsIgnored) {
    TempDir dir;
    writeFile(dir / "rc.json", R"({"k":"v"})");
    MainThreadQueue queue;
    // Declared outside the scope because the queue is drained after the service is gone, and a
    // late callback would write here.
    Fetch fetch;
    {
        FileRemoteConfig rc(dir / "rc.json", queue, 0.0f);
        rc.fetchAndActivate(fetch.callback());
    }
    queue.drain();
    EXPECT_EQ(fetch.calls, 0);
}

TEST(RemoteConfigService, TypedReadsFallBackToTheDefaultThenZero) {
    ScriptedRemoteConfig rc;
    rc.setDefaults({{"n", "7"}, {"b", "TRUE"}, {"bad", "x"}});
    // "abc" is no number, so n falls back to its default 7. For bad neither "y" nor the default
    // "x" fits, which gives 0. The 20 digits of big exceed a long long, and " 4" is refused for
    // its leading space.
    rc.setFetchResult(RemoteConfigService::Values{{"n", "abc"},
                                                  {"b", "0"},
                                                  {"big", "99999999999999999999"},
                                                  {"neg", "-3"},
                                                  {"space", " 4"},
                                                  {"bad", "y"}});
    struct Case {
        const char* key;
        long long wantInt;
        bool wantBool;
    } before[] = {{"n", 7, false}, {"b", 0, true}, {"bad", 0, false}, {"none", 0, false}},
      after[] = {{"n", 7, false},     {"b", 0, false},   {"big", 0, false}, {"neg", -3, false},
                 {"space", 0, false}, {"bad", 0, false}, {"none", 0, false}};
    for (auto& c : before) {
        EXPECT_EQ(rc.getInt(c.key), c.wantInt) << c.key;
        EXPECT_EQ(rc.getBool(c.key), c.wantBool) << c.key;
    }
    Fetch fetch;
    rc.fetchAndActivate(fetch.callback());
    EXPECT_TRUE(rc.fetchPending());
    EXPECT_EQ(fetch.calls, 0);
    rc.completeFetch();
    EXPECT_EQ(fetch.calls, 1);
    EXPECT_TRUE(fetch.ok);
    for (auto& c : after) {
        EXPECT_EQ(rc.getInt(c.key), c.wantInt) << c.key;
        EXPECT_EQ(rc.getBool(c.key), c.wantBool) << c.key;
    }
    // Text reads take the fetched value as it is, even where getInt() passed it over.
    EXPECT_EQ(rc.getString("n"), "abc");
    EXPECT_EQ(rc.getString("none"), "");
}

// Values of the wrong type for a typed read fall back, each named in the log once per fetch.
TEST(FileRemoteConfig, ValuesOfTheWrongTypeAreLoggedOnceEach) {
    TempDir dir;
    // 12345678901234567890 is a whole number but above the largest long long, 9223372036854775807,
    // so huge falls back to 6. list and table are not single values at all.
    writeFile(dir / "remote_config.json",
              R"({"list": [1, 2], "table": {"a": 1}, "huge": 12345678901234567890,)"
              R"( "word": "many", "ok": 5})");
    MainThreadQueue queue;
    FileRemoteConfig rc(dir / "remote_config.json", queue, 0.0f);
    rc.setDefaults({{"list", "3"}, {"table", "4"}, {"huge", "6"}, {"word", "2"}});
    // The local Fetch may end with this lambda because drain() has run its callback by then. A
    // failed ASSERT leaves the lambda, not the test.
    auto fetchNow = [&] {
        Fetch fetch;
        rc.fetchAndActivate(fetch.callback());
        rc.waitForWorker();
        queue.drain();
        rc.update(kFrame);
        ASSERT_TRUE(fetch.ok);
    };
    fetchNow();
    log::clearRecent();
    const struct {
        const char* key;
        long long value;
    } cases[] = {{"list", 3}, {"table", 4}, {"huge", 6}, {"word", 2}, {"ok", 5}};
    // Three rounds with an int and a bool read make six reads per key, and still one message each.
    for (int round = 0; round < 3; ++round)
        for (const auto& c : cases) {
            EXPECT_EQ(rc.getInt(c.key), c.value) << c.key;
            EXPECT_FALSE(rc.getBool(c.key)) << c.key;
        }
    auto linesAbout = [](const std::string& key) {
        const std::string log = log::recent(), needle = "remote config: \"" + key + "\"";
        int n = 0;
        for (auto at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1))
            ++n;
        return n;
    };
    for (const char* key : {"list", "table", "huge", "word"}) EXPECT_EQ(linesAbout(key), 1) << key;
    EXPECT_EQ(linesAbout("ok"), 1) << "5 is a whole number but not true or false";
    // A new fetch of the same values names them again, once.
    fetchNow();
    // The log still holds the message from the first fetch. Two reads after the new fetch add one,
    // which makes 2.
    rc.getInt("list");
    rc.getInt("list");
    EXPECT_EQ(linesAbout("list"), 2);
}
