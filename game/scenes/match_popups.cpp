/*
 * Builds the popups of a match: the pause menu with its switches, the question asked before
 * leaving, and the offer to revive. The logic sits in PauseMenu and ReviveOffer, each on an object
 * of its own, and the builders hand them pointers to the views they drive. Buttons call back into
 * those components, which share the match's GameManager. The menu is created first and receives
 * the offer at the end, once it exists.
 */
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
#include "game/ui/menu_kit.h"
#include "game/ui/settings_manager.h"

namespace quorvel {
namespace {

using engine::Color;
using engine::Object;
using engine::Scene;

const Color kMuted = Color::rgb(0x6B6B6B);

// Above the board's own popups (the seat choice is at 10): a pause opened over the seat choice
// covers it.
constexpr int kPopupOrder = 11;

// Returns the inner card, where the contents go. The card's parent is the whole popup, so the
// sorting order is set there, and callers use that parent as the thing to show or hide.
Object& popup(Scene& s, const std::string& name, glm::vec2 size) {
    Object& card = ui::popupShell(s, nullptr, name, size);
    card.parent()->getComponent<engine::RectTransform>()->sortingOrder = kPopupOrder;
    return card;
}

// The pause popup's row of switches, the settings screen's own three: each reads its name when on
// and turns red with "off" under it when off.
void buildPauseSwitches(Scene& s, Object& card, PauseMenu& menu) {
    // This popup has its own SettingsManager, and the loop below fills in its three "off" views.
    auto& sm = card.addComponent<SettingsManager>();
    menu.settings = &sm;
    // Each row pairs a toggle method with the address of the manager's pointer to the matching
    // "off" view, so one loop can build and connect all three switches.
    struct Switch {
        const char* name;
        const char* caption;
        void (SettingsManager::*fn)();
        Object** off;
    } switches[] = {
        {"PauseMusicToggle", "Music", &SettingsManager::toggleMusic, &sm.musicOff},
        {"PauseSfxToggle", "Sounds", &SettingsManager::toggleSfx, &sm.sfxOff},
        {"PauseVibrateToggle", "Vibration", &SettingsManager::toggleVibrate, &sm.vibrateOff}};
    // The centres are at -260, 0 and 260. With buttons 240 wide that leaves gaps of 20 and a row
    // 760 wide, inside the 880 card.
    float x = -260.0f;
    for (const Switch& w : switches) {
        // The method pointer is copied so that the callback can hold it by value. The table is
        // local and gone when the button is tapped, so capturing the row by reference would
        // dangle.
        auto fn = w.fn;
        auto& b = ui::action(s, card, w.name, w.caption, {x, 860}, {240, 120},
                             "art/ui/button_green.svg", [&sm, fn] { (sm.*fn)(); });
        // One size for the three names, so the row reads evenly.
        if (Object* name = b.object().findChild("Label"))
            if (auto* t = name->getComponent<engine::Text>()) t->fontSize = 34.0f;
        // The red face covers the whole green button. Its image takes no raycasts, so a tap still
        // lands on the button and can turn the setting back on.
        Object& off = ui::fill(s, &b.object(), "Off");
        off.addComponent<engine::Image>("art/ui/button_red.svg").raycastTarget = false;
        ui::label(s, off, "Text", std::string(w.caption) + " off", 34, ui::palette::textLight);
        // The switch starts with its "on" look.
        off.setActive(false);
        *w.off = &off;
        x += 260.0f;
    }
}

void buildPausePopup(Scene& s, PauseMenu& menu) {
    Object& card = popup(s, "GamePausedPanel", {880, 1060});
    menu.gamePausedPanel = card.parent();
    ui::line(s, card, "PausedTitle", "Paused", {0, 70}, {780, 100}, 72, ui::palette::textDark);
    // The line is kept on the menu so that its wording can change after the popup is built.
    menu.pausedText = &ui::line(s, card, "PausedText", PauseMenu::kWaitsText, {0, 190}, {780, 60},
                                40, kMuted, engine::FontStyle::Regular);
    ui::action(s, card, "ResumeButton", "Resume", {0, 320}, {620, 140}, "art/ui/button_green.svg",
               [&menu] { menu.hideGamePaused(); });
    ui::action(s, card, "HowToPlayButton", "How to play", {0, 500}, {620, 140},
               "art/ui/button_blue.svg", [&menu] { menu.showTutorialView(); });
    ui::action(s, card, "PauseHomeButton", "Home", {0, 680}, {620, 140}, "art/ui/button_red.svg",
               [&menu] { menu.homeButton(); });
    buildPauseSwitches(s, card, menu);
}

// Asked before a paid online match is left: the entry fee is not given back.
void buildLeaveQuestion(Scene& s, PauseMenu& menu) {
    Object& card = popup(s, "LeaveMatchPopup", {880, 600});
    // Replaces the order popup() has just set: 12 against 11, so the question covers the pause
    // popup it can be opened from.
    card.parent()->getComponent<engine::RectTransform>()->sortingOrder = kPopupOrder + 1;
    menu.leaveQuestion = card.parent();
    ui::line(s, card, "LeaveMatchTitle", "Leave the match?", {0, 60}, {780, 90}, 64,
             ui::palette::textDark);
    // Built empty, with a pointer left on the menu through which the sentence can be set.
    menu.leaveQuestionText = &ui::line(s, card, "LeaveMatchText", "", {0, 180}, {780, 60}, 40,
                                       kMuted, engine::FontStyle::Regular);
    ui::action(s, card, "LeaveMatchYesButton", "Leave", {-200, 380}, {360, 140},
               "art/ui/button_red.svg", [&menu] { menu.confirmLeave(); });
    ui::action(s, card, "LeaveMatchNoButton", "Stay", {200, 380}, {360, 140},
               "art/ui/button_green.svg", [&menu] { menu.hideLeaveQuestion(); });
    // Hides the whole popup, not just the card, until the question is asked.
    card.parent()->setActive(false);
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
    // The track and the ring use the same picture at the same size. The track is made first and
    // lies beneath, so its pale colour shows wherever the ring has emptied.
    Object& track = ui::fill(s, &clock, "Track");
    ui::image(track, "art/ui/clock_ring.svg", Color::rgb(0xE3DCCD)).raycastTarget = false;
    Object& ring = ui::fill(s, &clock, "Ring");
    engine::Image& ringImg = ui::image(ring, "art/ui/clock_ring.svg", ui::palette::primary);
    ringImg.raycastTarget = false;
    // The fill starts at the top and runs counterclockwise, so as the amount falls the gap opens
    // at the top and grows clockwise. At 0.75 the ring still covers from 12 o'clock back round to
    // 3 o'clock, and the quarter from 12 to 3 is empty.
    ringImg.fillMethod = engine::FillMethod::Radial360;
    ringImg.fillOrigin = engine::FillOrigin::Top;
    ringImg.fillClockwise = false;
    offer.timerRunningProgress = &ringImg;
    // The "5" is only the text the clock is built with; the offer keeps the pointer to change it.
    offer.reviveTimerValue =
        &ui::label(s, clock, "ReviveTimerValue", "5", 120, ui::palette::textDark);
    ui::action(s, card, "ReviveButton", "Revive", {0, 660}, {620, 150}, "art/ui/button_green.svg",
               [&offer] { offer.clickedRevive(); });
    ui::action(s, card, "ReviveRefuseButton", "No thanks", {0, 860}, {620, 140},
               "art/ui/button_blue.svg", [&offer] { offer.reviveFailedGameover(); });
}

}  // namespace

// The main panel's pointer is copied from the game manager here, so it must be set before this
// call.
void buildMatchPopups(Scene& s, GameManager& gm) {
    // The pause button leads the row of board controls, at the left of player 1's slider.
    Object* controls = s.find("BoardControls");
    // The menu's object is separate from its popups, so it stays active while they are hidden.
    Object& menuObj = s.create("PauseMenu");
    auto& menu = menuObj.addComponent<PauseMenu>();
    menu.mainPanel = gm.mainPanel;
    menu.gameManager = &gm;
    // In a scene without the row of controls, the popups are still built and only the pause button
    // is left out.
    if (controls) {
        engine::Button& pause = ui::iconButton(s, controls, "PauseButton", "art/ui/icon_pause.svg",
                                               {0.0f, 0.5f}, {70, 0}, 120);
        pause.onClick.addListener(menuObj, [&menu] { menu.showGamePaused(); });
    }
    buildPausePopup(s, menu);
    buildLeaveQuestion(s, menu);

    Object& offerObj = s.create("ReviveOffer");
    auto& offer = offerObj.addComponent<ReviveOffer>();
    offer.gameManager = &gm;
    buildReviveOffer(s, offer);
    menu.reviveOffer = &offer;
}

}  // namespace quorvel
