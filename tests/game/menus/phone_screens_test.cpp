// The menus on a phone with its advertising SDK (as `--platform android` runs them): the bottom
// banner is on screen for the whole run, and every screen is laid out above it; the exit
// question comes with the square banner and an interstitial and stands clear of them. Measured
// in window pixels, as a player sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/ad_service.h"
#include "engine/platform/platform.h"
#include "engine/render/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/game/menus/menus_test_support.h"

namespace {

bool overlaps(const engine::PixelRect& a, const engine::PixelRect& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0.5f && h > 0.5f;
}

std::string str(const engine::PixelRect& r) {
    return "[" + std::to_string(static_cast<int>(r.x)) + ", " +
           std::to_string(static_cast<int>(r.y)) + " " + std::to_string(static_cast<int>(r.w)) +
           "x" + std::to_string(static_cast<int>(r.h)) + "]";
}

class PhoneScreens : public menus_test::MenusFixture {
  protected:
    // The home screen of a phone whose ads come up: the banner is on screen when this returns.
    void openPhoneHome(int width = 540, int height = 960) {
        openHome({width, height, 1, true}, [&] {
            app().platform().setPhone(true);
            app().platform().setAds(std::make_unique<engine::SimulatedAdService>(true));
        });
        ASSERT_TRUE(stepUntil([&] { return shown("AdBanner"); }, 5.0f)) << "no banner came up";
        stepFrames(2);
    }
    engine::PixelRect rectOf(const std::string& name) {
        return find(name)->getComponent<engine::RectTransform>()->rect();
    }
    bool underAds(engine::Object* o) {
        for (; o; o = o->parent())
            if (o->name() == "AdsController") return true;
        return false;
    }
    // Every control and every text of the game now on screen stays off the banner strip.
    void checkClearOfBanner(const std::string& screen) {
        SCOPED_TRACE(screen);
        const engine::PixelRect banner = rectOf("AdBanner");
        int looked = 0;
        app().canvas().walk([&](const engine::Canvas::Node& n) {
            if (n.alpha <= 0.0f || underAds(n.object)) return;
            auto* text = n.object->getComponent<engine::Text>();
            const bool control = n.object->getComponent<engine::Button>() != nullptr;
            if (!control && !(text && !text->text.empty())) return;
            ++looked;
            const engine::PixelRect r = n.rect->rect();
            EXPECT_FALSE(overlaps(r, banner))
                << n.object->name() << (text ? " \"" + text->text + "\" " : " ") << str(r)
                << " is under the banner " << str(banner);
        });
        EXPECT_GT(looked, 3) << "the screen shows something";
    }
    void tapAndSettle(const std::string& name) {
        tapOn(name);
        stepSeconds(0.6f);
    }
};

TEST_F(PhoneScreens, EveryScreenAndPopupStandsAboveTheBottomBanner) {
    for (auto [width, height] : {std::pair{540, 960}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        openPhoneHome(width, height);
        checkClearOfBanner("home");
        struct Screen {
            const char* button;
            const char* shows;
            const char* back;
        } screens[] = {{"LevelsCard", "LevelPanel", "BackButton"},
                       {"LocalCard", "LocalPanel", "BackButton"},
                       {"ComputerCard", "CpuPanel", "BackButton"},
                       {"SettingsButton", "SettingsPanel", "BackButton"},
                       {"ProfileButton", "ProfilePanel", "BackButton"},
                       {"AboutButton", "AboutPanel", "BackButton"},
                       {"OnlineCard", "MultiplayerPanel", "BackButton"},
                       {"RewardsButton", "RewardsPopup", "CloseRewardsButton"},
                       {"AvatarButton", "ProfilePopup", "CloseProfileButton"}};
        for (const Screen& sc : screens) {
            tapAndSettle(sc.button);
            ASSERT_TRUE(shown(sc.shows)) << sc.shows;
            checkClearOfBanner(sc.shows);
            tapAndSettle(sc.back);
        }
        // The matchmaking screen, with the connection's toast over it.
        tapAndSettle("OnlineCard");
        tapOn("StatusButton");
        tapAndSettle("PlayRoomButton1");
        ASSERT_TRUE(shown("FindingOpponentPanel"));
        ASSERT_TRUE(shown("ConnectionToast"));
        checkClearOfBanner("matchmaking");
        for (const char* part : {"FindingOpponentPanel/Title", "FindingOpponentPanel/StatusText",
                                 "FindingOpponentPanel/CoinPile", "FindingHomeButton"})
            EXPECT_FALSE(overlaps(rectOf(part), rectOf("ConnectionToast")))
                << part << " is under the connection toast";
        tapAndSettle("FindingHomeButton");
        endRun();
    }
}

// The connection's quality, asked on the room list just before a room is picked, shows on the
// matchmaking screen without covering its title, its status line, the pot or the Home button.
TEST_F(PhoneScreens, TheConnectionToastCoversNothingOfTheMatchmakingScreen) {
    for (bool phone : {false, true}) {
        SCOPED_TRACE(phone ? "phone" : "desktop");
        if (phone)
            openPhoneHome();
        else
            openHome({540, 960, 1, true});
        tapAndSettle("OnlineCard");
        tapOn("StatusButton");
        ASSERT_TRUE(shown("ConnectionToast"));
        for (const char* part : {"RoomsTitle", "RoomsHint", "RoomCard1", "BottomBar", "TopBar"})
            EXPECT_FALSE(overlaps(rectOf(part), rectOf("ConnectionToast")))
                << part << " is under the connection toast";
        tapAndSettle("PlayRoomButton1");
        ASSERT_TRUE(shown("FindingOpponentPanel"));
        ASSERT_TRUE(shown("ConnectionToast"));
        for (const char* part : {"FindingOpponentPanel/Title", "FindingOpponentPanel/StatusText",
                                 "FindingOpponentPanel/CoinPile", "FindingHomeButton"})
            EXPECT_FALSE(overlaps(rectOf(part), rectOf("ConnectionToast")))
                << part << " " << str(rectOf(part)) << " is under the connection toast "
                << str(rectOf("ConnectionToast"));
        tapAndSettle("FindingHomeButton");
        endRun();
    }
}

// The amounts of the reward cards stand wholly above their buttons, with the banner or without.
TEST_F(PhoneScreens, EveryRewardCardShowsItsWholeAmountAboveItsButton) {
    for (bool phone : {false, true}) {
        SCOPED_TRACE(phone ? "phone" : "desktop");
        if (phone)
            openPhoneHome();
        else
            openHome({540, 960, 1, true});
        tapAndSettle("RewardsButton");
        for (int card = 1; card <= 5; ++card) {
            const std::string c = "RewardsPopup/Bg/RewardCard" + std::to_string(card);
            SCOPED_TRACE(c);
            const engine::PixelRect amount = rectOf(c + "/CoinValue");
            const engine::PixelRect button = rectOf(c + "/CollectButton");
            const engine::PixelRect face = rectOf(c);
            EXPECT_FALSE(overlaps(amount, button))
                << "the amount " << str(amount) << " runs under its button " << str(button);
            EXPECT_TRUE(amount.y >= face.y && amount.y + amount.h <= face.y + face.h &&
                        button.y + button.h <= face.y + face.h + 0.5f)
                << "the card " << str(face) << " holds its amount and its button";
        }
        endRun();
    }
}

// The back key on the home screen asks before leaving; on a phone the question brings the
// square banner and an interstitial, and stands under the square banner once the interstitial
// is closed. Hiding the question hides the square banner; the bottom banner stays.
TEST_F(PhoneScreens, TheExitQuestionComesWithItsAdsAndStandsClearOfTheSquareBanner) {
    openPhoneHome();
    EXPECT_FALSE(shown("AdSquareBanner"));
    app().input().pressBack();
    stepFrames(2);
    ASSERT_TRUE(shown("ExitPopup"));
    EXPECT_TRUE(shown("AdSquareBanner"));
    EXPECT_TRUE(shown("AdFullScreen")) << "the exit question asks for an interstitial";
    // The interstitial has the back key to itself: the question stays.
    app().input().pressBack();
    stepFrames(2);
    EXPECT_TRUE(shown("ExitPopup"));
    ASSERT_TRUE(stepUntil([&] { return shown("AdCloseButton"); }, 4.0f));
    tapOn("AdCloseButton");
    stepSeconds(0.5f);
    ASSERT_FALSE(shown("AdFullScreen"));
    ASSERT_TRUE(shown("AdSquareBanner"));
    const engine::PixelRect square = rectOf("AdSquareBanner");
    for (const char* part : {"ExitPopup/Bg", "ExitYesButton", "ExitNoButton", "ExitTitle"})
        EXPECT_FALSE(overlaps(rectOf(part), square))
            << part << " " << str(rectOf(part)) << " is under the square banner " << str(square);
    checkClearOfBanner("exit question");
    app().input().pressBack();
    stepSeconds(0.5f);
    EXPECT_FALSE(shown("ExitPopup"));
    EXPECT_FALSE(shown("AdSquareBanner"));
    EXPECT_TRUE(shown("AdBanner"));
    // Asked again, and answered with Stay.
    app().input().pressBack();
    stepFrames(2);
    ASSERT_TRUE(stepUntil([&] { return shown("AdCloseButton"); }, 4.0f));
    tapOn("AdCloseButton");
    stepSeconds(0.5f);
    tapAndSettle("ExitNoButton");
    EXPECT_FALSE(shown("ExitPopup"));
    EXPECT_FALSE(shown("AdSquareBanner"));
    EXPECT_FALSE(app().platform().quitRequested());
}

// Without an SDK (the desktop) the question comes alone, in the middle.
TEST_F(PhoneScreens, OnTheDesktopTheExitQuestionComesAloneInTheMiddle) {
    openHome({540, 960, 1, true});
    app().input().pressBack();
    stepSeconds(0.5f);
    ASSERT_TRUE(shown("ExitPopup"));
    EXPECT_FALSE(shown("AdSquareBanner"));
    EXPECT_FALSE(shown("AdFullScreen"));
    const engine::PixelRect card = rectOf("ExitPopup/Bg");
    EXPECT_NEAR(card.y + card.h / 2.0f, 480.0f, 1.0f);
}

}  // namespace
