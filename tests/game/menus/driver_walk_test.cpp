// A whole session through the automation driver, as a script would drive the game: from the
// splash through every home screen, each mode launched by taps and left again for home; and an
// autoplayed match under a script that ends on its result screen like a player's.
#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/app/automation_driver.h"
#include "engine/storage/pref_store.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/scenes/launch.h"
#include "game/scenes/match_state.h"
#include "support/scratch.h"

namespace {
using nlohmann::json;

// Plays whole sessions by sending JSON commands to the automation driver and judging the game by
// its JSON replies. A test calls start() first, which builds the app, launches the home or match
// flow and only then attaches the driver; before that the driver pointer is null. The tap, wait
// and lookup helpers all go through send(), so game time moves on only through the commands a test
// issues. The walks keep the app on the home scene between steps, because the next taps name
// objects found there.
class DriverWalk : public ::testing::Test {
  protected:
    void start(bool splash, quorvel::LaunchOptions launch = {}) {
        scratch_ = std::make_unique<scratch::TempDir>("menus-driver");
        quorvel::CrossScene::reset();
        engine::AppConfig config;
        config.headless = true;
        config.dataDir = scratch_->path();
        config.seed = 11;
        config.audio = false;
        app_ = std::make_unique<engine::App>(config);
        // The driver reads only what was drawn; a long autoplay draws just at the end.
        app_->setDrawEveryFrame(splash);
        // The launch argument counts only on the second branch; with the splash it is ignored.
        if (splash)
            quorvel::launchApp();
        else
            quorvel::launchMatch(launch);
        driver_ = std::make_unique<engine::AutomationDriver>(*app_);
        driver_->setStateProvider([] { return quorvel::matchState(); });
    }
    void TearDown() override {
        // The driver was built on a reference to the app, so it goes first; the temporary
        // directory goes last because the app keeps its data there.
        driver_.reset();
        app_.reset();
        quorvel::CrossScene::reset();
        scratch_.reset();
    }
    json send(const json& c) { return json::parse(driver_->handle(c.dump())); }
    // The ASSERT leaves only this helper, not the calling test: after a refused tap the two frames
    // are skipped and the test carries on with its next step.
    void tap(const std::string& object) {
        json r = send({{"cmd", "tap"}, {"object", object}});
        ASSERT_TRUE(r["ok"]) << object << ": " << r.dump();
        send({{"cmd", "step"}, {"frames", 2}});
    }
    void wait(float seconds) { send({{"cmd", "wait"}, {"seconds", seconds}}); }
    // A reply without a scene name gives a null value, whose conversion to string throws and so
    // fails the test.
    std::string scene() { return send({{"cmd", "scene"}})["scene"]; }
    // An object the driver can't find counts as not visible, so a misspelled name would satisfy an
    // EXPECT_FALSE on this.
    bool visible(const std::string& object) {
        json r = send({{"cmd", "find"}, {"object", object}});
        return r["ok"] && r.value("visible", false);
    }
    bool textShown(const std::string& text) {
        // The reply needs a name of its own: looping directly over a member of the temporary would
        // leave the loop reading a destroyed object.
        const json all = send({{"cmd", "texts"}});
        for (const json& t : all["texts"])
            if (t["text"] == text) return true;
        return false;
    }

    std::unique_ptr<scratch::TempDir> scratch_;
    std::unique_ptr<engine::App> app_;
    std::unique_ptr<engine::AutomationDriver> driver_;
};

TEST_F(DriverWalk, EveryHomeScreenAndEveryModeByTapsThenHomeAgain) {
    start(true);
    wait(5.0f);
    ASSERT_EQ(scene(), "Home2");
    // A fresh install is offered the tutorial first; the walk skips it.
    ASSERT_TRUE(visible("TutorialStartPage"));
    tap("TutorialStartPage/Bg/SkipButton");
    ASSERT_FALSE(visible("TutorialStartPage"));
    // Each pair is the home button to tap and a text that must then be on screen, matched whole.
    const char* screens[][2] = {{"LevelsCard", "Levels"},     {"LocalCard", "Local"},
                                {"ComputerCard", "CPU"},      {"SettingsButton", "Settings"},
                                {"ProfileButton", "Profile"}, {"AboutButton", "About Us"}};
    for (auto& s : screens) {
        SCOPED_TRACE(s[0]);
        tap(s[0]);
        wait(0.3f);
        EXPECT_TRUE(textShown(s[1]));
        tap("BackButton");
        EXPECT_TRUE(visible("HomePanel"));
    }
    struct Mode {
        std::vector<std::string> taps;
        const char* mode;
    } modes[] = {{{"LocalCard", "PlayLocalButton"}, "LOCAL"},
                 {{"ComputerCard", "PlayCpuButton"}, "CPU"},
                 {{"PracticeCard"}, "PRACTICE"},
                 {{"LevelsCard", "LevelCard1", "PlayLevelButton"}, "CHALLENGE"}};
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.mode);
        // Waiting after each tap lets the next button appear. CHALLENGE, with three taps, gets 3 x
        // 0.4 + 1.0 = 2.2 s before its scene is checked; PRACTICE, with one, gets 1.4 s.
        for (const std::string& t : m.taps) {
            tap(t);
            wait(0.4f);
        }
        wait(1.0f);
        ASSERT_EQ(scene(), "Game2");
        EXPECT_EQ(send({{"cmd", "state"}})["state"]["mode"], m.mode);
        // Leaving takes two steps: the back command, then the home button among the pause
        // controls. The round must end on the home scene, where the next mode's first card is.
        send({{"cmd", "back"}});
        wait(0.4f);
        tap("PauseHomeButton");
        wait(0.5f);
        ASSERT_EQ(scene(), "Home2");
        EXPECT_TRUE(visible("HomePanel"));
    }
}

TEST_F(DriverWalk, TheScreensThatOnlyTellAndTheNamesTypedAsOnAKeyboard) {
    start(true);
    wait(5.0f);
    ASSERT_EQ(scene(), "Home2");
    tap("TutorialStartPage/Bg/SkipButton");
    struct Told {
        const char* button;
        const char* text;
        const char* dismiss;  // empty: the banner goes by itself
    } told[] = {{"ShopButton", "Shop Unavailable", ""}};
    for (const Told& t : told) {
        SCOPED_TRACE(t.button);
        tap(t.button);
        wait(0.4f);
        EXPECT_TRUE(textShown(t.text));
        // The first character decides: a named button is tapped and half a second is enough,
        // otherwise 4 s are allowed for the banner to leave.
        if (*t.dismiss) tap(t.dismiss);
        wait(*t.dismiss ? 0.5f : 4.0f);
        EXPECT_FALSE(textShown(t.text));
        EXPECT_TRUE(visible("HomePanel"));
    }

    // A name too short for the profile is refused with a reason; a longer one is kept.
    tap("AvatarButton");
    wait(0.4f);
    tap("NameInput");
    // Forty backspaces are meant to outnumber the old name's letters; the exact comparison below
    // fails if any of them survive.
    ASSERT_TRUE(send({{"cmd", "type"}, {"backspaces", 40}, {"text", "Kim"}})["ok"]);
    EXPECT_EQ(send({{"cmd", "find"}, {"object", "NameInput"}})["text"], "Kim");
    tap("SaveProfileButton");
    wait(0.4f);
    EXPECT_TRUE(textShown("Names need at least 4 letters; the old name stays"));
    // The refused save must leave the popup open, since the field is used again without reopening
    // it.
    tap("NameInput");
    send({{"cmd", "type"}, {"backspaces", 40}, {"text", "Kimberly"}, {"submit", true}});
    tap("SaveProfileButton");
    wait(0.4f);
    EXPECT_FALSE(visible("ProfilePopup"));
    EXPECT_EQ(send({{"cmd", "prefs_get"}, {"key", "PlayerName"}})["value"], "Kimberly");

    // The computer panel's field, typed, names player 1 on the board.
    tap("ComputerCard");
    tap("InputCpuP1");
    // Nothing submits this text, so the name has to reach the match from the field as it stands
    // when play is tapped.
    send({{"cmd", "type"}, {"backspaces", 40}, {"text", "Asha"}});
    tap("PlayCpuButton");
    wait(1.5f);
    ASSERT_EQ(scene(), "Game2");
    EXPECT_TRUE(textShown("Asha"));
    EXPECT_TRUE(textShown("CPU"));

    // Each command breaks one field, by type or by size, and the error must name that field in
    // quotes. A count of 40 backspaces is accepted above, while 5000 must be refused.
    struct Bad {
        json command;
        const char* errorHas;
    } bad[] = {{{{"cmd", "type"}, {"text", 5}}, "\"text\""},
               {{{"cmd", "type"}, {"backspaces", 5000}}, "\"backspaces\""},
               {{{"cmd", "type"}, {"submit", "yes"}}, "\"submit\""}};
    for (const Bad& b : bad) {
        const json r = send(b.command);
        EXPECT_FALSE(r["ok"]) << b.command;
        // A reply lacking an error falls back to an empty string, so the search fails the check
        // instead of throwing.
        EXPECT_NE(r.value("error", "").find(b.errorHas), std::string::npos) << r;
    }
}

TEST_F(DriverWalk, AnAutoplayedMatchUnderAScriptEndsOnItsResultScreen) {
    start(false, {.mode = quorvel::GAME_MODE::CPU, .autoplay = true});
    bool over = false;
    // Polls every 5 s of game time, for at most 240 x 5 = 1200 s, so a match that never ends fails
    // rather than hangs.
    for (int i = 0; i < 240 && !over; ++i) {
        wait(5.0f);
        over = scene() == "SceneOver";
    }
    ASSERT_TRUE(over) << "the match never reached its result screen";
    // Drawing was off during the match; without it back on and some frames run, the lookups below
    // would have no current picture to read.
    app_->setDrawEveryFrame(true);
    wait(0.5f);
    EXPECT_TRUE(visible("PlayerWonPanel") || visible("PlayerLostPanel"));
    // Amounts to a condition: unless the winning panel is up, the text must say that the computer
    // won.
    EXPECT_TRUE(textShown("CPU wins") || visible("PlayerWonPanel"));
    tap("BackButton");
    wait(0.5f);
    EXPECT_EQ(scene(), "Home2");
}

}  // namespace
