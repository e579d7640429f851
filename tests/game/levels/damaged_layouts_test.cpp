// A layout file that is missing, empty, garbage or full of refused layouts: no level starts, the
// player is told so on screen, and no progress or stars are stored.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/resources.h"
#include "engine/ui/button.h"
#include "game/board/coin_controller.h"
#include "game/levels/level_manager.h"
#include "game/match/game_manager.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "support/scratch.h"
#include "tests/game/menus/menus_test_support.h"

namespace {
namespace fs = std::filesystem;
using quorvel::Constants;
using quorvel::LevelManager;

struct Damage {
    const char* what;
    bool write;  // false: the file is missing
    std::string text;
};

// In the last entry each line after layout 0 breaks a rule: x = 100 and x = 2.8 lie beyond the rim
// limit of about 2.57, 2.5 by 2.5 is too near a pocket, and the last line holds a queen alone.
const Damage kDamages[] = {
    {"missing", false, ""},
    {"empty", true, ""},
    {"garbage", true, "this is not a layout\nneither:is:this\n{\"json\": true}\n"},
    {"every layout refused", true,
     "0:3.6:0:1\n100.0:3.6:-100.0:1\n2.8:3.6:0:0\n2.5:3.6:2.5:1\n0:3.6:0:2\n"},
};

class DamagedLayouts : public menus_test::MenusFixture {
  protected:
    void TearDown() override {
        if (!savedRoots_.empty()) engine::resources::setRoots(savedRoots_);
        LevelManager::resetForTests();
        MenusFixture::TearDown();
    }
    // The game's resources as shipped, except for the layout file, which is `d`.
    void useDamagedLayouts(const Damage& d) {
        if (savedRoots_.empty()) savedRoots_ = engine::resources::roots();
        const fs::path root = dataDir() / "res";
        fs::remove_all(root);
        fs::create_directories(root / "layouts");
        for (const fs::path& r : savedRoots_) {
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(r, ec)) {
                const fs::path to = root / entry.path().filename();
                if (entry.path().filename() != "layouts" && !fs::exists(to))
                    fs::create_directory_symlink(fs::absolute(entry.path()), to);
            }
        }
        if (d.write) scratch::writeFile(root / "layouts" / "D11AUG2019_CARROM.txt", d.text);
        engine::resources::setRoots({root});
        LevelManager::resetForTests();
    }
    void expectNothingStoredFor(int level) {
        EXPECT_FALSE(prefs().hasKey(Constants::starsKey(level - 1))) << "level " << level;
    }
    void expectNothingStored() {
        EXPECT_FALSE(prefs().hasKey(Constants::LEVEL_ON_KEY));
        for (int level = 0; level < 5; ++level)
            EXPECT_FALSE(prefs().hasKey(Constants::starsKey(level))) << "level " << level + 1;
    }
    std::vector<fs::path> savedRoots_;
};

TEST_F(DamagedLayouts, TheCommandLineStarterOpensHomeWithAMessageInsteadOfAFreeWin) {
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.what);
        makeApp();
        useDamagedLayouts(d);
        EXPECT_FALSE(quorvel::launchMatch({.mode = quorvel::GAME_MODE::CHALLENGE, .level = 1}));
        ASSERT_TRUE(waitScene("Home2", 3.0f)) << scene();
        stepSeconds(1.0f);
        EXPECT_EQ(find("GameManager"), nullptr) << "no match was started";
        EXPECT_TRUE(textVisible("Level Unavailable"));
        EXPECT_TRUE(textVisible("Level 1 cannot be played"));
        // The extra seconds give a delayed win or save time to happen before the store is checked.
        stepSeconds(5.0f);
        expectNothingStored();
        endRun();
    }
}

TEST_F(DamagedLayouts, ALevelCardSaysTheLevelIsNotReadyAndOffersNoPlay) {
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.what);
        openHome({}, [&] { useDamagedLayouts(d); });
        tapOn("LevelsCard");
        stepSeconds(0.3f);
        tapOn("LevelCard1");
        stepSeconds(0.6f);
        EXPECT_TRUE(textVisible("This level is not ready yet. New levels are on their way!"));
        EXPECT_FALSE(shown("PlayLevelButton"));
        EXPECT_EQ(find("GameManager"), nullptr);
        expectNothingStored();
        endRun();
    }
}

// A level whose layout could not be loaded, between two that can be played, does not end the
// player's progress there: the won card says the next level could not be loaded and which level
// is next, "Next level" plays that one, the level list opens it (the refused one shows no stars
// and its card says it cannot be played), and winning it goes on counting.
TEST_F(DamagedLayouts, ARefusedLevelIsPassedOverAndTheLevelsAfterItStayReachable) {
    const Damage d{"level 2 refused", true,
                   "0:3.6:0:1\n0:3.6:0:1\n0:3.6:0:1,garbage\n-1:3.6:1:0\n0.5:3.6:0.5:1\n"};
    openHome({}, [&] { useDamagedLayouts(d); });
    auto winTheBoard = [&] {
        ASSERT_TRUE(stepUntil([&] { return strikerReady(1); }, 5.0f));
        std::vector<quorvel::CoinController*> targets;
        for (auto* c : gm().coins())
            if (c->isCoinActive && c->isChallengeCoin) targets.push_back(c);
        ASSERT_EQ(targets.size(), 1u);
        shotWithPots(1, targets);
        ASSERT_TRUE(gm().isGameWon());
        ASSERT_TRUE(waitScene("SceneOver", 6.0f));
        stepSeconds(2.6f);
    };
    playLevelFromTheList(1);
    ASSERT_TRUE(waitScene("Game2"));
    winTheBoard();
    EXPECT_TRUE(shown("LevelWin"));
    EXPECT_TRUE(textVisible("Level 2 could not be loaded: next is level 3"));
    EXPECT_EQ(prefs().getInt(Constants::LEVEL_ON_KEY), 1) << "only the won level is stored";

    tapOn("NextLevelButton");
    ASSERT_TRUE(waitScene("Game2"));
    EXPECT_EQ(quorvel::crossScene().localStorage().selectedLevel, 3);
    auto& white = LevelManager::whiteCoins()[3];
    ASSERT_EQ(white.size(), 1u) << "level 3's own layout is on the board";

    // Killed on the board: the level list after a restart opens level 3 and says level 2 cannot
    // be played.
    closeApp();
    quorvel::CrossScene::reset();
    makeApp();
    useDamagedLayouts(d);
    quorvel::launchApp();
    ASSERT_TRUE(stepUntil([&] { return scene() == "Home2" && shown("HomePanel"); }, 8.0f));
    tapOn("LevelsCard");
    stepSeconds(0.4f);
    for (int n : {1, 2, 3}) {
        SCOPED_TRACE(n);
        auto* b = find("LevelCard" + std::to_string(n))->getComponent<engine::Button>();
        EXPECT_TRUE(b->interactable) << "open";
    }
    EXPECT_FALSE(find("LevelCard4")->getComponent<engine::Button>()->interactable);
    EXPECT_TRUE(shown("LevelCard1/Star1"));
    EXPECT_FALSE(shown("LevelCard2/Star1")) << "a level never won has no stars";
    EXPECT_TRUE(shown("LevelCard3/Current")) << "level 3 is the next to play";
    tapOn("LevelCard2");
    stepSeconds(0.6f);
    EXPECT_FALSE(shown("PlayLevelButton"));
    tapOn("CloseTargetButton");
    stepSeconds(0.6f);
    tapOn("LevelCard3");
    stepSeconds(0.6f);
    tapOn("PlayLevelButton");
    ASSERT_TRUE(waitScene("Game2"));
    winTheBoard();
    EXPECT_FALSE(shown("PassedOverText")) << "level 4 follows level 3";
    EXPECT_EQ(prefs().getInt(Constants::LEVEL_ON_KEY), 3);
    EXPECT_EQ(quorvel::crossScene().localStorage().selectedLevel, 4);
    expectNothingStoredFor(2);
}

}  // namespace
