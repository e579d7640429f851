// How popups come and go, watched on the message popup a player opens from the Online card: the
// card grows in from nothing, swells a little and shrinks away when dismissed, and the next
// opening starts from nothing again; a panel without a card is only shown, and stays.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/menus/full_view_animator.h"
#include "game/player/cross_scene.h"
#include "game/ui/popup_manager.h"
#include "tests/game/menus/menus_test_support.h"

namespace {

class PopupMotion : public menus_test::MenusFixture {
  protected:
    float cardScale() {
        return hub().popupManager->messagePopup.view->findChild("Bg")->transform().localScale().x;
    }
    void press(const std::string& name) {
        engine::Object* o = find(name);
        ASSERT_NE(o, nullptr) << name;
        tap(*o);  // the tap's own frames; no settling
    }
};

TEST_F(PopupMotion, TheCardGrowsInShrinksAwayAndGrowsAgainFromNothing) {
    openHome();
    stepSeconds(1.0f);
    // The room list; its third room is beyond a new player's coins and says so in a message.
    press("OnlineCard");
    stepSeconds(0.5f);
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        press("PlayRoomButton3");
        ASSERT_TRUE(shown("MessagePopup"));
        EXPECT_LT(cardScale(), 0.5f) << "the card starts small, from nothing";
        stepSeconds(0.35f);
        EXPECT_NEAR(cardScale(), 1.0f, 1e-3f) << "full size after 0.3 s";

        press("MessageButton");
        float largest = cardScale();
        for (int f = 0; f < 6; ++f) {  // the first 0.1 s
            stepFrames(1);
            largest = std::max(largest, cardScale());
        }
        EXPECT_NEAR(largest, 1.1f, 0.02f) << "a small swell before it goes";
        EXPECT_TRUE(shown("MessagePopup")) << "still shrinking";
        stepSeconds(0.3f);
        EXPECT_FALSE(shown("MessagePopup"));
        EXPECT_NEAR(cardScale(), 0.0f, 1e-3f) << "left folded for the next opening";
    }
}

TEST_F(PopupMotion, APanelWithoutACardIsOnlyShownAndCannotBePoppedAway) {
    openHome();
    engine::Object& panel = app().runtime().activeScene().create("PlainPanel");
    panel.addComponent<engine::RectTransform>();
    panel.setActive(false);
    quorvel::PopupManager& popups = *hub().popupManager;
    popups.animatePopupTowardsScreen(&panel);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(panel.transform().localScale(), glm::vec3(1.0f)) << "shown as it is, no motion";
    popups.animatePopupAwayFromScreen(&panel);
    stepSeconds(0.5f);
    EXPECT_TRUE(panel.activeSelf()) << "without a card there is nothing to pop away";
}

// A full view slides in from the right to the middle of the screen, and away again: it gives a
// little, leaves to the right, gets its size back and its canvas goes; on any window.
TEST_F(PopupMotion, AFullViewSlidesInFromTheRightAndAwayAgain) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1280, 720}, std::pair{541, 960}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        openHome({w, h, 1, true});
        auto* slider = find("Menus")->getComponent<quorvel::FullViewAnimator>();
        ASSERT_NE(slider, nullptr) << "the menus carry the full view animator";
        // A full-screen view under a canvas of its own, as a scene would make one.
        auto& scene = app().runtime().activeScene();
        engine::Object& canvas = scene.create("ViewCanvas");
        canvas.addComponent<engine::RectTransform>().stretch();
        engine::Object& view = scene.create("FullView", &canvas);
        view.addComponent<engine::RectTransform>().stretch();
        view.addComponent<engine::Image>().color = engine::Color::rgb(0x3498DB);
        view.setActive(false);
        auto& rect = *view.getComponent<engine::RectTransform>();
        const float y = static_cast<float>(h) / 2.0f;
        const float middle = static_cast<float>(w / 2);

        slider->animateViewTowardsScreen(&view);
        EXPECT_TRUE(view.activeSelf());
        EXPECT_FLOAT_EQ(rect.position().x, 2.0f * static_cast<float>(w)) << "off to the right";
        EXPECT_FLOAT_EQ(rect.position().y, y);
        stepSeconds(0.25f);
        EXPECT_LT(rect.position().x, 2.0f * static_cast<float>(w));
        EXPECT_GT(rect.position().x, middle) << "on its way";
        stepSeconds(0.3f);
        EXPECT_NEAR(rect.position().x, middle, 0.01f) << "in the middle after 0.5 s";
        EXPECT_FLOAT_EQ(rect.position().y, y);

        slider->animateViewAwayFromScreen(&view, &canvas);
        stepSeconds(0.1f);
        EXPECT_NEAR(view.transform().localScale().x, 0.95f, 0.01f) << "it gives first";
        EXPECT_NEAR(rect.position().x, middle, 1.0f) << "and only then leaves";
        stepSeconds(0.3f);
        EXPECT_GT(rect.position().x, middle + 1.0f);
        EXPECT_TRUE(canvas.activeSelf());
        stepSeconds(0.25f);
        EXPECT_NEAR(rect.position().x, 2.0f * static_cast<float>(w), 0.01f);
        EXPECT_FLOAT_EQ(view.transform().localScale().x, 1.0f) << "its size is back";
        EXPECT_FALSE(canvas.activeSelf()) << "its canvas goes";
        endRun();
    }
}

}  // namespace
