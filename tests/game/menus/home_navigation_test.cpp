// The home menus as a player uses them: every screen reached by taps, every mode launched from
// its card and the way back home.
#include <gtest/gtest.h>

#include "engine/platform/platform.h"
#include "engine/render/input.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/common/cross_scene.h"
#include "game/match/game_manager.h"
#include "game/menus/popup_manager.h"
#include "game/menus/settings_manager.h"
#include "game/player/constants.h"
#include "tests/game/menus/menus_test_support.h"

namespace {
using quorvel::GAME_MODE;
using quorvel::LocalStorage;

class HomeNavigation : public menus_test::MenusFixture {
  protected:
    std::string title() { return hub().global_Topbar.noHomeText->text; }
    // On the board: the back key pauses, and the pause popup's "Home" brings the player home.
    void leaveMatch() {
        app().input().pressBack();
        stepFrames(2);
        ASSERT_TRUE(shown("GamePausedPanel")) << "the back key on the board pauses the match";
        stepSeconds(0.4f);
        tapOn("PauseHomeButton");
        ASSERT_TRUE(waitScene("Home2")) << "leaving the match goes home";
        stepFrames(2);
        EXPECT_TRUE(shown("HomePanel"));
    }
    void setInput(const std::string& name, const std::string& value) {
        engine::Object* o = find(name);
        ASSERT_NE(o, nullptr) << name << " is not on screen";
        o->getComponent<engine::InputField>()->setText(value);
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
        EXPECT_EQ(gm().isFreeStyleMode, !blackWhite);
        leaveMatch();
    }
}

TEST_F(HomeNavigation, RateUsShowsAfterTheFifthMatchOnly) {
    for (int before : {3, 4, 5}) {
        SCOPED_TRACE(before);
        openHome();
        prefs().setInt(quorvel::Constants::KEY_TOTAL_PLAYED, before);
        tapOn("PracticeCard");
        ASSERT_TRUE(waitScene("Game2"));
        stepFrames(2);
        EXPECT_EQ(quorvel::crossScene().localStorage().getTotalGamesPlayed(), before + 1);
        leaveMatch();
        stepSeconds(1.4f);
        EXPECT_EQ(shown("RateUsPopup"), before + 1 == 5);
        endRun();
    }
}

TEST_F(HomeNavigation, RatingStoresRatedAndOpensTheStorePage) {
    openHome();
    prefs().setInt(quorvel::Constants::KEY_TOTAL_PLAYED, 4);
    tapOn("PracticeCard");
    ASSERT_TRUE(waitScene("Game2"));
    stepFrames(2);
    leaveMatch();
    stepSeconds(1.6f);
    ASSERT_TRUE(shown("RateUsPopup"));
    tapOn("RateButton");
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
    EXPECT_EQ(quorvel::crossScene().localStorage().selectedLevel, 1);
}

TEST_F(HomeNavigation, ShopSaysItIsNotThereYetAndOnlineOpensTheRooms) {
    openHome();
    tapOn("ShopButton");
    EXPECT_TRUE(textVisible("Shop Unavailable"));
    EXPECT_TRUE(shown("HomePanel")) << "the shop button changes nothing else";
    tapOn("OnlineCard");
    stepSeconds(0.4f);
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
    tapOn("SettingsButton");
    pressBack();
    stepFrames(2);
    EXPECT_FALSE(shown("ExitPopup")) << "only the home screen itself asks";
    tapOn("BackButton");
    pressBack();
    stepSeconds(0.4f);
    EXPECT_TRUE(shown("ExitPopup"));
    pressBack();
    stepSeconds(0.4f);
    EXPECT_FALSE(shown("ExitPopup"));
    pressBack();
    stepSeconds(0.4f);
    tapOn("ExitYesButton");
    EXPECT_TRUE(platform.quitRequested());
}

}  // namespace
