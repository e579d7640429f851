// The splash and its login view, the profile popup, the settings switches and a damaged stored
// player record.
#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/render/input.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/menus/logo.h"
#include "game/menus/ui_manager.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/sound_gate.h"
#include "game/ui/popup_manager.h"
#include "game/ui/settings_manager.h"
#include "tests/game/menus/menus_test_support.h"

namespace {
using quorvel::Constants;

// Adds one reader to the shared menus fixture, for the line of text with which the splash tells
// the player what it is doing.
class SplashTest : public menus_test::MenusFixture {
  protected:
    // Looks the object up again on each call, so the answer stays right after a restart has
    // rebuilt the scene. It reads the text whether or not the object is visible, and it needs a
    // scene that holds MessageText.
    std::string message() { return find("MessageText")->getComponent<engine::Text>()->text; }
};

// Runs two launches against the same stored settings. The first finds no login key, loads straight
// through and leaves the key at "1"; the second finds it and stops at the login view until a
// button is tapped.
TEST_F(SplashTest, FirstLaunchLoadsHomeWithoutTheLoginViewAndLaterLaunchesShowIt) {
    makeApp();
    quorvel::launchApp();
    stepFrames(2);
    EXPECT_EQ(scene(), "Splash");
    EXPECT_TRUE(shown("LoadingView"));
    EXPECT_FALSE(shown("LoginView"));
    EXPECT_EQ(message(), "Loading, Please Wait..");
    // Together with the two frames above this is just over 1.5 s, still inside the splash's
    // minimum wait, so the scene must not have changed yet.
    stepSeconds(1.5f);
    EXPECT_EQ(scene(), "Splash") << "even an instant load shows the splash for a short wait";
    const float fill = find("LoadingBar/Fill")->getComponent<engine::Image>()->fillAmount;
    EXPECT_GT(fill, 0.3f) << "the bar shows the load's progress";
    ASSERT_TRUE(waitScene("Home2", 6.0f));
    stepSeconds(1.0f);
    // Read a second after the home screen is up, so the check does not depend on the exact moment
    // at which the splash or the home screen writes the key.
    EXPECT_EQ(prefs().getString(Constants::KEY_SHOW_LOGIN), "1")
        << "the first run was marked as offered";

    // The second launch depends on the "1" checked above: with that key lost in the restart, the
    // splash would load on its own as before.
    restart();
    stepFrames(2);
    EXPECT_TRUE(shown("LoginView"));
    EXPECT_FALSE(shown("LoadingView"));
    EXPECT_EQ(message(), "Welcome Back :D");
    // Twice the wait used for the first launch, to tell a splash that holds for the player from
    // one that is merely slow.
    stepSeconds(3.0f);
    EXPECT_EQ(scene(), "Splash") << "the login view waits for a button";
    // A failed login changes the message and nothing else: the view stays up, so the guest button
    // below can still be tapped.
    tapOn("FbButton");
    EXPECT_EQ(message(), "Unable to login, try again later");
    EXPECT_TRUE(shown("LoginView"));
    // Choosing guest play swaps the views back and starts the same load as on a first launch,
    // hence the same message and the same six seconds allowed.
    tapOn("GuestButton");
    EXPECT_EQ(message(), "Loading, Please Wait..");
    EXPECT_FALSE(shown("LoginView"));
    EXPECT_TRUE(waitScene("Home2", 6.0f));
}

// A tapped push message leaves its "url" on the launch: the splash opens it once, after a
// vibration and a frame, and only a web address.
TEST_F(SplashTest, APushMessagesAddressIsOpenedOnceFromTheSplash) {
    // Pairs the launch's "url" extra with the expected outcome. A null pointer means that no extra
    // is set, while "" sets one that is empty; both must open nothing, as must schemes other than
    // http and https.
    struct Case {
        const char* url;  // nullptr: no extra at all
        bool opens;
    } cases[] = {{"https://quorvel.example/news?id=7", true},
                 {"http://quorvel.example/", true},
                 {nullptr, false},
                 {"", false},
                 {"javascript:alert(1)", false},
                 {"market://details?id=quorvel", false}};
    // Each address gets its own app, closed by endRun at the bottom, so the counts of vibrations
    // and opened pages start from zero for every case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url ? c.url : "(none)");
        makeApp();
        auto browser = std::make_unique<engine::RecordingBrowser>();
        // The platform takes ownership of the browser two lines on, so a plain pointer is kept to
        // read the recording. It must not be used once endRun has closed this app.
        engine::RecordingBrowser* opened = browser.get();
        app().platform().setBrowser(std::move(browser));
        if (c.url) app().platform().setLaunchExtras({{"url", c.url}});
        quorvel::launchApp();
        // Catches the moment between the two steps: the vibration has already been counted, but
        // the page is not open yet. Stepping further here would hide their order.
        stepFrames(2);  // the splash starts
        EXPECT_TRUE(opened->opened().empty()) << "a frame after the vibration";
        EXPECT_EQ(app().platform().vibrations(), c.opens ? 1 : 0);
        stepFrames(2);
        // Asserted rather than expected, because the next check reads element 0 and an empty list
        // would have none.
        ASSERT_EQ(opened->opened().size(), c.opens ? 1u : 0u);
        if (c.opens) {
            EXPECT_EQ(opened->opened()[0], c.url);
        }
        // Away and back while the splash is up: once is enough.
        app().runtime().broadcastPause(true);
        // The return from the pause is where a late message is picked up, as the next test shows,
        // so it is also where the same address could be opened a second time.
        app().runtime().broadcastPause(false);
        stepFrames(3);
        EXPECT_EQ(opened->opened().size(), c.opens ? 1u : 0u);
        EXPECT_EQ(app().platform().vibrations(), c.opens ? 1 : 0);
        endRun();
    }
}

// A launch without an address opens nothing, and a message tapped while the splash still waits
// (on its welcome-back view) is opened when the app runs again.
TEST_F(SplashTest, APushMessageArrivingWhileTheSplashWaitsIsOpenedWhenTheAppResumes) {
    // The login key is stored before the launch so that the splash stops at its login view.
    // Without it the splash would go on to the home screen and might be gone before the message
    // arrives.
    makeApp();
    prefs().setString(Constants::KEY_SHOW_LOGIN, "1");
    auto browser = std::make_unique<engine::RecordingBrowser>();
    engine::RecordingBrowser* opened = browser.get();
    app().platform().setBrowser(std::move(browser));
    quorvel::launchApp();
    stepSeconds(1.0f);
    ASSERT_TRUE(shown("LoginView"));
    // Guards the later count: the one page opened at the end must come from the message and not
    // from the launch itself.
    EXPECT_TRUE(opened->opened().empty());
    app().runtime().broadcastPause(true);
    // Set between the pause and the resume, in the order a player causes it: the app is in the
    // background, a message is tapped, and the app comes forward with the new extra.
    app().platform().setLaunchExtras({{"url", "https://quorvel.example/offer"}});
    app().runtime().broadcastPause(false);
    stepFrames(3);
    ASSERT_EQ(opened->opened().size(), 1u);
    EXPECT_EQ(opened->opened()[0], "https://quorvel.example/offer");
    // The home screen does not open it again.
    tapOn("GuestButton");
    ASSERT_TRUE(waitScene("Home2", 6.0f));
    // The test leaves the extras in place, so this second pause and resume on the home screen
    // meets the same address again. A total still at 1 shows that it was used up on the splash.
    app().runtime().broadcastPause(true);
    app().runtime().broadcastPause(false);
    stepFrames(3);
    EXPECT_EQ(opened->opened().size(), 1u);
}

using ProfileTest = menus_test::MenusFixture;

// Works through the cases in one running app, so each case starts from the name the one before it
// left. A refused name must leave both the stored key and the live record as they were.
TEST_F(ProfileTest, ShortNamesAreRefusedWithAReasonAndLongerOnesAreStored) {
    openHome();
    const std::string original = hub().playerData.playerName;
    struct Case {
        const char* typed;
        bool stored;
    } cases[] = {{"", false}, {"Bob", false}, {"Ünal", true}, {"Mira", true}};
    // Follows what should be stored at each point: the starting name through "" and "Bob", then
    // "Ünal", then "Mira".
    std::string expected = original;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        tapOn("AvatarButton");
        stepSeconds(0.4f);
        ASSERT_TRUE(shown("ProfilePopup"));
        // Typed as a player types: the field taken, the old name erased, the new one typed.
        tapOn("NameInput");
        auto* field = find("NameInput")->getComponent<engine::InputField>();
        // The count is taken once, before the text shrinks. It is in bytes, and "Ünal" has five
        // bytes for four letters in UTF-8, so there is at least one press for each character and
        // the field ends up empty.
        for (std::size_t i = field->text().size(); i > 0; --i) app().input().keyBackspace();
        if (*c.typed) app().input().textInput(c.typed);
        stepFrames(1);
        tapOn("SaveProfileButton");
        stepSeconds(0.4f);
        if (c.stored) expected = c.typed;
        // The key and the record in memory are checked against the same value, because a save that
        // reached just one of them would show one name now and another after a restart.
        EXPECT_EQ(prefs().getString(Constants::KEY_PLAYER_NAME), expected);
        EXPECT_EQ(hub().playerData.playerName, expected);
        if (!c.stored) {
            EXPECT_TRUE(shown("ProfilePopup")) << "the popup stays to say why";
            EXPECT_TRUE(textVisible("Names need at least 4 letters; the old name stays"));
            // A refused save leaves the popup open, so it is closed by hand. Otherwise the next
            // case would tap the avatar button with the popup still up.
            tapOn("CloseProfileButton");
            stepSeconds(0.4f);
        }
        EXPECT_FALSE(shown("ProfilePopup"));
    }
    // Relies on the case order: "Mira" is the last name stored, so it is the one the profile
    // screen must show.
    tapOn("ProfileButton");
    EXPECT_TRUE(textVisible("Mira")) << "the profile screen shows the saved name";
}

// Saves twice, first with nothing picked and then with a pick, because a save that wrote a default
// for "no pick" would overwrite the player's avatar.
TEST_F(ProfileTest, APickedAvatarIsStoredAndShownAndASaveWithoutAPickKeepsTheOldOne) {
    openHome();
    const std::string before = prefs().getString(Constants::KEY_PLAYER_AVATAR);
    tapOn("AvatarButton");
    stepSeconds(0.4f);
    tapOn("SaveProfileButton");
    EXPECT_EQ(prefs().getString(Constants::KEY_PLAYER_AVATAR), before);
    // Lets the popup finish closing before it is opened again.
    stepSeconds(0.4f);
    tapOn("AvatarButton");
    stepSeconds(0.4f);
    tapOn("Avatar5");
    EXPECT_TRUE(shown("Avatar5/Tick")) << "the picked avatar is ticked";
    EXPECT_FALSE(shown("Avatar1/Tick"));
    tapOn("SaveProfileButton");
    // The key holds a position counted from 0 while the buttons and picture files count from 1:
    // Avatar5 is stored as "4" and drawn from avatar_5.svg.
    EXPECT_EQ(prefs().getString(Constants::KEY_PLAYER_AVATAR), "4");
    stepFrames(2);
    EXPECT_EQ(hub().global_Topbar.avatarProfile->sprite, "art/ui/avatar_5.svg");
}

// A name typed for a match is that match's, and an avatar picked and then closed away is not
// chosen: the profile and its popup show, and Save keeps, what is stored.
TEST_F(ProfileTest, AMatchsNameAndADismissedAvatarAreNotThePlayersOwn) {
    // Makes two changes that must not stick, a name typed for a local match and an avatar picked
    // but closed away. It then compares the profile, the popup, the top bar and the stored keys
    // with the values read here at the start.
    openHome();
    const std::string name = prefs().getString(Constants::KEY_PLAYER_NAME);
    const std::string avatar = prefs().getString(Constants::KEY_PLAYER_AVATAR);
    tapOn("LocalCard");
    tapOn("InputP1");
    auto* p1 = find("InputP1")->getComponent<engine::InputField>();
    for (std::size_t i = p1->text().size(); i > 0; --i) app().input().keyBackspace();
    app().input().textInput("Bobby");
    stepFrames(1);
    tapOn("PlayLocalButton");
    ASSERT_TRUE(waitScene("Game2"));
    stepSeconds(1.0f);
    tapOn("SameSideButton");
    stepSeconds(1.0f);
    // The back key brings up the pause popup, which holds the home button tapped next.
    app().input().pressBack();
    stepSeconds(0.6f);
    tapOn("PauseHomeButton");
    ASSERT_TRUE(waitScene("Home2"));
    stepFrames(2);

    tapOn("ProfileButton");
    EXPECT_EQ(find("ProfileName")->getComponent<engine::Text>()->text, name);
    EXPECT_FALSE(textVisible("Bobby"));
    tapOn("EditProfileButton");
    stepSeconds(0.4f);
    EXPECT_EQ(find("NameInput")->getComponent<engine::InputField>()->text(), name);
    // The pick has to differ from the stored avatar or the test would prove nothing. Stored "5" is
    // Avatar6, so Avatar3 is taken in that case and Avatar6 in all others.
    const std::string other = avatar == "5" ? "Avatar3" : "Avatar6";
    tapOn(other);
    tapOn("CloseProfileButton");
    stepSeconds(0.4f);
    // The file number is the stored number plus one, so a stored "0" must show avatar_1.svg.
    EXPECT_EQ(hub().global_Topbar.avatarProfile->sprite,
              "art/ui/avatar_" + std::to_string(std::stoi(avatar) + 1) + ".svg")
        << "the closed pick is not shown as the player's";
    tapOn("EditProfileButton");
    stepSeconds(0.4f);
    EXPECT_TRUE(shown("Avatar" + std::to_string(std::stoi(avatar) + 1) + "/Tick"))
        << "the popup opens on the stored avatar";
    EXPECT_FALSE(shown(other + "/Tick"));
    // Saves without a new pick after the dismissed one. If the popup still remembered that pick,
    // this save would store it.
    tapOn("SaveProfileButton");
    stepSeconds(0.4f);
    EXPECT_EQ(prefs().getString(Constants::KEY_PLAYER_NAME), name);
    EXPECT_EQ(prefs().getString(Constants::KEY_PLAYER_AVATAR), avatar);
}

using SettingsTest = menus_test::MenusFixture;

// The pause popup's switches write the same keys: the settings screen, seen before, shows what
// they stored when it opens again, and a tap then does what the player sees.
TEST_F(SettingsTest, TheSettingsScreenShowsWhatThePausePopupStored) {
    // Visits the settings screen once before the match, so that it has already shown its switches
    // as on. Coming back then tests whether it reads the stored values again instead of keeping
    // its first picture.
    openHome();
    tapOn("SettingsButton");
    EXPECT_FALSE(shown("SfxToggle/Off"));
    tapOn("BackButton");
    tapOn("PracticeCard");
    ASSERT_TRUE(waitScene("Game2"));
    ASSERT_TRUE(waitStrikerReady(1));
    tapOn("PauseButton");
    stepSeconds(0.6f);
    tapOn("PauseSfxToggle");
    tapOn("PauseVibrateToggle");
    // Everything after this compares the settings screen with the stored value, so the test stops
    // here if the pause popup did not write it.
    ASSERT_EQ(prefs().getString(Constants::SETTING_SFX), "0");
    tapOn("PauseHomeButton");
    ASSERT_TRUE(waitScene("Home2"));
    stepFrames(2);
    tapOn("SettingsButton");
    EXPECT_TRUE(shown("SfxToggle/Off"));
    EXPECT_TRUE(shown("VibrateToggle/Off"));
    // The music switch was left alone in the pause popup, so it must still show as on while the
    // other two show as off.
    EXPECT_FALSE(shown("MusicToggle/Off"));
    // The tap must flip the stored "0" to "1". A screen still holding the "on" from its first
    // visit would take this tap as switching off.
    tapOn("SfxToggle");  // the player sees "OFF" and means on
    EXPECT_EQ(prefs().getString(Constants::SETTING_SFX), "1");
    EXPECT_FALSE(shown("SfxToggle/Off"));
}

// Takes each switch through off and back on, comparing the stored value and the visible "Off" mark
// after both taps.
TEST_F(SettingsTest, SwitchesToggleTheirStoredValueAndTheSoundGateFollowsAtOnce) {
    openHome();
    tapOn("SettingsButton");
    struct Case {
        const char* button;
        const char* off;
        const char* key;
    } cases[] = {{"MusicToggle", "MusicToggle/Off", Constants::SETTING_MUSIC},
                 {"SfxToggle", "SfxToggle/Off", Constants::SETTING_SFX},
                 {"VibrateToggle", "VibrateToggle/Off", Constants::SETTING_VIBRATE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_FALSE(shown(c.off)) << "a fresh install has every switch on";
        tapOn(c.button);
        EXPECT_EQ(prefs().getString(c.key), "0");
        EXPECT_TRUE(shown(c.off));
        // Wrapped in a string so that the text of the keys is compared and not their addresses.
        // The gate follows the effects switch, so it is checked as closed in that case alone.
        if (std::string(c.key) == Constants::SETTING_SFX) {
            EXPECT_FALSE(quorvel::soundEffectsOn());
        }
        tapOn(c.button);
        EXPECT_EQ(prefs().getString(c.key), "1");
        EXPECT_FALSE(shown(c.off));
        EXPECT_TRUE(quorvel::soundEffectsOn());
    }
}

// A switch holds "1" or "0": anything else is damage, named in the log and read as the
// switch's default (on), and the next tap turns it off.
TEST_F(SettingsTest, AnUnexpectedStoredValueIsNamedInTheLogAndReadAsOn) {
    // Covers a word, an empty text and a number outside the pair, each in a new run, since the
    // final tap replaces the damaged value with "0".
    for (const char* stored : {"yes", "", "2"}) {
        SCOPED_TRACE(stored);
        openHome();
        // Cleared once the home screen is up and before the damage is written, so a warning found
        // below comes from reading the damaged value.
        engine::log::clearRecent();
        prefs().setString(Constants::SETTING_SFX, stored);
        tapOn("SettingsButton");
        // Runs the screen's refresh directly as well, so what is checked next reflects the damaged
        // value just written.
        hub().settingsManager->updateUI();
        EXPECT_FALSE(shown("SfxToggle/Off"));
        EXPECT_TRUE(quorvel::soundEffectsOn());
        // Matches the warning up to the point where the stored text would follow, so one search
        // serves all three values.
        EXPECT_NE(engine::log::recent().find("[warning] stored \"settings_sfx\" holds the text"),
                  std::string::npos)
            << engine::log::recent();
        // The damaged value counts as on, so the tap must store "0" and so also repair the key.
        tapOn("SfxToggle");
        EXPECT_EQ(prefs().getString(Constants::SETTING_SFX), "0");
        EXPECT_TRUE(shown("SfxToggle/Off"));
        endRun();
    }
}

// Every one-shot sound of the menus, the popups, the level start and the level result obeys the
// switch; only the result screen's win music and the computer's loss rain play whatever it says.
TEST_F(SettingsTest, SoundEffectsOffSilencesMenusPopupsAndLevelResultsButNotTheResultMusic) {
    // The same route is played with the switch on and off. The run with "1" shows that these taps
    // do make sounds, without which the silence of the "0" run would mean nothing.
    struct Case {
        const char* sfx;
        bool menuSounds;
    } cases[] = {{"1", true}, {"0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("settings_sfx ") + c.sfx);
        openHome();
        stepSeconds(1.0f);
        // Written after the home screen has had a second to settle, so sounds from its opening are
        // not in the count taken next.
        prefs().setString(Constants::SETTING_SFX, c.sfx);
        auto started = [&] { return app().audio().voicesStarted(); };
        // Just the growth of this count matters. With the switch off, a single voice started
        // anywhere along the route makes the check below fail.
        const auto before = started();
        for (const char* b :
             {"SettingsButton", "BackButton", "AvatarButton", "Avatar3", "CloseProfileButton",
              "LevelsCard", "LevelCard1", "PlayLevelButton"}) {
            tapOn(b);
            stepSeconds(0.5f);
        }
        ASSERT_TRUE(waitScene("Game2"));
        stepSeconds(1.0f);
        EXPECT_EQ(started() > before, c.menuSounds)
            << "clicks, pop-ins, the avatar pick, level start";

        // One result screen per row. With the switch at "0", the two CHALLENGE rows must add no
        // voice, while the CPU loss and the LOCAL win must still add at least one.
        struct Result {
            quorvel::GAME_MODE mode;
            quorvel::TURN won;
            bool alwaysHeard;  // the win music and the loss rain ignore the switch
        } results[] = {{quorvel::GAME_MODE::CHALLENGE, quorvel::TURN::PLAYER_1, false},
                       {quorvel::GAME_MODE::CHALLENGE, quorvel::TURN::PLAYER_2, false},
                       {quorvel::GAME_MODE::CPU, quorvel::TURN::PLAYER_2, true},
                       {quorvel::GAME_MODE::LOCAL, quorvel::TURN::PLAYER_1, true}};
        for (const Result& r : results) {
            // Packs both values into one number for the failure message: the mode in the tens and
            // the winner in the units.
            SCOPED_TRACE(static_cast<int>(r.mode) * 10 + static_cast<int>(r.won));
            auto& ls = quorvel::crossScene().localStorage();
            ls.game_Mode = r.mode;
            // The result is set up by hand instead of playing a match. The remaining numbers are
            // the same in every row, so the mode and the winner are what differ.
            ls.setGameoverParams(r.mode, r.won, 9, 4, 0, 40, 1, 3);
            const auto atResult = started();
            hub().uiManager->showGameOverScreen();
            ASSERT_TRUE(waitScene("SceneOver"));
            stepSeconds(3.0f);  // a won level's stars, music and values have all appeared
            EXPECT_EQ(started() > atResult, c.menuSounds || r.alwaysHeard);
            // Goes home between results so that each result screen is entered afresh, and the next
            // count is taken after that return.
            hub().uiManager->showHomeScreen();
            ASSERT_TRUE(waitScene("Home2"));
        }
        endRun();
    }
}

using PlayerRecordTest = menus_test::MenusFixture;

// Stores a damaged record beside sound separate keys, then checks that the game starts from those
// keys, reports the damage once and does not rewrite the text.
TEST_F(PlayerRecordTest, ADamagedStoredRecordIsTreatedAsAbsentWithOneLineAndLeftUntouched) {
    // Besides broken syntax and wrong types there are numbers that are valid JSON but do not fit.
    // 1e300 and -1e39 lie outside a float's range of about 3.4e38 either way. 4294967298 is 2 to
    // the power 32 plus 2, so cut to 32 bits it would become a believable level 2; the range has
    // to be checked before the conversion.
    const char* damaged[] = {
        "not json at all",
        R"({"playerName": 7, "guestName": "", "playerAvatar": "3", "guestAvatar": "", "playerCoin": 10,
            "playerToken": 0, "playerCurrentExp": 0, "targetExp": 0, "playerLevel": 2})",
        R"({"playerName": "Kim", "guestName": "", "playerAvatar": "3", "guestAvatar": "", "playerCo)",
        R"([1, 2, 3])",
        R"({"playerName": "Kim", "guestName": "", "playerAvatar": "3", "guestAvatar": "", "playerCoin": "lots",
            "playerToken": 0, "playerCurrentExp": 0, "targetExp": 0, "playerLevel": 2})",
        // Found by the player record fuzzer: a number no float holds read as an infinite purse,
        // and a level past the int range wrapped round.
        R"({"playerName": "Kim", "guestName": "", "playerAvatar": "3", "guestAvatar": "", "playerCoin": 1e300,
            "playerToken": 0, "playerCurrentExp": 0, "targetExp": 0, "playerLevel": 2})",
        R"({"playerName": "Kim", "guestName": "", "playerAvatar": "3", "guestAvatar": "", "playerCoin": 10,
            "playerToken": 0, "playerCurrentExp": 0, "targetExp": -1e39, "playerLevel": 2})",
        R"({"playerName": "Kim", "guestName": "", "playerAvatar": "3", "guestAvatar": "", "playerCoin": 10,
            "playerToken": 0, "playerCurrentExp": 0, "targetExp": 0, "playerLevel": 4294967298})"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        makeApp();
        prefs().setString(Constants::KEY_PLAYER_DATA, text);
        // Values found in none of the damaged records, so seeing them later proves that the
        // separate keys were used. Half of "Kim" or a purse of 10 would show that part of a
        // damaged record got through.
        prefs().setString(Constants::KEY_PLAYER_NAME, "Stored");
        prefs().setString(Constants::KEY_PLAYER_AVATAR, "6");
        prefs().setFloat(Constants::KEY_PLAYER_COIN, 1234.0f);
        engine::log::clearRecent();
        quorvel::launchApp();
        // No login key is stored here, so the splash passes to the home screen by itself, and
        // eight seconds covers its wait.
        ASSERT_TRUE(stepUntil([&] { return scene() == "Home2"; }, 8.0f));
        stepFrames(2);
        EXPECT_EQ(hub().playerData.playerName, "Stored");
        EXPECT_EQ(hub().playerData.playerAvatar, "6");
        EXPECT_TRUE(textVisible("1,234")) << "the top bar shows the stored coins";
        EXPECT_EQ(prefs().getString(Constants::KEY_PLAYER_DATA), text)
            << "the stored text stays as it was";
        const std::string log = engine::log::recent(200);
        std::size_t lines = 0;
        // Counts the matches by searching again from one character past the last hit. Exactly one
        // is required: none would hide the damage, and more would mean that it is reported on
        // repeated reads.
        for (auto p = log.find("\"PlayerData\" is damaged"); p != std::string::npos;
             p = log.find("\"PlayerData\" is damaged", p + 1))
            ++lines;
        EXPECT_EQ(lines, 1u);
        endRun();
    }
}

// Damaged separate keys: an empty name or an avatar that is none of the pictures would show a
// blank; each is named in the log and filled as on a first start, and the game goes on.
TEST_F(PlayerRecordTest, AnEmptyNameOrAnAvatarOutsideThePicturesIsReplacedWithALogLine) {
    // The avatars sit on both sides of the limits: "0" and "9" are the first and last of the ten
    // pictures and stay, while "-2" and "10" fall outside. A name of spaces counts as empty.
    struct Case {
        const char* name;
        const char* avatar;
        bool nameMended, avatarMended;
    } cases[] = {{"", "4", true, false},         {"   ", "4", true, false},
                 {"Keeper", "99", false, true},  {"Keeper", "-2", false, true},
                 {"Keeper", "abc", false, true}, {"Keeper", "10", false, true},
                 {"Keeper", "0", false, false},  {"Keeper", "9", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("name \"") + c.name + "\", avatar \"" + c.avatar + "\"");
        makeApp();
        prefs().setString(Constants::KEY_PLAYER_NAME, c.name);
        prefs().setString(Constants::KEY_PLAYER_AVATAR, c.avatar);
        engine::log::clearRecent();
        quorvel::launchApp();
        ASSERT_TRUE(stepUntil([&] { return scene() == "Home2"; }, 8.0f));
        stepFrames(2);
        const std::string log = engine::log::recent(200);
        // Compared in both directions: a mended value must be logged, and a sound one must not be.
        EXPECT_EQ(log.find("the stored name is empty") != std::string::npos, c.nameMended);
        EXPECT_EQ(log.find("is none of the 10 pictures") != std::string::npos, c.avatarMended);
        const std::string name = prefs().getString(Constants::KEY_PLAYER_NAME);
        // Four is also the shortest name the profile popup accepts, so a made-up name meets the
        // same rule as a typed one.
        if (c.nameMended)
            EXPECT_GE(name.size(), 4u) << "a made-up name, stored";
        else
            EXPECT_EQ(name, c.name);
        EXPECT_EQ(hub().playerData.playerName, name);
        const std::string avatar = prefs().getString(Constants::KEY_PLAYER_AVATAR);
        if (c.avatarMended) {
            // The length is asserted first because the next line reads the first character. A
            // replacement is one digit from 1 to 9, so the first picture, "0", is not given out
            // here.
            ASSERT_EQ(avatar.size(), 1u);
            EXPECT_TRUE(avatar[0] >= '1' && avatar[0] <= '9') << avatar;
        } else {
            EXPECT_EQ(avatar, c.avatar);
        }
        // The stored text has to be a number by now, since std::stoi would throw on a leftover
        // "abc".
        EXPECT_EQ(hub().global_Topbar.avatarProfile->sprite,
                  "art/ui/avatar_" + std::to_string(std::stoi(avatar) + 1) + ".svg")
            << "the top bar shows a picture, never a blank";
        endRun();
    }

    // A whole stored record with such members falls back on the separate keys, which are sound.
    makeApp();
    prefs().setString(Constants::KEY_PLAYER_NAME, "Separate");
    prefs().setString(Constants::KEY_PLAYER_AVATAR, "6");
    // The record parses and its types are right, so it is not rejected as a whole. Its empty name
    // and its avatar 42 are replaced one by one, while its level 7 is kept.
    prefs().setString(
        Constants::KEY_PLAYER_DATA,
        R"({"playerName":"","guestName":"","playerAvatar":"42","guestAvatar":"","playerCoin":50,)"
        R"("playerToken":0,"playerCurrentExp":0,"targetExp":0,"playerLevel":7})");
    engine::log::clearRecent();
    quorvel::launchApp();
    ASSERT_TRUE(stepUntil([&] { return scene() == "Home2"; }, 8.0f));
    stepFrames(2);
    EXPECT_EQ(hub().playerData.playerName, "Separate");
    EXPECT_EQ(hub().playerData.playerAvatar, "6");
    // The separate keys supply a usable name and avatar, so nothing has to be made up and no such
    // line is expected.
    EXPECT_EQ(engine::log::recent(200).find("player record:"), std::string::npos);
    EXPECT_TRUE(textVisible("#7")) << "the rest of the whole record still counts";
}

// Gives the two sources different names, so the name on the home screen shows which one was used.
// The level is set in the record alone and confirms that the rest of it was read too.
TEST_F(PlayerRecordTest, AWholeStoredRecordWinsOverTheSeparateKeys) {
    makeApp();
    prefs().setString(Constants::KEY_PLAYER_NAME, "Separate");
    prefs().setString(
        Constants::KEY_PLAYER_DATA,
        R"({"playerName":"Whole","guestName":"","playerAvatar":"2","guestAvatar":"","playerCoin":50,)"
        R"("playerToken":0,"playerCurrentExp":0,"targetExp":0,"playerLevel":7})");
    quorvel::launchApp();
    ASSERT_TRUE(stepUntil([&] { return scene() == "Home2"; }, 8.0f));
    stepFrames(2);
    EXPECT_EQ(hub().playerData.playerName, "Whole");
    EXPECT_TRUE(textVisible("#7"));
}

}  // namespace
