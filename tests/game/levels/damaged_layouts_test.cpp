// A layout file that is missing, empty, garbage or full of refused layouts: no level starts, the
// player is told so on screen, and no progress or stars are stored.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/resources.h"
#include "game/levels/level_manager.h"
#include "game/player/constants.h"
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
    // The resource roots and the loaded layouts are shared by the whole process, so both are put
    // back here, or the next test would play on the damaged file. Nothing is restored if no damage
    // was applied.
    void TearDown() override {
        if (!savedRoots_.empty()) engine::resources::setRoots(savedRoots_);
        LevelManager::resetForTests();
        MenusFixture::TearDown();
    }
    // The game's resources as shipped, except for the layout file, which is `d`.
    void useDamagedLayouts(const Damage& d) {
        // Saved on the first call only. By the second case the current roots are already the
        // scratch folder, and saving them again would lose the real ones.
        if (savedRoots_.empty()) savedRoots_ = engine::resources::roots();
        const fs::path root = dataDir() / "res";
        // Each case starts from an empty folder. remove_all deletes the links themselves and does
        // not follow them into the real resources.
        fs::remove_all(root);
        fs::create_directories(root / "layouts");
        for (const fs::path& r : savedRoots_) {
            std::error_code ec;
            // The first root that has an entry wins, since a name already present is not linked
            // again. The layouts folder is left out because a link there would send the write
            // below into the real one.
            for (const auto& entry : fs::directory_iterator(r, ec)) {
                const fs::path to = root / entry.path().filename();
                if (entry.path().filename() != "layouts" && !fs::exists(to))
                    fs::create_directory_symlink(fs::absolute(entry.path()), to);
            }
        }
        if (d.write) scratch::writeFile(root / "layouts" / "D11AUG2019_CARROM.txt", d.text);
        engine::resources::setRoots({root});
        // Layouts loaded earlier are dropped after the roots change, so the next load has to read
        // from the scratch folder.
        LevelManager::resetForTests();
    }
    void expectNothingStored() {
        // Star keys count levels from zero while the message counts from one, so key 0 belongs to
        // level 1.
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

}  // namespace
