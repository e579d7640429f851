// The home menus as a player uses them: every screen reached by taps, every mode launched from
// its card and the way back home.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "engine/render/input.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/levels/level_manager.h"
#include "game/match/game_manager.h"
#include "game/menus/index_scene_manager.h"
#include "game/menus/ui_manager.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/striker/hard_search.h"
#include "game/ui/popup_manager.h"
#include "game/ui/settings_manager.h"
#include "tests/game/menus/menus_test_support.h"

namespace {
using quorvel::GAME_MODE;
using quorvel::LocalStorage;
using quorvel::TURN;

// Drives the menus through the app's input and checks the game's own objects, which the driver
// walk does not touch. The tests share two helpers: leaveMatch() for the way home and setInput()
// for typed names.
class HomeNavigation : public menus_test::MenusFixture {
  protected:
    // Read straight from the top bar's text object, whether or not it is visible at the moment.
    std::string title() { return hub().global_Topbar.noHomeText->text; }
    // On the board: the back key pauses, and the pause popup's "Home" brings the player home.
    void leaveMatch() {
        // The popup gets 0.4 s to settle before its button is tapped. On success the player is on
        // the home panel, which lets the looping tests tap the next card at once. A failed ASSERT
        // leaves only this helper.
        app().input().pressBack();
        stepFrames(2);
        ASSERT_TRUE(shown("GamePausedPanel")) << "the back key on the board pauses the match";
        stepSeconds(0.4f);
        tapOn("PauseHomeButton");
        ASSERT_TRUE(waitScene("Home2")) << "leaving the match goes home";
        stepFrames(2);
        EXPECT_TRUE(shown("HomePanel"));
    }
    // Types into a field as a player does: a tap for the focus, the old text erased, the new typed.
    void setInput(const std::string& name, const std::string& value) {
        tapOn(name);
        auto* field = find(name)->getComponent<engine::InputField>();
        // The length is taken once, before the first backspace, so the loop sends one key press
        // per character of the old text: a five-letter name gives five. An empty `value` then
        // leaves the field blank.
        for (std::size_t i = field->text().size(); i > 0; --i) app().input().keyBackspace();
        if (!value.empty()) app().input().textInput(value);
        stepFrames(1);
        EXPECT_EQ(field->text(), value);
    }
};

TEST_F(HomeNavigation, EveryScreenOpensFromItsButtonWithItsTitleAndBackReturnsHome) {
    openHome();
    struct Case {
        const char* button;
        const char* panel;
        const char* title;
    } cases[] = {{"LevelsCard", "LevelPanel", "Levels"},
                 {"LocalCard", "LocalPanel", "Local"},
                 {"ComputerCard", "CpuPanel", "CPU"},
                 {"SettingsButton", "SettingsPanel", "Settings"},
                 {"ProfileButton", "ProfilePanel", "Profile"},
                 {"AboutButton", "AboutPanel", "About Us"}};
    // Every pass has to end back on the home panel, because the next button is tapped from there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        tapOn(c.button);
        EXPECT_TRUE(shown(c.panel));
        EXPECT_FALSE(shown("HomePanel"));
        EXPECT_FALSE(shown("HomeOnly")) << "the home title group leaves with the home screen";
        EXPECT_EQ(title(), c.title);
        tapOn("BackButton");
        EXPECT_TRUE(shown("HomePanel"));
        EXPECT_FALSE(shown(c.panel));
        EXPECT_TRUE(shown("HomeOnly"));
        EXPECT_EQ(hub().screen_type, quorvel::SCREEN_TYPE::HOME);
    }
}

TEST_F(HomeNavigation, EachModeStartsFromTheMenusAndTheBackKeyLeadsHomeAgain) {
    openHome();
    struct Case {
        const char* card;
        const char* play;  // the panel's play button, none for the practice card
        GAME_MODE mode;
    } cases[] = {{"LocalCard", "PlayLocalButton", GAME_MODE::LOCAL},
                 {"ComputerCard", "PlayCpuButton", GAME_MODE::CPU},
                 {"PracticeCard", nullptr, GAME_MODE::PRACTICE},
                 {"LevelsCard", "LevelCard1", GAME_MODE::CHALLENGE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        tapOn(c.card);
        // A null `play` means the card itself starts the match, as for practice. For levels,
        // `play` is a level card, which opens a preview rather than the match, so a further tap on
        // PlayLevelButton follows below.
        if (c.play) {
            stepSeconds(0.3f);  // the level grid is drawn 0.2 s after the screen opens
            tapOn(c.play);
        }
        if (c.mode == GAME_MODE::CHALLENGE) {
            stepSeconds(0.4f);
            tapOn("PlayLevelButton");
        }
        ASSERT_TRUE(waitScene("Game2"));
        stepFrames(2);
        // The mode is read from the cross-scene storage, which is how the menus' choice reaches
        // the board's scene.
        EXPECT_EQ(quorvel::crossScene().localStorage().game_Mode, c.mode);
        EXPECT_NE(find("GameManager"), nullptr);
        EXPECT_FALSE(shown("TopBar")) << "the menus hide while a match is played";
        EXPECT_FALSE(shown("LoadingPopup")) << "the board hides the loading view when it is ready";
        leaveMatch();
    }
}

TEST_F(HomeNavigation, LocalNamesFallBackToPlayerOneAndTwoAndTheComputerIsAlwaysCpu) {
    openHome();
    tapOn("LocalCard");
    // Both fields are emptied explicitly, so the fallback names are tested whatever the fields
    // held when the panel opened.
    setInput("InputP1", "");
    setInput("InputP2", "");
    tapOn("PlayLocalButton");
    ASSERT_TRUE(waitScene("Game2"));
    stepFrames(2);
    EXPECT_EQ(hub().playerData.playerName, "Player 1");
    EXPECT_EQ(hub().playerData.guestName, "Player 2");
    EXPECT_EQ(gm().p1NameText->text, "Player 1") << "the board's panel shows the fallback name";
    EXPECT_EQ(gm().p2NameText->text, "Player 2");
    leaveMatch();

    // A second name is left in the local panel before moving to the computer panel, to show that
    // it does not turn up as the computer's name.
    tapOn("LocalCard");
    setInput("InputP2", "Somebody");
    tapOn("BackButton");
    tapOn("ComputerCard");
    setInput("InputCpuP1", "Zara");
    tapOn("PlayCpuButton");
    ASSERT_TRUE(waitScene("Game2"));
    stepFrames(2);
    EXPECT_EQ(gm().p1NameText->text, "Zara");
    EXPECT_EQ(gm().p2NameText->text, "CPU") << "whatever the second field holds";
    // "Zara" stays a name for this match: the stored player name must still equal the one the
    // player data reports.
    EXPECT_EQ(prefs().getString(quorvel::Constants::KEY_PLAYER_NAME),
              hub().playerData.GetPlayerName())
        << "a typed match name is not stored";
}

TEST_F(HomeNavigation, ScoringChoiceOfTheLocalPanelReachesTheMatch) {
    openHome();
    for (bool blackWhite : {true, false}) {
        SCOPED_TRACE(blackWhite ? "black and white" : "free style");
        tapOn("LocalCard");
        tapOn(blackWhite ? "BlackWhiteButton" : "FreeStyleButton");
        tapOn("PlayLocalButton");
        ASSERT_TRUE(waitScene("Game2"));
        stepFrames(2);
        EXPECT_EQ(gm().isFreeStyleMode(), !blackWhite);
        leaveMatch();
    }
}

// The local and computer panels share one scoring choice: each shows it when it opens, and the
// match plays it.
TEST_F(HomeNavigation, TheScoringChoiceShowsOnBothPanelsAndReachesTheComputerMatch) {
    openHome();
    tapOn("ComputerCard");  // seen once before the choice is made elsewhere
    tapOn("BackButton");
    tapOn("LocalCard");
    tapOn("BlackWhiteButton");
    tapOn("BackButton");
    tapOn("ComputerCard");
    EXPECT_TRUE(shown("BlackWhiteButtonCpu/Chosen"));
    EXPECT_FALSE(shown("FreeStyleButtonCpu/Chosen"));
    tapOn("PlayCpuButton");
    ASSERT_TRUE(waitScene("Game2"));
    stepFrames(2);
    EXPECT_FALSE(gm().isFreeStyleMode()) << "the match plays the choice the panel showed";
    leaveMatch();
    tapOn("ComputerCard");
    tapOn("FreeStyleButtonCpu");
    EXPECT_TRUE(shown("FreeStyleButtonCpu/Chosen"));
    EXPECT_FALSE(shown("BlackWhiteButtonCpu/Chosen"));
    tapOn("BackButton");
    tapOn("LocalCard");
    EXPECT_TRUE(shown("FreeStyleButton/Chosen"));
    EXPECT_FALSE(shown("BlackWhiteButton/Chosen"));
}

// A name saved in the profile is the one the computer and local panels offer next, the one the
// match shows, and the one the profile shows afterwards: all in the same run.
TEST_F(HomeNavigation, ANameSavedInTheProfileReachesTheComputerAndLocalPanelsAtOnce) {
    openHome();
    const std::string old = hub().playerData.playerName;
    tapOn("ComputerCard");
    EXPECT_EQ(find("InputCpuP1")->getComponent<engine::InputField>()->text(), old);
    tapOn("BackButton");
    tapOn("AvatarButton");
    stepSeconds(0.4f);
    setInput("NameInput", "Mirabel");
    tapOn("SaveProfileButton");
    stepSeconds(0.4f);
    ASSERT_EQ(prefs().getString(quorvel::Constants::KEY_PLAYER_NAME), "Mirabel");
    tapOn("ComputerCard");
    EXPECT_EQ(find("InputCpuP1")->getComponent<engine::InputField>()->text(), "Mirabel");
    tapOn("PlayCpuButton");
    ASSERT_TRUE(waitScene("Game2"));
    stepFrames(2);
    EXPECT_EQ(gm().p1NameText->text, "Mirabel");
    leaveMatch();
    tapOn("LocalCard");
    EXPECT_EQ(find("InputP1")->getComponent<engine::InputField>()->text(), "Mirabel");
    tapOn("BackButton");
    tapOn("ProfileButton");
    EXPECT_EQ(find("ProfileName")->getComponent<engine::Text>()->text, "Mirabel");
}

TEST_F(HomeNavigation, TheComputerPanelsStrengthChoiceReachesTheMatchAndShowsItsMark) {
    using quorvel::Difficulty;
    openHome();
    // Normal comes last on purpose, so the strength set here ends on the normal computer.
    const struct {
        const char* button;
        Difficulty level;
    } cases[] = {{"HardButton", Difficulty::Hard},
                 {"EasyButton", Difficulty::Easy},
                 {"NormalButton", Difficulty::Normal}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        tapOn("ComputerCard");
        tapOn(c.button);
        // Exactly one of the three marks may be active. After HardButton, the marks of EasyButton
        // and NormalButton must be off, which catches an old mark left on.
        for (const char* other : {"EasyButton", "NormalButton", "HardButton"})
            EXPECT_EQ(find(std::string("CpuPanel/") + other + "/Chosen")->activeInHierarchy(),
                      std::string(other) == c.button)
                << other;
        tapOn("PlayCpuButton");
        ASSERT_TRUE(waitScene("Game2"));
        stepFrames(2);
        // The computer plays as player 2, so the strength is asked for that side.
        EXPECT_EQ(quorvel::computerDifficulty(TURN::PLAYER_2), c.level);
        leaveMatch();
    }
    // The last case left the normal computer for the tests that follow.
}

TEST_F(HomeNavigation, RateUsShowsAfterTheFifthMatchOnly) {
    // Starting the match adds one to the stored count, so 3, 4 and 5 become 4, 5 and 6. Only the
    // middle run, which reaches exactly 5, may show the popup.
    for (int before : {3, 4, 5}) {
        SCOPED_TRACE(before);
        openHome();
        prefs().setInt(quorvel::Constants::KEY_TOTAL_PLAYED, before);
        tapOn("PracticeCard");
        ASSERT_TRUE(waitScene("Game2"));
        stepFrames(2);
        // Checked while the match is still open: the count goes up at the start, not when a match
        // is finished.
        EXPECT_EQ(quorvel::crossScene().localStorage().getTotalGamesPlayed(), before + 1);
        leaveMatch();
        // The popup does not come up at once on returning home. The wait covers that delay, and in
        // the other two runs gives a wrong popup time to appear.
        stepSeconds(1.4f);
        EXPECT_EQ(shown("RateUsPopup"), before + 1 == 5);
        // Each pass opens home anew, so the run must be closed first; otherwise one pass would
        // carry its state into the next.
        endRun();
    }
}

// A player back home who starts the next match before the rate-us question comes gets no
// question over the board; it waits for the home screen after that match.
TEST_F(HomeNavigation, TheRateUsQuestionNeverComesOverTheBoard) {
    openHome();
    prefs().setInt(quorvel::Constants::KEY_TOTAL_PLAYED, 3);
    tapOn("PracticeCard");
    ASSERT_TRUE(waitScene("Game2"));
    stepFrames(2);
    leaveMatch();           // 4 matches started: the question, asked for now, would not come
    tapOn("PracticeCard");  // the fifth, before the 1.2 s are up
    ASSERT_TRUE(waitScene("Game2"));
    stepSeconds(2.0f);
    EXPECT_FALSE(shown("RateUsPopup")) << "no question over the board";
    leaveMatch();
    stepSeconds(1.4f);
    EXPECT_TRUE(shown("RateUsPopup")) << "home after the fifth match";
}

TEST_F(HomeNavigation, RatingStoresRatedAndOpensTheStorePage) {
    openHome();
    // Four matches already played make the practice match below the fifth, the one that brings the
    // popup.
    prefs().setInt(quorvel::Constants::KEY_TOTAL_PLAYED, 4);
    tapOn("PracticeCard");
    ASSERT_TRUE(waitScene("Game2"));
    stepFrames(2);
    leaveMatch();
    stepSeconds(1.6f);
    ASSERT_TRUE(shown("RateUsPopup"));
    tapOn("RateButton");
    // The answer is stored as soon as the button is tapped; the popup itself needs the half second
    // below to close.
    EXPECT_EQ(prefs().getString(quorvel::Constants::KEY_RATE_PENDING), "rated");
    stepSeconds(0.5f);
    EXPECT_FALSE(shown("RateUsPopup"));
}

TEST_F(HomeNavigation, QuickLevelWithNoProgressPlaysLevelOne) {
    openHome();
    tapOn("LevelsCard");
    stepSeconds(0.3f);
    tapOn("QuickPlayButton");
    ASSERT_TRUE(waitScene("Game2"));
    EXPECT_EQ(quorvel::crossScene().localStorage().game_Mode, GAME_MODE::CHALLENGE);
    // With no level beaten yet, quick play must pick level 1.
    EXPECT_EQ(quorvel::crossScene().localStorage().selectedLevel, 1);
}

TEST_F(HomeNavigation, QuickLevelWithEveryLevelBeatenSaysSoAndStartsNothing) {
    openHome();
    // The layouts must be loaded before layoutCount() is read below, since the level screen has
    // not been opened yet.
    quorvel::LevelManager::loadLayouts();
    // Level N plays layout N, so the highest level with a layout is the count less one.
    prefs().setInt(quorvel::Constants::LEVEL_ON_KEY, quorvel::LevelManager::layoutCount() - 1);
    tapOn("LevelsCard");
    stepSeconds(0.3f);
    tapOn("QuickPlayButton");
    stepSeconds(0.5f);
    EXPECT_TRUE(shown("MessagePopup"));
    EXPECT_TRUE(textVisible("All Levels Complete"));
    EXPECT_TRUE(textVisible("You have completed every level"));
    // The extra second gives a wrongly started match time to load; the scene must still be the
    // home one.
    stepSeconds(1.0f);
    EXPECT_EQ(scene(), "Home2");
    EXPECT_TRUE(shown("LevelPanel")) << "the player stays on the level select";
    tapOn("MessageButton");
    stepSeconds(0.5f);
    EXPECT_FALSE(shown("MessagePopup"));
}

TEST_F(HomeNavigation, ShopSaysItIsNotThereYetAndOnlineOpensTheRooms) {
    openHome();
    tapOn("ShopButton");
    EXPECT_TRUE(textVisible("Shop Unavailable"));
    EXPECT_TRUE(shown("HomePanel")) << "the shop button changes nothing else";
    tapOn("OnlineCard");
    stepSeconds(0.4f);
    // The shop's message must be gone by now, and opening the rooms must not bring up one of its
    // own.
    EXPECT_FALSE(shown("MessagePopup"));
    EXPECT_TRUE(shown("MultiplayerPanel"));
    EXPECT_FALSE(shown("HomePanel"));
    EXPECT_EQ(hub().global_Topbar.noHomeText->text, "Online");
    tapOn("BackButton");
    EXPECT_TRUE(shown("HomePanel"));
    EXPECT_EQ(scene(), "Home2");
}

TEST_F(HomeNavigation, BackKeyOnHomeAsksToLeaveAndASecondPressHidesTheQuestion) {
    openHome();
    auto& platform = *app().runtime().platform;
    auto pressBack = [&] { app().input().pressBack(); };
    // The back key does three things in this test: on the settings screen it goes home, on the
    // home screen it opens the question, and with the question open it closes it. The last press
    // opens the question again so that Yes can be tapped.
    tapOn("SettingsButton");
    pressBack();
    stepFrames(2);
    EXPECT_FALSE(shown("ExitPopup")) << "only the home screen itself asks";
    EXPECT_TRUE(shown("HomePanel")) << "elsewhere the back key steps back home";
    pressBack();
    stepSeconds(0.4f);
    EXPECT_TRUE(shown("ExitPopup"));
    pressBack();
    stepSeconds(0.4f);
    EXPECT_FALSE(shown("ExitPopup"));
    pressBack();
    stepSeconds(0.4f);
    tapOn("ExitYesButton");
    // The quit is only requested from the platform, so the test can still read it after the tap.
    EXPECT_TRUE(platform.quitRequested());
}

// Off the board the back key does what a phone player expects of it: it closes the popup on top
// (one at a time), then leaves a screen for the home screen as the top bar's arrow does; from the
// result screen that loads the home scene.
TEST_F(HomeNavigation, BackKeyClosesThePopupOnTopThenStepsBackToTheHomeScreen) {
    openHome();
    auto back = [&] {
        app().input().pressBack();
        stepSeconds(0.5f);
    };
    struct Case {
        std::vector<std::string> taps;
        std::vector<std::string> closedInTurn;  // what each press closes, the last a screen
    } cases[] = {
        {{"SettingsButton"}, {"SettingsPanel"}},
        {{"ProfileButton"}, {"ProfilePanel"}},
        {{"AboutButton"}, {"AboutPanel"}},
        {{"LocalCard"}, {"LocalPanel"}},
        {{"ComputerCard"}, {"CpuPanel"}},
        {{"LevelsCard", "LevelCard1"}, {"WhichTargetPopup", "LevelPanel"}},
        {{"AvatarButton"}, {"ProfilePopup"}},
        {{"OnlineCard", "PlayRoomButton3"}, {"MessagePopup", "MultiplayerPanel"}},
        {{"ProfileButton", "RewardsButton"}, {"RewardsPopup", "ProfilePanel"}},
        {{"AboutButton", "MoreGamesButton"}, {"PromoPopup", "AboutPanel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taps.front());
        for (const std::string& t : c.taps) {
            tapOn(t);
            stepSeconds(0.4f);
        }
        for (const std::string& o : c.closedInTurn) {
            ASSERT_TRUE(shown(o)) << o;
            back();
            EXPECT_FALSE(shown(o)) << o << " is still open";
            EXPECT_FALSE(shown("ExitPopup")) << "no question before the home screen";
        }
        EXPECT_TRUE(shown("HomePanel"));
        EXPECT_EQ(hub().screen_type, quorvel::SCREEN_TYPE::HOME);
    }
    auto& ls = quorvel::crossScene().localStorage();
    ls.game_Mode = GAME_MODE::CPU;
    ls.setGameoverParams(GAME_MODE::CPU, quorvel::TURN::PLAYER_1, 9, 3, 0, 0, 0, 0);
    hub().uiManager->showGameOverScreen();
    ASSERT_TRUE(waitScene("SceneOver"));
    stepFrames(2);
    back();
    EXPECT_TRUE(waitScene("Home2")) << "back from the result screen loads home";
}

// The scene loaders for buttons: each starter loads the board by an existing name, the menus
// out of its way, and leaves the match to play what the cross-scene state already says; the
// menus' loader brings the home screen back, an online match's mark cleared.
TEST_F(HomeNavigation, TheSceneLoadersOnlyLoadTheirScenes) {
    using quorvel::IndexSceneManager;
    EXPECT_EQ(IndexSceneManager::STATIC_INDEX_SCENE, "Home2");
    EXPECT_EQ(IndexSceneManager::STATIC_GAME_SCENE, "Game2");
    openHome();
    auto* loaders = find("HomeScene")->getComponent<IndexSceneManager>();
    ASSERT_NE(loaders, nullptr) << "the home scene carries the loaders";
    struct Case {
        const char* name;
        void (IndexSceneManager::*start)();
        GAME_MODE mode;
    } cases[] = {{"start2PlayerGame", &IndexSceneManager::start2PlayerGame, GAME_MODE::LOCAL},
                 {"startComputerGame", &IndexSceneManager::startComputerGame, GAME_MODE::CPU},
                 {"startLevelsGame", &IndexSceneManager::startLevelsGame, GAME_MODE::PRACTICE},
                 {"startArcadeGame", &IndexSceneManager::startArcadeGame, GAME_MODE::PRACTICE}};
    auto& ls = quorvel::crossScene().localStorage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ls.resetLocalStorage();
        ls.game_Mode = c.mode;
        ls.isOnlineMatch = true;  // left over: only the way home clears it
        loaders = find("HomeScene")->getComponent<IndexSceneManager>();
        ASSERT_NE(loaders, nullptr);
        (loaders->*c.start)();
        ASSERT_TRUE(waitScene("Game2"));
        stepFrames(2);
        EXPECT_FALSE(shown("HomePanel")) << "the menus are out of the board's way";
        EXPECT_FALSE(shown("TopBar"));
        EXPECT_EQ(ls.game_Mode, c.mode) << "nothing set for the board";
        EXPECT_EQ(ls.selectedLevel, -1);
        EXPECT_TRUE(ls.isOnlineMatch);
        IndexSceneManager::loadIndexScene();
        ASSERT_TRUE(waitScene("Home2"));
        stepFrames(2);
        EXPECT_TRUE(shown("HomePanel"));
        EXPECT_FALSE(ls.isOnlineMatch);
    }
}

}  // namespace

namespace {
// The back key everywhere the player can be: it closes the newest popup first, then leaves the
// screen; nothing stacks a second question on a popup already open.
TEST_F(HomeNavigation, TheBackKeyClosesTheTopPopupOrLeavesTheScreenEverywhere) {
    openHome();
    auto back = [&] {
        app().input().pressBack();
        stepSeconds(0.5f);
    };
    // About → More games → the "More from us" popup: back closes it and leaves About open.
    tapOn("AboutButton");
    tapOn("MoreGamesButton");
    stepFrames(1);
    ASSERT_TRUE(shown("PromoPopup"));
    back();
    EXPECT_FALSE(shown("PromoPopup"));
    EXPECT_TRUE(shown("AboutPanel")) << "the screen under the popup stayed";
    EXPECT_FALSE(shown("ExitPopup"));
    back();
    EXPECT_TRUE(shown("HomePanel"));
    EXPECT_FALSE(shown("ExitPopup"));

    // About → How to play: the demonstration board opens under its pages. The first back closes
    // the pages, the second leaves the demonstration for the home screen.
    tapOn("AboutButton");
    tapOn("HowToPlayBoardButton");
    ASSERT_TRUE(waitScene("TutorialBoard"));
    stepFrames(2);
    ASSERT_TRUE(shown("HowToPlay"));
    back();
    EXPECT_FALSE(shown("HowToPlay"));
    EXPECT_EQ(scene(), "TutorialBoard");
    back();
    ASSERT_TRUE(waitScene("Home2"));
    stepFrames(2);
    EXPECT_TRUE(shown("HomePanel"));

    // On the board the newest popup closes first: the pages opened from the pause popup, then
    // the pause popup is gone too and the next press opens it again.
    tapOn("PracticeCard");
    ASSERT_TRUE(waitScene("Game2"));
    stepFrames(2);
    back();
    ASSERT_TRUE(shown("GamePausedPanel"));
    tapOn("HowToPlayButton");
    stepFrames(1);
    ASSERT_TRUE(shown("HowToPlay"));
    back();
    EXPECT_FALSE(shown("HowToPlay"));
    EXPECT_FALSE(shown("GamePausedPanel"));
    back();
    EXPECT_TRUE(shown("GamePausedPanel"));
    back();
    EXPECT_FALSE(shown("GamePausedPanel"));
    EXPECT_EQ(quorvel::crossScene().popups().names(), std::vector<std::string>{});
}
}  // namespace
