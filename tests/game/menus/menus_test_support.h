#pragma once
// A fixture for the menu tests: the app started the way a player starts it (on the splash), and
// helpers that tap named objects and read the scene and the texts on screen.
#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/storage/pref_store.h"
#include "game/menus/data_manager.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/scenes/launch.h"
#include "tests/support/game_fixture.h"

namespace menus_test {

class MenusFixture : public game_test::GameFixture {
  protected:
    // Starts the app on the splash and steps until the home scene shows its home panel.
    // `beforeLaunch` runs once the app exists, before the splash.
    void openHome(const game_test::AppOptions& o = {},
                  const std::function<void()>& beforeLaunch = {}) {
        makeApp(o);
        // A returning player has seen the first-run tutorial and played before (a first match
        // opens on the how-to-play pages); tests of the first run say so.
        if (!firstRun) {
            prefs().setString("tutorialShown", "1");
            if (!prefs().hasKey("totalPlayed")) prefs().setInt("totalPlayed", 1);
        }
        if (beforeLaunch) beforeLaunch();
        quorvel::launchApp();
        ASSERT_TRUE(stepUntil([&] { return scene() == "Home2" && shown("HomePanel"); }, 8.0f))
            << "the splash never went on to the home screen (scene " << scene() << ")";
    }
    // A later launch of the app on the same data folder (the store keeps what was written).
    void restart(const game_test::AppOptions& o = {}) {
        closeApp();
        quorvel::CrossScene::reset();
        makeApp(o);
        quorvel::launchApp();
    }
    // A later launch that goes on to the home screen, through the login view when it shows.
    void restartToHome() {
        restart();
        stepFrames(2);
        if (shown("GuestButton")) tapOn("GuestButton");
        ASSERT_TRUE(stepUntil([&] { return scene() == "Home2" && shown("HomePanel"); }, 8.0f));
    }
    // openHome as a fresh install does, with the first-run tutorial.
    bool firstRun = false;
    std::string scene() { return app().runtime().activeScene().name(); }
    bool shown(const std::string& name) {
        engine::Object* o = app().runtime().find(name);
        return o && o->activeInHierarchy();
    }
    // Taps a visible object by name, as a finger would, and lets the press land.
    void tapOn(const std::string& name) {
        engine::Object* o = find(name);
        ASSERT_NE(o, nullptr) << name << " is not on screen";
        ASSERT_TRUE(o->activeInHierarchy()) << name << " is hidden";
        tap(*o);
        stepFrames(2);
    }
    // From the home screen: the level list, the level's card on its first page, its Play button.
    void playLevelFromTheList(int card) {
        tapOn("LevelsCard");
        stepSeconds(0.4f);
        tapOn("LevelCard" + std::to_string(card));
        stepSeconds(0.4f);
        tapOn("PlayLevelButton");
    }
    bool waitScene(const std::string& name, float seconds = 3.0f) {
        return stepUntil([&] { return scene() == name; }, seconds);
    }
    quorvel::DataManager& hub() { return *quorvel::crossScene().dataManager(); }
    engine::PrefStore& prefs() { return quorvel::crossScene().prefs(); }
};

}  // namespace menus_test
