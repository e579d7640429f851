#include "game/scenes/match_popups.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/match/game_manager.h"
#include "game/match/pause_menu.h"
#include "game/match/revive_offer.h"
#include "game/match/tutorial_manager.h"
#include "game/scenes/menu_kit.h"

namespace quorvel {
namespace {

using engine::Color;
using engine::Object;
using engine::Scene;

const Color kMuted = Color::rgb(0x6B6B6B);

// Above the board's own popups (the seat choice is at 10): a pause opened over the seat choice
// covers it.
constexpr int kPopupOrder = 11;

Object& popup(Scene& s, const std::string& name, glm::vec2 size) {
    Object& card = ui::popupShell(s, nullptr, name, size);
    card.parent()->getComponent<engine::RectTransform>()->sortingOrder = kPopupOrder;
    return card;
}

void buildPausePopup(Scene& s, PauseMenu& menu) {
    Object& card = popup(s, "GamePausedPanel", {880, 900});
    menu.gamePausedPanel = card.parent();
    ui::line(s, card, "PausedTitle", "Paused", {0, 70}, {780, 100}, 72, ui::palette::textDark);
    ui::line(s, card, "PausedText", "The board waits for you.", {0, 190}, {780, 60}, 40, kMuted,
             engine::FontStyle::Regular);
    ui::action(s, card, "ResumeButton", "Resume", {0, 320}, {620, 140}, "art/ui/button_green.svg",
               [&menu] { menu.hideGamePaused(); });
    ui::action(s, card, "HowToPlayButton", "How to play", {0, 500}, {620, 140},
               "art/ui/button_blue.svg", [&menu] { menu.showTutorialView(); });
    ui::action(s, card, "PauseHomeButton", "Home", {0, 680}, {620, 140}, "art/ui/button_red.svg",
               [&menu] { menu.showHomeScene(); });
}

void buildHowToPlay(Scene& s, TutorialManager& tm) {
    Object& card = popup(s, "HowToPlayPopup", {940, 880});
    tm.view = card.parent();
    ui::line(s, card, "HowToPlayTitle", "How to play", {0, 60}, {840, 100}, 64,
             ui::palette::textDark);
    struct Page {
        const char* name;
        const char* heading;
        const char* body;
    } pages[] = {
        {"HowToPlayPage1", "Aim and shoot",
         "Slide the striker along your baseline. Press on it, pull back and let go: it flies "
         "away from your pull, harder the further you pull. A striker glowing red sits on a "
         "puck: slide it clear first."},
        {"HowToPlayPage2", "Pot your pucks",
         "Sink pucks in the corner pockets to score and shoot again. The red queen needs a "
         "cover: pot one more puck right after it. Potting the striker is a foul. Each turn "
         "has 30 seconds."},
    };
    for (const Page& p : pages) {
        Object& page =
            ui::element(s, &card, p.name, {0.5f, 0.0f}, {0, 190}, {840, 420}, {0.5f, 0.0f});
        ui::line(s, page, "Heading", p.heading, {0, 0}, {840, 80}, 48, ui::palette::secondary);
        Object& body =
            ui::element(s, &page, "Body", {0.5f, 0.0f}, {0, 100}, {800, 300}, {0.5f, 0.0f});
        ui::text(body, p.body, 40, ui::palette::textDark, engine::FontStyle::Regular);
        tm.pages.push_back(&page);
    }
    engine::Button& next = ui::action(s, card, "HowToPlayNextButton", "Next", {0, 660}, {520, 140},
                                      "art/ui/button_green.svg", [&tm] { tm.nextPage(); });
    tm.nextButtonText = next.object().findChild("Label")->getComponent<engine::Text>();
}

void buildReviveOffer(Scene& s, ReviveOffer& offer) {
    Object& card = popup(s, "LoseReviveBg", {880, 1100});
    offer.loseReviveBg = card.parent();
    ui::line(s, card, "ReviveTitle", "Out of lives!", {0, 60}, {780, 100}, 72, ui::palette::danger);
    ui::line(s, card, "ReviveText", "Watch an ad to go on with 2 lives.", {0, 180}, {780, 60}, 40,
             kMuted, engine::FontStyle::Regular);
    // The countdown: a ring that empties clockwise round the seconds left.
    Object& clock =
        ui::element(s, &card, "ReviveClock", {0.5f, 0.0f}, {0, 280}, {300, 300}, {0.5f, 0.0f});
    Object& track = ui::fill(s, &clock, "Track");
    ui::image(track, "art/ui/clock_ring.svg", Color::rgb(0xE3DCCD)).raycastTarget = false;
    Object& ring = ui::fill(s, &clock, "Ring");
    engine::Image& ringImg = ui::image(ring, "art/ui/clock_ring.svg", ui::palette::primary);
    ringImg.raycastTarget = false;
    ringImg.fillMethod = engine::FillMethod::Radial360;
    ringImg.fillOrigin = engine::FillOrigin::Top;
    ringImg.fillClockwise = false;
    offer.timerRunningProgress = &ringImg;
    offer.reviveTimerValue =
        &ui::label(s, clock, "ReviveTimerValue", "5", 120, ui::palette::textDark);
    ui::action(s, card, "ReviveButton", "Revive", {0, 660}, {620, 150}, "art/ui/button_green.svg",
               [&offer] { offer.clickedRevive(); });
    ui::action(s, card, "ReviveRefuseButton", "No thanks", {0, 860}, {620, 140},
               "art/ui/button_blue.svg", [&offer] { offer.reviveFailedGameover(); });
}

}  // namespace

void buildMatchPopups(Scene& s, GameManager& gm) {
    // The pause button leads the row of board controls, at the left of player 1's slider.
    Object* controls = s.find("BoardControls");
    Object& menuObj = s.create("PauseMenu");
    auto& menu = menuObj.addComponent<PauseMenu>();
    menu.mainPanel = gm.mainPanel;
    if (controls) {
        engine::Button& pause = ui::iconButton(s, controls, "PauseButton", "art/ui/icon_pause.svg",
                                               {0.0f, 0.5f}, {70, 0}, 120);
        pause.onClick.addListener(menuObj, [&menu] { menu.showGamePaused(); });
    }
    buildPausePopup(s, menu);

    Object& tutorialObj = s.create("TutorialManager");
    auto& tutorial = tutorialObj.addComponent<TutorialManager>();
    buildHowToPlay(s, tutorial);
    menu.tutorialManager = &tutorial;

    Object& offerObj = s.create("ReviveOffer");
    auto& offer = offerObj.addComponent<ReviveOffer>();
    offer.gameManager = &gm;
    buildReviveOffer(s, offer);
    menu.reviveOffer = &offer;
}

}  // namespace quorvel
