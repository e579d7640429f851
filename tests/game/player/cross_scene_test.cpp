// What crosses scenes: the choices made in the menus reach the board, the hubs belong to one run,
// and CrossScene::reset() forgets everything a restart of the app forgets, while the stored
// values come back from the data folder.
#include "game/player/cross_scene.h"

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/storage/pref_store.h"
#include "game/levels/level_manager.h"
#include "game/menus/data_manager.h"
#include "game/player/constants.h"
#include "game/player/local_storage.h"
#include "game/services/ads_controller.h"
#include "game/services/app_controller.h"
#include "tests/support/game_fixture.h"

namespace {

using quorvel::crossScene;
using quorvel::CrossScene;
using quorvel::GAME_MODE;
using quorvel::LevelManager;

class CrossSceneTest : public game_test::GameFixture {
  protected:
    // The three hubs, each with the object name it is found under and its place in the state.
    struct Hub {
        const char* name;
        // Looked up anew at each call, because the place empties when a run ends and must be seen
        // to do so.
        std::function<engine::Component*()> place;
        // Adds another hub of the same kind to the given object, which is how the duplicate test
        // makes its second copy.
        std::function<engine::Component&(engine::Object&)> make;
    };
    static std::vector<Hub> hubs() {
        return {
            {"DataManager", [] { return crossScene().dataManager(); },
             [](engine::Object& o) -> engine::Component& {
                 return o.addComponent<quorvel::DataManager>();
             }},
            {"AppController", [] { return crossScene().appController(); },
             [](engine::Object& o) -> engine::Component& {
                 return o.addComponent<quorvel::AppController>();
             }},
            {"AdsController", [] { return crossScene().adsController(); },
             [](engine::Object& o) -> engine::Component& {
                 return o.addComponent<quorvel::AdsController>();
             }},
        };
    }
};

// Walks through two stages of forgetting: closing the app empties the hubs' places but leaves the
// in-memory choices, and reset then clears those too. Only the stored preferences survive both.
TEST_F(CrossSceneTest, TheMenusChoiceReachesTheBoardAndResetForgetsWhatARestartForgets) {
    launch({.mode = GAME_MODE::CHALLENGE, .level = 2});
    CrossScene& cs = crossScene();
    EXPECT_EQ(cs.localStorage().game_Mode, GAME_MODE::CHALLENGE);
    EXPECT_EQ(cs.localStorage().selectedLevel, 2);
    EXPECT_TRUE(textVisible("Level 2")) << "the board shows the level the launcher chose";
    EXPECT_TRUE(LevelManager::layoutsLoaded());
    for (const Hub& h : hubs()) {
        SCOPED_TRACE(h.name);
        ASSERT_NE(h.place(), nullptr);
        engine::Object* o = find(h.name);
        ASSERT_NE(o, nullptr);
        // Compares addresses, so a second object of the same name holding another hub would not
        // pass.
        EXPECT_EQ(&h.place()->object(), o) << "the hub in the state is the one found by name";
        EXPECT_TRUE(o->isPersistent());
    }
    // Written through the store so that it can be looked for twice: absent after the reset, back
    // once the app is made again.
    cs.prefs().setInt(quorvel::Constants::LEVEL_ON_KEY, 3);

    closeApp();
    for (const Hub& h : hubs()) EXPECT_EQ(h.place(), nullptr) << h.name << " outlived its run";
    EXPECT_EQ(cs.localStorage().selectedLevel, 2)
        << "the in-memory state outlives the run's objects";

    CrossScene::reset();
    // A default-built state is the yardstick, so the checks keep holding if the defaults change.
    const quorvel::LocalStorage fresh;
    EXPECT_EQ(cs.localStorage().game_Mode, fresh.game_Mode);
    EXPECT_EQ(cs.localStorage().selectedLevel, fresh.selectedLevel);
    EXPECT_EQ(cs.localStorage().lastGameInfo, nullptr);
    EXPECT_FALSE(LevelManager::layoutsLoaded());
    EXPECT_FALSE(cs.prefs().isOpen());
    EXPECT_FALSE(cs.prefs().hasKey(quorvel::Constants::LEVEL_ON_KEY));

    // The next run on the same data folder reads back what was stored.
    makeApp();
    EXPECT_EQ(cs.prefs().getInt(quorvel::Constants::LEVEL_ON_KEY, 0), 3);
    // Level 3 is the stored progress, and the level offered in the menus is the one after it: 3 +
    // 1 = 4.
    EXPECT_EQ(LevelManager::getCurrentLevelOnUI(), 4);
}

// For each hub, a second object with the same name and component is made while the first is alive.
// The place in the state must stay with the first, both right after the copy is added and after
// the copy is gone.
TEST_F(CrossSceneTest, ASecondHubOfAKindDestroysItselfAndTheFirstKeepsItsPlace) {
    launch({.mode = GAME_MODE::PRACTICE});
    for (const Hub& h : hubs()) {
        SCOPED_TRACE(h.name);
        engine::Component* first = h.place();
        ASSERT_NE(first, nullptr);
        engine::Object& second = app().runtime().createObject(h.name);
        // A reference that turns false when its object is destroyed; the plain C++ reference could
        // not be tested for that.
        const engine::ObjectRef secondRef = second.ref();
        engine::Component& copy = h.make(second);
        EXPECT_EQ(h.place(), first);
        // The copy is still there until the frame runs, so its end can only be checked after this
        // step.
        stepFrames(1);
        EXPECT_FALSE(secondRef) << "the second copy is still there";
        EXPECT_EQ(h.place(), first) << "the copy's end freed the first hub's place";
        // Only the address of the copy is used here, since the component itself went with its
        // object.
        EXPECT_NE(h.place(), &copy);
        EXPECT_EQ(find(h.name), &first->object());
    }
}

}  // namespace
