// The menus' small motions as they play on screen: the pulsing rewards button, the press
// feedback, the shop tabs easing in, the blinking and turning pictures, the home intro and the
// two texts that keep themselves up to date.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/levels/level_manager.h"
#include "game/menus/ui_motions.h"
#include "game/shop/shop_manager.h"
#include "tests/game/menus/menus_test_support.h"

namespace {

using quorvel::ButtonShaker;
using quorvel::uiAnimator;

// Readers for scale, opacity and text, plus a reset around each test of the state that outlives a
// scene. The readers look the object up by name on each call, and the name must exist.
class Motions : public menus_test::MenusFixture {
  protected:
    void SetUp() override {
        MenusFixture::SetUp();
        // Drops what earlier tests left in the shared animator, so no old motion plays into this
        // one.
        uiAnimator::resetForTests();
    }
    void TearDown() override {
        // The flag is static and would carry over into later tests. Clearing it here also covers a
        // test that an ASSERT ended early.
        quorvel::ShopManager::developerEntry = false;
        MenusFixture::TearDown();
    }
    float scaleOf(const std::string& name) { return find(name)->transform().localScale().x; }
    float alphaOf(const std::string& name) {
        auto* g = find(name)->getComponent<engine::CanvasGroup>();
        // An object without a CanvasGroup has nothing dimming it, so it counts as fully opaque.
        return g ? g->alpha : 1.0f;
    }
    std::string textOf(const std::string& name) {
        return find(name)->getComponent<engine::Text>()->text;
    }
};

// Measures the gaps between pulse starts first, then follows the scale through a single pulse.
TEST_F(Motions, TheRewardsButtonPulsesEveryTwoSecondsAndEachPulseLastsOnePointSix) {
    openHome();
    auto* shaker = find("BottomBar/RewardsButton")->getComponent<ButtonShaker>();
    ASSERT_NE(shaker, nullptr);
    std::vector<int> pulseFrames;
    int last = shaker->pulses();
    // Seven seconds at 60 frames a second. With a pulse every 120 frames that holds at least three
    // starts, and so at least two gaps to compare.
    for (int f = 0; f < 60 * 7; ++f) {
        stepFrames(1);
        if (shaker->pulses() != last) pulseFrames.push_back(f), last = shaker->pulses();
    }
    ASSERT_GE(pulseFrames.size(), 3u);
    for (std::size_t i = 1; i < pulseFrames.size(); ++i)
        EXPECT_NEAR(pulseFrames[i] - pulseFrames[i - 1], 120, 1) << "one pulse every 2 s";
    // Through one pulse: smallest (0.9) after 1 s, whole again after 1.6 s.
    while (shaker->pulses() == last) stepFrames(1);
    stepSeconds(1.0f);
    EXPECT_NEAR(scaleOf("BottomBar/RewardsButton"), 0.9f, 0.01f);
    // Now 1.3 s into the pulse, between its smallest size at 1 s and its end at 1.6 s, so the
    // scale must lie strictly between the two.
    stepSeconds(0.3f);
    EXPECT_GT(scaleOf("BottomBar/RewardsButton"), 0.9f);
    EXPECT_LT(scaleOf("BottomBar/RewardsButton"), 1.0f);
    // Ends at 1.62 s, just past the pulse and well before the next one starts at 2 s.
    stepSeconds(0.32f);
    EXPECT_NEAR(scaleOf("BottomBar/RewardsButton"), 1.0f, 1e-4f);
}

TEST_F(Motions, AButtonGivesUnderTheFingerAndSpringsBackEvenWithTimeStopped) {
    openHome();
    // The second round stops game time, as a paused game would. Feedback driven by scaled time
    // would then leave the card unchanged.
    for (float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        engine::Runtime::instance().time().timeScale = timeScale;
        engine::Object& card = *find("HomePanel/PracticeCard");
        // Taken before the press, while the card has its full size and rests in its place.
        const glm::vec2 at = card.getComponent<engine::RectTransform>()->center();
        pointerDown(at);
        stepSeconds(0.12f);
        EXPECT_NEAR(card.transform().localScale().x, 0.95f, 1e-3f);
        // Off the card before letting go, so the practice match does not start.
        pointerMove({at.x, 5.0f});
        pointerUp({at.x, 5.0f});
        stepSeconds(0.45f);
        EXPECT_NEAR(card.transform().localScale().x, 1.0f, 1e-3f);
        EXPECT_EQ(scene(), "Home2");
    }
    // The loop ends with time stopped on the shared runtime, so normal speed is put back.
    engine::Runtime::instance().time().timeScale = 1.0f;
}

// A mode card's tap changes the screen while the card is still giving under the finger or
// springing back; when the player comes back home every card is whole again.
TEST_F(Motions, AModeCardWhoseTapChangedTheScreenIsWholeWhenTheHomeScreenComesBack) {
    openHome();
    for (const char* card : {"ComputerCard", "LocalCard", "LevelsCard", "OnlineCard"}) {
        // Lets go at three points of the press: at once, part of the way down, and after the card
        // has settled at its pressed size.
        for (float held : {0.0f, 0.05f, 0.3f}) {
            SCOPED_TRACE(std::string(card) + " held " + std::to_string(held));
            engine::Object& o = *find(std::string("HomePanel/") + card);
            const glm::vec2 at = o.getComponent<engine::RectTransform>()->center();
            pointerDown(at);
            stepSeconds(held);
            pointerUp(at);
            ASSERT_FALSE(shown("HomePanel")) << "the tap opened the card's screen";
            // The card is hidden during this wait, so its way back to full size must not depend on
            // the home panel being shown.
            stepSeconds(0.5f);
            tapOn("BackButton");
            ASSERT_TRUE(shown("HomePanel"));
            stepSeconds(0.5f);
            EXPECT_NEAR(o.transform().localScale().x, 1.0f, 1e-4f);
            EXPECT_NEAR(o.transform().localScale().y, 1.0f, 1e-4f);
        }
    }
}

TEST_F(Motions, AShopTabFadesInEachTimeItIsShown) {
    quorvel::ShopManager::developerEntry = true;
    openHome();
    tapOn("ShopButton");
    // The second round is the real check: a fade that ran just the first time would show the tab
    // at full opacity at once.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        tapOn("BoardsTab");
        const float early = alphaOf("ShopPanel/BoardsScroll");
        EXPECT_LT(early, 0.5f) << "shown again, it starts from nothing";
        stepSeconds(0.1f);
        EXPECT_GT(alphaOf("ShopPanel/BoardsScroll"), early);
        stepSeconds(1.0f);
        EXPECT_NEAR(alphaOf("ShopPanel/BoardsScroll"), 1.0f, 0.01f);
        // Hides the boards again, so that the next round's tap shows them anew.
        tapOn("StrikersTab");
    }
}

TEST_F(Motions, BlinkingNeverFallsBelowHalfAndTurningKeepsItsSpeed) {
    // Samples the curve directly, with one late time to show that the lower limit does not drift.
    for (double t : {0.0, 0.125, 0.25, 0.375, 0.5, 10.3})
        EXPECT_GE(quorvel::blinkingText::opacityAt(t), 0.5f) << t;
    EXPECT_FLOAT_EQ(quorvel::blinkingText::opacityAt(0.25), 1.0f);
    EXPECT_FLOAT_EQ(quorvel::blinkingText::opacityAt(0.5), 0.5f);

    // Must be set before openHome, because the tutorial whose title blinks is offered on a first
    // run.
    firstRun = true;
    openHome();
    ASSERT_TRUE(stepUntil([&] { return shown("TutorialStartPage"); }, 2.0f));
    stepSeconds(0.5f);
    tapOn("TutorialStartPage/Bg/NextButton");
    tapOn("TutorialPage1/Bg/NextButton");
    ASSERT_TRUE(shown("TutorialPage2"));
    // Both start at the opposite end of the range, so the first sample replaces them.
    float low = 1.0f, high = 0.0f;
    for (int f = 0; f < 60; ++f) {
        stepFrames(1);
        const float a = alphaOf("TutorialPage2/Title");
        low = std::min(low, a);
        high = std::max(high, a);
    }
    EXPECT_GE(low, 0.5f);
    // The lower limit alone would also pass for a title that does not blink, so the range must be
    // nearly filled at both ends.
    EXPECT_LT(low, 0.55f);
    EXPECT_GT(high, 0.95f);

    // At 90 degrees a second, half a second turns 45 degrees. The two flags add up, so with both
    // set the turns cancel and the angle stays at 0.
    struct Case {
        bool forwardZ, reverseZ;
        float degrees;
    } cases[] = {{true, false, 45.0f}, {false, true, -45.0f}, {true, true, 0.0f}};
    for (const Case& c : cases) {
        engine::Object& spinner = app().runtime().createObject("Spinner");
        auto& r = spinner.addComponent<quorvel::Rotator>();
        r.speed = 90.0f;
        r.ForwardZ = c.forwardZ;
        r.ReverseZ = c.reverseZ;
        stepFrames(1);  // it starts turning from its first update
        const float before = spinner.transform().localEulerAngles().z;
        stepSeconds(0.5f);
        float turned = spinner.transform().localEulerAngles().z - before;
        // Euler angles may wrap at 360. The remainder brings the difference into -180 to 180, so
        // 315 is read as -45.
        turned = std::remainder(turned, 360.0f);
        EXPECT_NEAR(turned, c.degrees, 0.5f);
    }
}

TEST_F(Motions, TheFreeCardsCoinBobsAndRocksWithinItsBounds) {
    openHome();
    tapOn("RewardsButton");
    stepSeconds(0.6f);
    // The starting values lie outside the expected range, so the frames themselves must set them.
    float low = 2.0f, high = 0.0f, rock = 0.0f;
    for (int f = 0; f < 90; ++f) {
        stepFrames(1);
        const auto& t = find("RewardsPopup/Bg/RewardCard1/Coins")->transform();
        low = std::min(low, t.localScale().x);
        high = std::max(high, t.localScale().x);
        EXPECT_FLOAT_EQ(t.localScale().x, t.localScale().y);
        // Folds the angle around 0 first, so a tilt stored as 350 degrees counts as 10 and not as
        // 350.
        rock = std::max(rock, std::abs(std::remainder(t.localEulerAngles().z, 360.0f)));
    }
    EXPECT_GE(low, 0.95f - 1e-4f);
    // Paired with the limits, these checks require the coin to come close to both ends of its bob
    // and its rock, so a still coin fails.
    EXPECT_LT(low, 0.96f);
    EXPECT_LE(high, 1.05f + 1e-4f);
    EXPECT_GT(high, 1.04f);
    EXPECT_LE(rock, 10.0f + 1e-3f);
    EXPECT_GT(rock, 9.0f);
}

TEST_F(Motions, TheHomeIntroBringsTheTitleInAndTheTextsKeepThemselvesUpToDate) {
    openHome();
    stepFrames(2);
    EXPECT_LT(alphaOf("TopBar/HomeOnly/GameTitle"), 0.9f) << "the name fades in";
    stepSeconds(1.0f);
    EXPECT_NEAR(alphaOf("TopBar/HomeOnly/GameTitle"), 1.0f, 1e-3f);
    auto* level = find("TopBar/HomeOnly/PlayerLevel")->getComponent<engine::RectTransform>();
    EXPECT_NEAR(level->anchoredPosition.x, 240.0f, 0.01f) << "back in its designed place";

    EXPECT_EQ(textOf("HomePanel/LevelsCard/NextLevel/Text"), "#1");
    // The key counts beaten levels and the badge names the next one, so 3 gives "#4". One frame
    // must be enough for the text to follow the stored value.
    prefs().setInt("levelOn", 3);
    stepFrames(1);
    EXPECT_EQ(textOf("HomePanel/LevelsCard/NextLevel/Text"), "#4");
    // Every level beaten: the badge names no level that does not exist.
    int last = quorvel::LevelManager::layoutCount();
    while (last > 0 && !quorvel::LevelManager::hasLayoutForLevel(last)) --last;
    // The search above walks down from the layout count to the highest level that has a layout.
    // Stopping at 0 would mean that there is no level to test with.
    ASSERT_GT(last, 0);
    // One level short of the end, the badge still names the last level; the step after it, with
    // all of them beaten, must switch to words.
    prefs().setInt("levelOn", last - 1);
    stepFrames(1);
    EXPECT_EQ(textOf("HomePanel/LevelsCard/NextLevel/Text"), "#" + std::to_string(last));
    prefs().setInt("levelOn", last);
    stepFrames(1);
    EXPECT_EQ(textOf("HomePanel/LevelsCard/NextLevel/Text"), "All done");
    tapOn("AboutButton");
    EXPECT_EQ(textOf("AboutPanel/VersionText"), "Version: 1.0.0");
}

}  // namespace
