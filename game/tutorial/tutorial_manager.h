#pragma once
// The first-run tutorial: a start page on the very first visit to the home screen, a page that
// leads into the level list, and one over the list that launches level 1; then, on the board of
// that first match, two how-to-play pages. Finishing or skipping stores "tutorialShown" = "1";
// the home screen stores it already when it offers the start page, so the start page shows once.
//
// Lives on the menu hub's popups root, so the pages stand over the board too. The board's pages
// sit under `howToPlayView`, which showHowToPlay and hideHowToPlay show and hide. The manager
// watches for the first match itself: when the board of a first game has started, it opens the
// how-to-play pages and clears `LocalStorage::isFirstGame`.
#include "engine/core/component.h"

namespace quorvel {

class DataManager;

// The board's own how-to-play popup of the pause menu is quorvel::TutorialManager (game/match);
// this one, with the first-run pages, lives in its own namespace beside it.
namespace tutorial {

class TutorialManager : public engine::Component {
  public:
    DataManager* dataManager = nullptr;
    engine::Object* tutorialStartPage = nullptr;
    engine::Object* tutorialPage1 = nullptr;
    engine::Object* tutorialPage2 = nullptr;
    engine::Object* tutorialPage3 = nullptr;
    engine::Object* tutorialPage4 = nullptr;
    engine::Object* howToPlayView = nullptr;

    void startTutorial();
    void startPageNextAction();
    void page1ButtonAction();
    void page2ButtonAction();
    void showHowToPlay();
    void showPage3();
    void showPage4();
    void page3Action() { showPage4(); }
    void page4Action();
    // As page 4's button; skipped on the start page, the first match shows no how-to-play either.
    void skipTutorial();
    void hideAll();
    void hideHowToPlay();
    void tutorialComplete();

    void update() override;
};

}  // namespace tutorial
}  // namespace quorvel
