// The info banners: the board's (turn announcements) and the hub's alert banner. A request while
// one is on screen is dropped; a banner asked for d seconds (at least 3) stays d - 1 s.
#include <gtest/gtest.h>

#include "game/match/game_manager.h"
#include "game/menus/data_manager.h"
#include "game/player/cross_scene.h"
#include "game/ui/game_info_banner.h"
#include "tests/support/game_fixture.h"

namespace {
using quorvel::GAME_MODE;
using quorvel::GameInfoBanner;

class GameInfoBannerTest : public game_test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        launch({.mode = GAME_MODE::PRACTICE});
        // Practice announces nothing on the banner; the first turn is given by 1.5 s.
        stepSeconds(2.0f);
        ASSERT_FALSE(bannerShown());
    }
    // Frames from now until the banner hides (it must be shown now).
    int framesShown(GameInfoBanner& b) {
        int frames = 0;
        while (b.isBannerShown && frames < 600) {
            stepFrames(1);
            ++frames;
        }
        return frames;
    }
};

TEST_F(GameInfoBannerTest, ShowsForTheDurationLessOneSecondWithAThreeSecondFloor) {
    const struct {
        float asked;  // 0: the plain call
        int frames;
    } cases[] = {{0.0f, 120}, {1.0f, 120}, {2.0f, 120}, {3.0f, 120}, {5.0f, 240}, {6.5f, 330}};
    GameInfoBanner& b = *gm().gameInfoBanner;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        if (c.asked == 0.0f)
            b.showInfoBannerWithText("plain");
        else
            b.showInfoBannerWithText("asked", c.asked);
        stepFrames(1);
        EXPECT_TRUE(textVisible(c.asked == 0.0f ? "plain" : "asked"));
        EXPECT_NEAR(framesShown(b) + 1, c.frames, 1);
        EXPECT_FALSE(bannerShown());
        EXPECT_FALSE(textVisible(c.asked == 0.0f ? "plain" : "asked"));
    }
}

TEST_F(GameInfoBannerTest, ARequestWhileOneIsShownIsDropped) {
    GameInfoBanner& b = *gm().gameInfoBanner;
    b.showInfoBannerWithText("first");
    stepSeconds(1.0f);
    b.showInfoBannerWithText("second", 5.0f);
    stepFrames(1);
    EXPECT_TRUE(textVisible("first"));
    EXPECT_FALSE(textVisible("second"));
    // The first keeps its own 2 s; the second never appears.
    stepSeconds(1.0f);
    EXPECT_FALSE(bannerShown());
    for (int i = 0; i < 300; ++i) {
        stepFrames(1);
        ASSERT_FALSE(textVisible("second")) << "frame " << i;
    }
}

TEST_F(GameInfoBannerTest, TheHubsAlertBannerFollowsTheSameRules) {
    GameInfoBanner& alert = *quorvel::crossScene().dataManager()->alertBanner;
    alert.showInfoBannerWithText("Match Lost! Due to Inactivity", 5.0f);
    alert.showInfoBannerWithText("dropped");
    stepFrames(1);
    EXPECT_TRUE(textVisible("Match Lost! Due to Inactivity"));
    EXPECT_FALSE(textVisible("dropped"));
    EXPECT_NEAR(framesShown(alert) + 1, 240, 1);
}

}  // namespace
