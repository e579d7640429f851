/*
 * Carries the player from the home panel into a match and back, keeping the hub's bars, popups and
 * player names in step with the scene. A match starter resets local storage, closes the open panel
 * through the hub, sets the mode and then requests the board. The scene changes do their work on
 * the hub around the load, and coming home also schedules the rate-us check. The hub is looked up
 * afresh at each use and may be missing, in which case its part is skipped.
 */
#include "game/menus/ui_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/platform/browser.h"
#include "engine/platform/platform.h"
#include "engine/storage/pref_store.h"
#include "engine/ui/input_field.h"
#include "game/common/scene_names.h"
#include "game/links/links.h"
#include "game/menus/data_manager.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/player/sound_gate.h"
#include "game/player/stored_numbers.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/ui/popup_manager.h"

namespace quorvel {
namespace {
// Where "rate us" sends the player: the store page is a setting of the build.
constexpr const char* kStorePage = "https://quorvel.example/store";

DataManager* hub() {
    return crossScene().dataManager();
}
}  // namespace

void UI_Manager::awake() {
    buttonClickClip = loadClip(std::string("Sounds/") + Constants::AUDIO_BUTTONCLICK);
    audioSource_ = &object().addComponent<engine::AudioSource>();
}

void UI_Manager::start() {
    fillNameInputs();
    refreshStyleMarks();
    // Half a second late, so the home panel is up before the tutorial starts over it.
    invoke(&UI_Manager::checkShowTutorial, 0.5f);
}

void UI_Manager::playClick() {
    playOneShotAudio(audioSource_, buttonClickClip, 1.0f);
}

void UI_Manager::fillNameInputs() {
    DataManager* dm = hub();
    if (!dm) return;
    if (input_p1) input_p1->setText(dm->playerData.playerName);
    if (cpu_p1) cpu_p1->setText(dm->playerData.playerName);
    if (input_p2)
        input_p2->setText(dm->playerData.guestName == "CPU" ? "" : dm->playerData.guestName);
}

void UI_Manager::startPracticeMatch() {
    auto& ls = crossScene().localStorage();
    // The reset comes before the mode and level are set, so that it cannot wipe them.
    ls.resetLocalStorage();
    if (DataManager* dm = hub()) dm->backButtonAction();
    ls.game_Mode = GAME_MODE::PRACTICE;
    ls.selectedLevel = -1;
    showGameScreen();
}

void UI_Manager::startAiMatch() {
    auto& ls = crossScene().localStorage();
    ls.resetLocalStorage();
    if (DataManager* dm = hub()) dm->backButtonAction();
    ls.game_Mode = GAME_MODE::CPU;
    showGameScreen();
    if (DataManager* dm = hub()) {
        // The computer panel has its own name field; an empty one keeps the stored name.
        engine::InputField* field = cpu_p1 ? cpu_p1 : input_p1;
        const std::string typed = field ? field->text() : std::string{};
        // The typed name wins for this match; GetPlayerName is the fallback, so an empty field
        // never leaves the player nameless on that account.
        dm->playerData.playerName = typed.empty() ? dm->playerData.GetPlayerName() : typed;
        // fillNameInputs compares against this exact text, so the two have to change together.
        dm->playerData.guestName = "CPU";
    }
}

void UI_Manager::startLocalMultiplayer() {
    auto& ls = crossScene().localStorage();
    ls.resetLocalStorage();
    if (DataManager* dm = hub()) dm->backButtonAction();
    ls.game_Mode = GAME_MODE::LOCAL;
    showGameScreen();
    // The default goes into the field itself, so that the field and the player record below say
    // the same. A field that is not set gives the same default there.
    if (input_p1 && input_p1->text().empty()) input_p1->setText("Player 1");
    if (input_p2 && input_p2->text().empty()) input_p2->setText("Player 2");
    if (DataManager* dm = hub()) {
        dm->playerData.playerName = input_p1 ? input_p1->text() : "Player 1";
        dm->playerData.guestName = input_p2 ? input_p2->text() : "Player 2";
    }
}

void UI_Manager::freeStyleSelected() {
    crossScene().localStorage().isFreeStyle = true;
    refreshStyleMarks();
}

void UI_Manager::blackWhiteSelected() {
    crossScene().localStorage().isFreeStyle = false;
    refreshStyleMarks();
}

// The four marks are derived from the one flag, so the local and computer panels cannot disagree.
// Call it after changing the flag; the marks do not follow by themselves.
void UI_Manager::refreshStyleMarks() {
    const bool free = crossScene().localStorage().isFreeStyle;
    for (engine::Object* mark : {freeStyleMark, cpuFreeStyleMark})
        if (mark) mark->setActive(free);
    for (engine::Object* mark : {blackWhiteMark, cpuBlackWhiteMark})
        if (mark) mark->setActive(!free);
}

void UI_Manager::showGameScreen() {
    auto& rt = engine::Runtime::instance();
    // Leaves before anything is touched: with the board already active no load would follow, and
    // the loading popup raised below would have no new scene to take it down.
    if (rt.activeScene().name() == scenes::kGame) return;
    // A rate-us question asked for on the way home belongs to the home screen, not the board.
    cancelInvoke(&UI_Manager::rateUsCheck);
    if (DataManager* dm = hub()) {
        dm->HideTopBottom();
        dm->hideALL();
        dm->currentActiveScene = SCENE_ON::GAME;
        if (dm->popupManager) dm->popupManager->showLoading();
    }
    rt.loadScene(scenes::kGame);
}

void UI_Manager::showHomeScreen() {
    auto& ls = crossScene().localStorage();
    // Cleared ahead of the early return, so the online mark goes even when home is already the
    // active scene.
    ls.isOnlineMatch = false;
    auto& rt = engine::Runtime::instance();
    if (rt.activeScene().name() == scenes::kHome) return;
    rt.loadScene(scenes::kHome);
    if (DataManager* dm = hub()) {
        dm->ShowTopBottom();
        dm->ShowUiManager();
    }
    // Cancel and ask again, so that coming home twice in quick succession leaves a single check,
    // 1.2 s after the last time.
    cancelInvoke(&UI_Manager::rateUsCheck);
    invoke(&UI_Manager::rateUsCheck, 1.2f);
}

void UI_Manager::showGameOverScreen() {
    // SceneOverController::start hides this popup once the result scene is running.
    if (DataManager* dm = hub(); dm && dm->popupManager) dm->popupManager->showLoading();
    engine::Runtime::instance().loadScene(scenes::kGameOver);
}

void UI_Manager::checkShowTutorial() {
    auto& prefs = crossScene().prefs();
    if (readStoredSwitch(Constants::KEY_TUTORIAL_SHOWN, false)) return;
    if (DataManager* dm = hub(); dm && dm->tutorialManager) dm->tutorialManager->startTutorial();
    // Stored as the tutorial begins, not when it ends, so a player who leaves halfway does not get
    // it again. The second switch is the one logo::checkFbLogin reads: from the next launch on,
    // the splash shows its login view.
    prefs.setString(Constants::KEY_TUTORIAL_SHOWN, Constants::TRUE_INT);
    prefs.setString(Constants::KEY_SHOW_LOGIN, Constants::TRUE_INT);
    crossScene().localStorage().isFirstGame = true;
}

void UI_Manager::rateUsCheck() {
    // The check comes 1.2 s after the request for home, and the player may have moved on to
    // another scene by then.
    if (engine::Runtime::instance().activeScene().name() != scenes::kHome) return;
    auto& ls = crossScene().localStorage();
    // Asks at multiples of five: after 5 or 10 games, not after 7. A count of 0 passes the
    // remainder test too, so at that point just isRatePending can hold the question back.
    if (ls.isRatePending() && ls.getTotalGamesPlayed() % 5 == 0)
        if (DataManager* dm = hub(); dm && dm->popupManager) dm->popupManager->showRateUs();
}

void UI_Manager::Click_Ad() {
    if (DataManager* dm = hub(); dm && dm->ad_Popup) dm->ad_Popup->Show();
}

void UI_Manager::rateUsAction() {
    if (DataManager* dm = hub(); dm && dm->popupManager) dm->popupManager->hideRateUs();
    // The tap itself counts as having rated: it is recorded before the browser opens, and nothing
    // that happens on the store page changes it.
    crossScene().localStorage().setRated();
    if (auto* p = engine::Runtime::instance().platform) p->browser().openUrl(kStorePage);
}

}  // namespace quorvel
