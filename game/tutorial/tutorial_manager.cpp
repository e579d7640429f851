/*
 * Walks the player through the tutorial pages, hiding all of them before showing the next. The
 * start page and pages 1 and 2 lead to the tutorial level; pages 3 and 4 belong to the how-to-play
 * view, which update opens by itself in a first game. isTutorialShowing is set when that view
 * opens and cleared by tutorialComplete, so the view should be closed through page4Action or
 * skipTutorial.
 */
#include "game/tutorial/tutorial_manager.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/storage/pref_store.h"
#include "game/common/cross_scene.h"
#include "game/levels/level_manager.h"
#include "game/menus/data_manager.h"
#include "game/menus/popup_manager.h"
#include "game/player/constants.h"
#include "game/player/local_storage.h"
#include "game/scenes/scene_names.h"

namespace quorvel::tutorial {
namespace {
void show(engine::Object* o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

void TutorialManager::startTutorial() {
    if (dataManager && dataManager->popupManager)
        dataManager->popupManager->animatePopupTowardsScreen(tutorialStartPage);
    else
        show(tutorialStartPage, true);
}

// howToPlayView is left out on purpose of page changes: it stays up from page 3 to page 4 and
// needs hideHowToPlay to close.
void TutorialManager::hideAll() {
    for (engine::Object* p :
         {tutorialStartPage, tutorialPage1, tutorialPage2, tutorialPage3, tutorialPage4})
        show(p, false);
}

void TutorialManager::startPageNextAction() {
    hideAll();
    show(tutorialPage1, true);
}

void TutorialManager::page1ButtonAction() {
    hideAll();
    if (dataManager) dataManager->showLevelView();
    show(tutorialPage2, true);
}

// Without a data manager the pages close and no level starts.
void TutorialManager::page2ButtonAction() {
    hideAll();
    if (dataManager) LevelManager::launchTutorialLevel(*dataManager);
}

void TutorialManager::showHowToPlay() {
    crossScene().localStorage().isTutorialShowing = true;
    show(howToPlayView, true);
}

void TutorialManager::showPage3() {
    hideAll();
    show(tutorialPage3, true);
}

void TutorialManager::showPage4() {
    hideAll();
    show(tutorialPage4, true);
}

void TutorialManager::page4Action() {
    hideAll();
    hideHowToPlay();
    tutorialComplete();
}

// Clearing isFirstGame keeps update from opening the view again after a skip.
void TutorialManager::skipTutorial() {
    crossScene().localStorage().isFirstGame = false;
    page4Action();
}

void TutorialManager::hideHowToPlay() {
    show(howToPlayView, false);
}

void TutorialManager::tutorialComplete() {
    crossScene().prefs().setString(Constants::KEY_TUTORIAL_SHOWN, Constants::TRUE_INT);
    crossScene().localStorage().isTutorialShowing = false;
}

void TutorialManager::update() {
    auto& ls = crossScene().localStorage();
    if (!ls.isFirstGame) return;
    auto& rt = engine::Runtime::instance();
    // Until the game scene is active and holds its GameManager object, the flag is left set and
    // the next frame tries again.
    if (rt.activeScene().name() != scenes::kGame || !rt.find("GameManager")) return;
    // Cleared before the view opens, so this start happens once and not every frame.
    ls.isFirstGame = false;
    showHowToPlay();
    showPage3();
}

}  // namespace quorvel::tutorial
