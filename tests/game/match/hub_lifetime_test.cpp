// The menu hub lives for one run: a new run (a new App) starts without one and makes its own.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "game/menus/data_manager.h"
#include "game/player/cross_scene.h"
#include "game/ui/cheers_manager.h"
#include "tests/support/game_fixture.h"

namespace {
using quorvel::DataManager;
using quorvel::GAME_MODE;

// Closes the app in the middle of a test and then checks which hub the cross-scene state points
// to. A hub can be reached by two routes, the object lookup in the runtime and the cross-scene
// pointer, and both must lead to the same component while a run lasts.
class HubLifetimeTest : public game_test::GameFixture {};

TEST_F(HubLifetimeTest, TheHubsPointerGoesWithItsRun) {
    launch({.mode = GAME_MODE::CPU});
    ASSERT_NE(quorvel::crossScene().dataManager(), nullptr);
    EXPECT_EQ(engine::Runtime::instance().find("DataManager")->getComponent<DataManager>(),
              quorvel::crossScene().dataManager());
    closeApp();
    // Asked only after closeApp(), because the pointer is meant to go together with the runtime
    // that owned the hub.
    EXPECT_FALSE(hubOutlivedApp())
        << "the cross-scene state still names the hub of a runtime that is gone";
}

TEST_F(HubLifetimeTest, ASecondRunMakesAFreshHub) {
    launch({.mode = GAME_MODE::CPU});
    closeApp();
    launch({.mode = GAME_MODE::PRACTICE});
    // Asserted rather than expected, since the pointer is dereferenced further down.
    ASSERT_NE(quorvel::crossScene().dataManager(), nullptr);
    engine::Object* hub = engine::Runtime::instance().find("DataManager");
    ASSERT_NE(hub, nullptr) << "the second run has no hub";
    EXPECT_EQ(hub->getComponent<DataManager>(), quorvel::crossScene().dataManager());
    ASSERT_NE(quorvel::crossScene().dataManager()->cheersManager, nullptr);
    EXPECT_EQ(comboCount(), "0");
}

}  // namespace
