/*
 * Checks the platform object in a scripted form and in the desktop form. The back key reaches
 * listeners at once, while push messages and fetched config values wait for update(), which also
 * clears the back flag. With the scripted form, a test calls a service interface and then reads
 * the matching recorder, or sets a scripted value and reads it through the interface. The desktop
 * form keeps state in a data folder, so a second instance on that folder finds the first one's
 * device id.
 */
#include "engine/platform/platform.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/time.h"
#include "engine/platform/test_platform.h"
#include "engine/storage/json.h"
#include "platform_test_util.h"

using namespace engine;
using namespace platformtest;

TEST(Platform, BackKeyReachesListenersAndIsSeenUntilTheNextUpdate) {
    TestPlatform platform;
    int a = 0, b = 0;
    Subscription subA = platform.onBack([&] { ++a; });
    {
        Subscription subB = platform.onBack([&] { ++b; });
        platform.pressBack();
    }
    // The flag does not depend on listeners; it holds until update() even though one of them is
    // already gone.
    EXPECT_TRUE(platform.backPressedThisFrame());
    platform.update(1.0f / 60.0f);
    EXPECT_FALSE(platform.backPressedThisFrame());
    platform.pressBack();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);  // its subscription ended with its scope
}

TEST(Platform, FocusQuitVibrationAndLaunchExtras) {
    TestPlatform platform;
    std::vector<bool> focus;
    Subscription sub = platform.onFocus([&](bool f) { focus.push_back(f); });
    // The platform starts focused. Of the four calls here two change the state, and those two
    // reach the listener.
    platform.setFocused(true);  // no change, no call
    platform.setFocused(false);
    platform.setFocused(false);
    platform.setFocused(true);
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
    EXPECT_TRUE(platform.isFocused());

    EXPECT_FALSE(platform.quitRequested());
    platform.requestQuit();
    EXPECT_TRUE(platform.quitRequested());

    platform.vibrate();
    EXPECT_EQ(platform.vibrations(), 1);

    EXPECT_FALSE(platform.isPhone());
    platform.setPhone(true);
    EXPECT_TRUE(platform.isPhone());

    platform.setLaunchExtras({{"url", "https://example.com/"}});
    EXPECT_EQ(platform.launchExtra("url"), "https://example.com/");
    EXPECT_EQ(platform.launchExtra("other"), std::nullopt);
}

TEST(Platform, PushTokenAndMessagesArriveAtTheNextUpdate) {
    TestPlatform platform;
    std::string token;
    std::vector<std::string> urls;
    Subscription t = platform.push().onToken([&](const std::string& s) { token = s; });
    Subscription m = platform.push().onMessage([&](const PushMessage& msg) {
        // A message without a url is recorded as a dash, which keeps its place in the order.
        auto it = msg.data.find("url");
        urls.push_back(it == msg.data.end() ? "-" : it->second);
    });
    platform.push().start();
    platform.simulatedPush().simulateMessage({"t", "b", {}});
    platform.simulatedPush().simulateMessage({"t", "b", {{"url", "https://example.com/"}}});
    EXPECT_TRUE(token.empty());
    EXPECT_TRUE(urls.empty());
    // A step of zero seconds is enough: delivery needs the update() call, not elapsed time.
    platform.update(0.0f);
    EXPECT_FALSE(token.empty());
    EXPECT_EQ(platform.push().token(), token);
    EXPECT_EQ(urls, (std::vector<std::string>{"-", "https://example.com/"}));
}

TEST(Platform, DefaultBuiltPlatformIsScriptedAndInert) {
    TestPlatform platform;
    EXPECT_TRUE(platform.ads().isAvailable());
    EXPECT_FALSE(platform.ads().isLoaded(AdKind::Interstitial));
    platform.analytics().logEvent("x");
    EXPECT_EQ(platform.recordedAnalytics().events().size(), 1u);
    EXPECT_TRUE(platform.browser().openUrl("https://example.com/"));
    EXPECT_FALSE(platform.browser().openUrl("file:///etc/passwd"));
    EXPECT_EQ(platform.recordedBrowser().opened(),
              std::vector<std::string>{"https://example.com/"});
    EXPECT_EQ(platform.share().shareText("hi", "subject", "title"), ShareService::kCopiedMessage);
    ASSERT_EQ(platform.recordedShare().shared().size(), 1u);
    EXPECT_EQ(platform.recordedShare().shared()[0].subject, "subject");
    platform.scriptedReachability().set(NetworkKind::None);
    EXPECT_EQ(platform.reachability().current(), NetworkKind::None);
    EXPECT_TRUE(isUuidText(platform.deviceId()));
}

TEST(Platform, DesktopServicesKeepTheirFilesInTheDataFolder) {
    TempDir dir;
    writeFile(dir / "remote_config.json", R"({"cf3":"3"})");
    // Passed by pointer, so it has to outlive the platform built in the scope below.
    WallClock clock;
    std::string firstId;
    {
        auto platform =
            Platform::desktop({.dataDir = dir.path(), .remoteConfigDelay = 0.0f, .clock = &clock});
        EXPECT_FALSE(platform->isPhone());
        EXPECT_FALSE(platform->ads().isAvailable());
        firstId = platform->deviceId();
        EXPECT_TRUE(isUuidText(firstId));

        platform->analytics().logEvent("OC", {{"OC_", "1"}});
        auto rows = lines(readFile(dir / "analytics.jsonl"));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(jsonGet(*parseJson(rows[0]), "name", ""), "OC");

        bool fetched = false;
        platform->remoteConfig().fetchAndActivate([&](bool ok) { fetched = ok; });
        // Waits until the file has been read, which shows that the callback is held back for
        // update() and is not merely late. The cast throws std::bad_cast if the desktop service is
        // of another type.
        dynamic_cast<FileRemoteConfig&>(platform->remoteConfig()).waitForWorker();
        EXPECT_FALSE(fetched);
        platform->update(1.0f / 60.0f);
        EXPECT_TRUE(fetched);
        EXPECT_EQ(platform->remoteConfig().getInt("cf3"), 3);

        // No window in tests: nothing to copy to, and the game is told so.
        EXPECT_EQ(platform->share().shareText("hello"), ShareService::kUnavailableMessage);
        EXPECT_FALSE(platform->browser().openUrl("javascript:alert(1)"));
    }
    // The first platform is gone by now, so the same id has to come from the data folder. Phone
    // and simulated ads are switched on by options here.
    auto again = Platform::desktop({.dataDir = dir.path(), .phone = true, .simulateAds = true});
    EXPECT_EQ(again->deviceId(), firstId);
    EXPECT_TRUE(again->isPhone());
    EXPECT_TRUE(again->ads().isAvailable());
}

TEST(Platform, ARemoteConfigStillRunningWhenThePlatformGoesIsHarmless) {
    TempDir dir;
    writeFile(dir / "remote_config.json", R"({"cf3":"3"})");
    bool called = false;
    {
        auto platform = Platform::desktop({.dataDir = dir.path()});
        // Neither waited for nor followed by update(), so the platform goes away before the result
        // is delivered and the callback is dropped.
        platform->remoteConfig().fetchAndActivate([&](bool) { called = true; });
    }
    EXPECT_FALSE(called);
}
