// A preference store that cannot write its file: the game goes on in memory and tells the player,
// once a run, that progress cannot be saved.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/input.h"
#include "engine/ui/text.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/ui/popup_manager.h"
#include "tests/game/menus/menus_test_support.h"

namespace {
namespace fs = std::filesystem;

class UnsavedProgress : public menus_test::MenusFixture {
  protected:
    bool notSavedShown() {
        return shown("MessagePopup") &&
               hub().popupManager->messagePopup.title->text == "Progress Not Saved";
    }
    // A first run leaves a store with one value; `damage` then spoils it before the next run.
    void storeThenDamage(const std::function<void()>& damage) {
        openHome();
        prefs().setInt(quorvel::Constants::KEY_TOTAL_PLAYED, 3);
        closeApp();
        quorvel::CrossScene::reset();
        damage();
    }
    void leaveMatch() {
        app().input().pressBack();  // the match pauses, and its panel offers the way home
        stepSeconds(0.4f);
        tapOn("PauseHomeButton");
        ASSERT_TRUE(waitScene("Home2"));
        stepSeconds(1.0f);
    }
};

TEST_F(UnsavedProgress, AHealthyStoreSaysNothing) {
    openHome();
    stepSeconds(1.0f);
    EXPECT_TRUE(prefs().durable());
    EXPECT_FALSE(textVisible("Progress Not Saved"));
}

TEST_F(UnsavedProgress, TheHomeScreenSaysSoOnceARun) {
    // The write-ahead log's name taken by a folder: the file can be read but never written.
    storeThenDamage([&] {
        fs::remove(dataDir() / "prefs.db-wal");
        fs::create_directories(dataDir() / "prefs.db-wal");
    });
    openHome();
    stepSeconds(0.6f);
    EXPECT_FALSE(prefs().durable());
    ASSERT_TRUE(notSavedShown());
    EXPECT_TRUE(textVisible("Your progress cannot be saved"));
    EXPECT_EQ(prefs().getInt(quorvel::Constants::KEY_TOTAL_PLAYED), 3)
        << "what the file holds is still read";
    tapOn("MessageButton");
    stepSeconds(0.4f);
    EXPECT_FALSE(shown("MessagePopup"));

    // A match and back: the game keeps going, and the message is not repeated.
    tapOn("PracticeCard");
    ASSERT_TRUE(waitScene("Game2"));
    stepFrames(2);
    leaveMatch();
    EXPECT_FALSE(notSavedShown());
    EXPECT_TRUE(shown("HomePanel"));
}

}  // namespace
