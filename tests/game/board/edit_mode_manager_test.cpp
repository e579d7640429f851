// The board's tuning panel, worked by hand: its round button opens it and the game holds still;
// a group's button loads its values into the sliders; Save puts them into the live materials of
// every body of that kind, Save under MASS into the bodies; Reset goes back to the board's own
// values; nothing outlives the board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_material.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/board/board_surface.h"
#include "game/board/coin_controller.h"
#include "game/board/edit_mode_manager.h"
#include "game/common/physics_tuning.h"
#include "game/common/tags.h"
#include "game/match/game_manager.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "tests/support/game_fixture.h"

namespace {
using quorvel::GAME_MODE;
namespace tuning = quorvel::tuning;

constexpr float kSliderStep = 0.02f;  // a finger on a 540-pixel window lands within this

class EditModeTest : public game_test::GameFixture {
  protected:
    void start(GAME_MODE mode = GAME_MODE::PRACTICE) {
        if (mode == GAME_MODE::LOCAL)
            launchLocal("SameSideButton");
        else
            launch({.mode = mode});
        ASSERT_TRUE(waitStrikerReady(1));
    }
    bool shown(const std::string& name) {
        engine::Object* o = find(name);
        return o && o->activeInHierarchy();
    }
    void tapOn(const std::string& name) {
        engine::Object* o = find(name);
        ASSERT_NE(o, nullptr) << name << " is not on screen";
        ASSERT_TRUE(o->activeInHierarchy()) << name << " is hidden";
        tap(*o);
        stepFrames(1);
    }
    void openPanel() {
        tapOn("TuningButton");
        ASSERT_TRUE(shown("EditPanel"));
    }
    engine::Slider& slider(const std::string& row) {
        return *find("EditPanel/Bg/" + row + "Slider")->getComponent<engine::Slider>();
    }
    std::string valueText(const std::string& row) {
        return find("EditPanel/Bg/" + row + "Value")->getComponent<engine::Text>()->text;
    }
    std::string title() {
        return find("EditPanel/Bg/EditTitle")->getComponent<engine::Text>()->text;
    }
    // The finger takes the handle and drags it to where `value` lies, in four moves.
    void setSlider(const std::string& row, float value) {
        engine::Slider& s = slider(row);
        const engine::PixelRect r = s.object().getComponent<engine::RectTransform>()->rect();
        const float share = (value - s.minValue) / (s.maxValue - s.minValue);
        const glm::vec2 handle{r.x + r.w * s.normalizedValue(), r.y + r.h / 2.0f};
        const glm::vec2 target{r.x + r.w * share, r.y + r.h / 2.0f};
        pointerDown(handle);
        for (int i = 1; i <= 4; ++i)
            pointerMove(handle + (target - handle) * (static_cast<float>(i) / 4.0f));
        pointerUp(target);
        ASSERT_NEAR(s.value(), value, kSliderStep) << row;
    }
    float timeScale() { return app().runtime().time().timeScale; }
    double gameTime() { return app().runtime().time().time; }

    static engine::Material valuesOf(engine::Object& o) {
        return o.getComponent<engine::Collider>()->material()->values();
    }
    std::vector<engine::Object*> pucks() {
        std::vector<engine::Object*> out;
        for (quorvel::CoinController* c : coins()) out.push_back(&c->object());
        return out;
    }
    std::vector<engine::Object*> rims() {
        return app().runtime().findAllWithTag(quorvel::tags::kBoundary);
    }
    engine::Material boardSurface() {
        return find("Board")->getComponent<quorvel::BoardSurface>()->material()->values();
    }
};

void expectMaterial(const engine::Material& m, float bounce, float staticFriction,
                    float dynamicFriction) {
    EXPECT_FLOAT_EQ(m.bounciness, bounce);
    EXPECT_FLOAT_EQ(m.staticFriction, staticFriction);
    EXPECT_FLOAT_EQ(m.dynamicFriction, dynamicFriction);
}

TEST_F(EditModeTest, TheButtonOpensThePanelAndTheGameHoldsStillUntilItCloses) {
    struct Case {
        const char* name;
        GAME_MODE mode;
        bool byBackKey;
    };
    for (const Case c : {Case{"practice, close button", GAME_MODE::PRACTICE, false},
                         Case{"computer, back key", GAME_MODE::CPU, true},
                         Case{"local, close button", GAME_MODE::LOCAL, false},
                         Case{"challenge, back key", GAME_MODE::CHALLENGE, true}}) {
        SCOPED_TRACE(c.name);
        start(c.mode);
        EXPECT_TRUE(shown("TuningButton"));
        EXPECT_FALSE(shown("EditPanel"));
        // A shot rolling when the panel opens holds still with everything else.
        shoot(1, 1.2f);
        stepFrames(3);
        openPanel();
        EXPECT_EQ(timeScale(), 0.0f);
        const double time = gameTime();
        const glm::vec3 strikerAt = strikerBody(1).transform().position();
        stepSeconds(1.0f);
        EXPECT_EQ(gameTime(), time);
        EXPECT_EQ(strikerBody(1).transform().position(), strikerAt);
        // The panel's scrim takes every touch: the pause button under it does nothing.
        tapOn("PauseButton");
        EXPECT_FALSE(shown("GamePausedPanel"));

        if (c.byBackKey) {
            app().input().pressBack();
            stepFrames(1);
        } else {
            tapOn("EditPanel/Bg/EditCloseButton");
        }
        EXPECT_FALSE(shown("EditPanel"));
        EXPECT_FALSE(shown("GamePausedPanel")) << "one press of the key closes the panel only";
        EXPECT_EQ(timeScale(), 1.0f);
        stepSeconds(0.3f);
        EXPECT_GT(gameTime(), time);
        EXPECT_NE(strikerBody(1).transform().position(), strikerAt) << "the shot rolls on";
        endRun();
    }
}

TEST_F(EditModeTest, FaceToFaceThePanelTurnsToTheShooterWhoOpensIt) {
    launchLocal("OppositeSideButton");
    ASSERT_TRUE(waitStrikerReady(1));
    openPanel();
    EXPECT_EQ(find("EditPanel/Bg")->transform().localEulerAngles(), glm::vec3(0.0f));
    tapOn("EditPanel/Bg/EditCloseButton");
    shoot(1, 1.0f);
    ASSERT_TRUE(waitShotOver(1));
    ASSERT_TRUE(waitStrikerReady(2));
    openPanel();
    const glm::vec3 facing = gm().mainPanel->transform().localEulerAngles();
    ASSERT_NE(facing, glm::vec3(0.0f)) << "player 2's panel is turned to them";
    EXPECT_EQ(find("EditPanel/Bg")->transform().localEulerAngles(), facing);
    // The turned card's buttons answer where they are seen.
    tapOn("EditPanel/Bg/CoinEditButton");
    EXPECT_EQ(title(), "EDIT COIN");
    tapOn("EditPanel/Bg/EditCloseButton");
    EXPECT_FALSE(shown("EditPanel"));
    EXPECT_EQ(timeScale(), 1.0f);
}

TEST_F(EditModeTest, ACoinSaveChangesAllNineteenPucksAndNothingElse) {
    start();
    ASSERT_EQ(pucks().size(), 19u);
    openPanel();
    tapOn("EditPanel/Bg/CoinEditButton");
    EXPECT_EQ(title(), "EDIT COIN");
    EXPECT_FLOAT_EQ(slider("Bounce").value(), tuning::kPieceBounciness) << "the board's own values";
    EXPECT_EQ(valueText("Bounce"), "0.95");
    setSlider("Bounce", 0.2f);
    setSlider("StaticFriction", 1.0f);
    setSlider("DynamicFriction", 0.8f);
    EXPECT_EQ(valueText("DynamicFriction"),
              quorvel::EditModeManager::valueText(slider("DynamicFriction").value()));
    for (engine::Object* p : pucks())
        expectMaterial(valuesOf(*p), tuning::kPieceBounciness, tuning::kPieceFriction,
                       tuning::kPieceFriction);  // moving a slider alone changes nothing

    tapOn("EditPanel/Bg/SaveButton");
    const float bounce = slider("Bounce").value();
    const float staticFriction = slider("StaticFriction").value();
    const float dynamicFriction = slider("DynamicFriction").value();
    for (engine::Object* p : pucks()) {
        SCOPED_TRACE(p->name());
        expectMaterial(valuesOf(*p), bounce, staticFriction, dynamicFriction);
    }
    for (int player : {1, 2}) {
        SCOPED_TRACE(player);
        expectMaterial(valuesOf(strikerBody(player)), tuning::kPieceBounciness,
                       tuning::kPieceFriction, tuning::kPieceFriction);
    }
    for (engine::Object* r : rims())
        expectMaterial(valuesOf(*r), tuning::kRimBounciness, tuning::kRimFriction,
                       tuning::kRimFriction);
    expectMaterial(boardSurface(), 0.0f, tuning::kBoardFriction, tuning::kBoardFriction);

    // The masses: Save under MASS sets every puck's body, and both strikers'.
    setSlider("CoinMass", 3.0f);
    setSlider("StrikerMass", 4.0f);
    EXPECT_FLOAT_EQ(find("Coin1")->getComponent<engine::Rigidbody>()->mass(), tuning::kPuckMass);
    tapOn("EditPanel/Bg/SaveMassButton");
    for (engine::Object* p : pucks())
        EXPECT_FLOAT_EQ(p->getComponent<engine::Rigidbody>()->mass(), slider("CoinMass").value())
            << p->name();
    for (int player : {1, 2})
        EXPECT_FLOAT_EQ(strikerBody(player).getComponent<engine::Rigidbody>()->mass(),
                        slider("StrikerMass").value());
}

TEST_F(EditModeTest, ASavedCoinGroupChangesHowTheBreakPlaysOut) {
    // The same seeded break twice: as the board starts, and with dead pucks (no bounce).
    std::vector<glm::vec3> ends[2];
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        start();
        if (run == 1) {
            openPanel();
            tapOn("EditPanel/Bg/CoinEditButton");
            setSlider("Bounce", 0.0f);
            tapOn("EditPanel/Bg/SaveButton");
            tapOn("EditPanel/Bg/EditCloseButton");
        }
        shoot(1, 1.5f);
        ASSERT_TRUE(waitShotOver(1));
        for (engine::Object* p : pucks()) ends[run].push_back(p->transform().position());
        endRun();
    }
    int movedElsewhere = 0;
    for (std::size_t i = 0; i < ends[0].size(); ++i)
        if (glm::distance(ends[0][i], ends[1][i]) > 0.05f) ++movedElsewhere;
    EXPECT_GE(movedElsewhere, 10) << "the pack spreads differently when it does not bounce";
}

TEST_F(EditModeTest, SlidersOnlyEditWorkingCopiesThatEachGroupKeeps) {
    start();
    openPanel();
    // No group picked: the text follows the slider, and neither a save nor anything else changes.
    setSlider("Bounce", 0.5f);
    EXPECT_EQ(valueText("Bounce"), quorvel::EditModeManager::valueText(slider("Bounce").value()));
    EXPECT_EQ(title(), "TUNING");
    tapOn("EditPanel/Bg/SaveButton");
    expectMaterial(valuesOf(strikerBody(1)), tuning::kPieceBounciness, tuning::kPieceFriction,
                   tuning::kPieceFriction);
    expectMaterial(valuesOf(*find("Coin1")), tuning::kPieceBounciness, tuning::kPieceFriction,
                   tuning::kPieceFriction);

    // Striker at 0.9, away to the coin and back: the striker's working copy is kept.
    tapOn("EditPanel/Bg/StrikerEditButton");
    EXPECT_EQ(title(), "EDIT STRIKER");
    setSlider("Bounce", 0.9f);
    const float striker = slider("Bounce").value();
    tapOn("EditPanel/Bg/CoinEditButton");
    EXPECT_FLOAT_EQ(slider("Bounce").value(), tuning::kPieceBounciness);
    tapOn("EditPanel/Bg/StrikerEditButton");
    EXPECT_FLOAT_EQ(slider("Bounce").value(), striker);
    EXPECT_EQ(valueText("Bounce"), quorvel::EditModeManager::valueText(striker));
    EXPECT_FLOAT_EQ(valuesOf(strikerBody(1)).bounciness, tuning::kPieceBounciness)
        << "unchanged until saved";

    // Saved, then reset: the sliders go back to the board's own values, the material stays.
    tapOn("EditPanel/Bg/SaveButton");
    tapOn("EditPanel/Bg/ResetButton");
    EXPECT_FLOAT_EQ(slider("Bounce").value(), tuning::kPieceBounciness);
    EXPECT_EQ(valueText("Bounce"), "0.95");
    EXPECT_FLOAT_EQ(valuesOf(strikerBody(2)).bounciness, striker);
    // The ground and the rim load their own values.
    tapOn("EditPanel/Bg/GroundEditButton");
    EXPECT_EQ(title(), "EDIT GROUND");
    EXPECT_FLOAT_EQ(slider("StaticFriction").value(), tuning::kBoardFriction);
    tapOn("EditPanel/Bg/BoundaryEditButton");
    EXPECT_EQ(title(), "EDIT BOUNDARY");
    EXPECT_FLOAT_EQ(slider("Bounce").value(), tuning::kRimBounciness);

    // Masses: a moved slider and Reset under MASS go back to the bodies' own masses.
    setSlider("StrikerMass", 1.0f);
    tapOn("EditPanel/Bg/ResetMassButton");
    EXPECT_FLOAT_EQ(slider("StrikerMass").value(), tuning::kStrikerMass);
    EXPECT_EQ(valueText("StrikerMass"), "2.40");
    tapOn("EditPanel/Bg/SaveMassButton");
    EXPECT_FLOAT_EQ(strikerBody(1).getComponent<engine::Rigidbody>()->mass(), tuning::kStrikerMass);
}

TEST_F(EditModeTest, WhatWasSavedEndsWithTheBoard) {
    start();
    openPanel();
    tapOn("EditPanel/Bg/CoinEditButton");
    setSlider("Bounce", 0.1f);
    tapOn("EditPanel/Bg/SaveButton");
    setSlider("CoinMass", 4.0f);
    tapOn("EditPanel/Bg/SaveMassButton");
    ASSERT_LT(valuesOf(*find("Coin1")).bounciness, 0.2f);
    // The board left with the panel open (a scene load from outside): the home screen has time.
    app().runtime().loadScene("Home2");
    ASSERT_TRUE(stepUntil([&] { return shown("PracticeCard"); }, 3.0f));
    EXPECT_EQ(timeScale(), 1.0f);
    // The next board starts from its own values.
    tapOn("PracticeCard");
    // The player's first match opens on the how-to-play pages, and the board waits behind them.
    ASSERT_TRUE(stepUntil([&] { return shown("HowToPlay"); }, 3.0f));
    app().input().pressBack();
    stepFrames(1);
    ASSERT_TRUE(waitStrikerReady(1));
    for (engine::Object* p : pucks()) {
        SCOPED_TRACE(p->name());
        expectMaterial(valuesOf(*p), tuning::kPieceBounciness, tuning::kPieceFriction,
                       tuning::kPieceFriction);
        EXPECT_FLOAT_EQ(p->getComponent<engine::Rigidbody>()->mass(), tuning::kPuckMass);
    }
}

}  // namespace
