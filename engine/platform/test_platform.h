/*
 * Gives tests the concrete scripted or recording types behind the service references that Platform
 * returns. Each accessor calls the matching Platform getter and casts the result, so a test and
 * the game code reach the same object and no state is held here.
 */
#pragma once
// A Platform for tests, with typed access to its scripted services.
//
//   engine::TestPlatform platform;
//   runtime.platform = &platform;
//   platform.scriptedAds().finishLoad(engine::AdKind::Rewarded, true);
//   EXPECT_EQ(platform.recordedAnalytics().events().size(), 1u);
#include "engine/platform/net/scripted_net.h"
#include "engine/platform/platform.h"

namespace engine {

class TestPlatform : public Platform {
  public:
    TestPlatform() = default;

    // The cast is unchecked, here and in the accessors below: it is valid only while ads() really
    // returns a ScriptedAdService.
    ScriptedAdService& scriptedAds() { return static_cast<ScriptedAdService&>(ads()); }
    RecordingAnalytics& recordedAnalytics() {
        return static_cast<RecordingAnalytics&>(analytics());
    }
    ScriptedRemoteConfig& scriptedRemoteConfig() {
        return static_cast<ScriptedRemoteConfig&>(remoteConfig());
    }
    ScriptedReachability& scriptedReachability() {
        return static_cast<ScriptedReachability&>(reachability());
    }
    RecordingBrowser& recordedBrowser() { return static_cast<RecordingBrowser&>(browser()); }
    RecordingShare& recordedShare() { return static_cast<RecordingShare&>(share()); }
    SimulatedPush& simulatedPush() { return static_cast<SimulatedPush&>(push()); }
    ScriptedNet& scriptedNet() { return static_cast<ScriptedNet&>(net()); }
};

}  // namespace engine
