/*
 * Leads the player through the tutorial's pages, hiding the whole set before a button shows the
 * next. The start page goes by page 1 and page 2 to a launched level, while pages 3 and 4 form the
 * how-to-play pair inside howToPlayView. Skipping and finishing both end in page4Action(), which
 * hides everything, releases the match clock and records completion.
 */
#include "game/tutorial/tutorial_manager.h"

#include "engine/core/object.h"
#include "engine/storage/pref_store.h"
#include "game/common/scene_flow.h"
#include "game/levels/level_manager.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/player/match_clock.h"
#include "game/player/player_data.h"
#include "game/ui/popup_manager.h"

namespace quorvel {
namespace {
void show(engine::Object* o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

void TutorialManager::startTutorial() {
    if (PopupManager* pm = crossScene().menus().popups)
        pm->animatePopupTowardsScreen(tutorialStartPage);
    else
        show(tutorialStartPage, true);
    // The back key on the start page is its skip.
    if (tutorialStartPage)
        crossScene().popups().opened(*tutorialStartPage, [this] { skipTutorial(); });
}

void TutorialManager::hideAll() {
    for (engine::Object* p :
         {tutorialStartPage, tutorialPage1, tutorialPage2, tutorialPage3, tutorialPage4})
        show(p, false);
}

void TutorialManager::startPageNextAction() {
    hideAll();
    show(tutorialPage1, true);
    if (tutorialPage1) crossScene().popups().opened(*tutorialPage1, [this] { skipTutorial(); });
}

void TutorialManager::page1ButtonAction() {
    hideAll();
    // The level list is switched on first because page 2 stands over it.
    if (SceneFlow* flow = crossScene().menus().flow) flow->showLevelView();
    show(tutorialPage2, true);
    if (tutorialPage2) crossScene().popups().opened(*tutorialPage2, [this] { skipTutorial(); });
}

// Leaves without recording completion or clearing isFirstGame, unlike a skip.
// firstMatch::onFirstTurn() reads that flag, and if it is still set the level opens with the
// how-to-play pages.
void TutorialManager::page2ButtonAction() {
    hideAll();
    if (levelHost) LevelManager::launchTutorialLevel(*levelHost);
}

void TutorialManager::showHowToPlay() {
    crossScene().localStorage().isTutorialShowing = true;
    // Clears a turn left from an earlier opening. A caller that wants the cards turned must call
    // faceHowToPlay() after this method, as firstMatch::onFirstTurn() does.
    faceHowToPlay(glm::vec3(0.0f));
    showPage3();
    show(howToPlayView, true);
    // The view is registered and not its pages, so one entry serves both while the player turns
    // from page 3 to page 4.
    if (howToPlayView) crossScene().popups().opened(*howToPlayView, [this] { skipTutorial(); });
    // Nobody plays behind the pages: a match that is not online stands still until they close.
    if (mayHoldMatch()) crossScene().matchClock().hold(TimeHold::HowToPlay);
}

void TutorialManager::faceHowToPlay(const glm::vec3& localEulerAngles) {
    for (engine::Object* page : {tutorialPage3, tutorialPage4})
        if (engine::Object* card = page ? page->findChild("Bg") : nullptr)
            card->transform().setLocalEulerAngles(localEulerAngles);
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

void TutorialManager::skipTutorial() {
    // Cleared so that firstMatch::onFirstTurn() does not take the next match for one the tutorial
    // led to.
    crossScene().localStorage().isFirstGame = false;
    page4Action();
}

void TutorialManager::hideHowToPlay() {
    show(howToPlayView, false);
    if (howToPlayView) crossScene().popups().closed(*howToPlayView);
    // Reached on every finish or skip, also from the start page, where showHowToPlay() took no
    // hold.
    crossScene().matchClock().release(TimeHold::HowToPlay);
}

void TutorialManager::tutorialComplete() {
    // Two records: this flag lasts for the run and is what the first match tests, while the
    // preference is stored.
    doneThisRun = true;
    crossScene().prefs().setString(Constants::KEY_TUTORIAL_SHOWN, Constants::TRUE_INT);
    crossScene().localStorage().isTutorialShowing = false;
}

bool TutorialManager::isHowToPlayShown() const {
    return howToPlayView && howToPlayView->activeInHierarchy();
}

}  // namespace quorvel
