#pragma once
// The tutorial's pages. On the very first visit to the home screen: a start page, a page that
// leads into the level list, and one over the list that launches level 1. On a board: the two
// how-to-play pages (page 3 "Next" turns to page 4, whose "Got it" closes them), which the first
// match opens when it starts and the pause popup's "How to play" opens at any time. A match that
// is not online stands still behind them (the match clock's HowToPlay hold), under a scrim that
// takes every touch; an online match runs on. Finishing or skipping stores
// "tutorialShown" = "1"; the home screen stores it already when it offers the start page, so the
// start page shows once.
//
// Lives on the menu hub's popups root, so the one set of pages stands over the board, the
// demonstration board and the menus alike. The board's pages sit under `howToPlayView`, which
// showHowToPlay and hideHowToPlay show and hide.
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace quorvel {

class LevelLaunchHost;

class TutorialManager : public engine::Component {
  public:
    LevelLaunchHost* levelHost = nullptr;  // the menus, which start the tutorial's level
    engine::Object* tutorialStartPage = nullptr;
    engine::Object* tutorialPage1 = nullptr;
    engine::Object* tutorialPage2 = nullptr;
    engine::Object* tutorialPage3 = nullptr;
    engine::Object* tutorialPage4 = nullptr;
    engine::Object* howToPlayView = nullptr;
    // The pages were finished or skipped (the start page's Skip among them) in this run.
    bool doneThisRun = false;

    void startTutorial();
    void startPageNextAction();
    void page1ButtonAction();
    void page2ButtonAction();
    // Opens the how-to-play pages on page 3, their cards upright.
    void showHowToPlay();
    // Turns the how-to-play cards (a face-to-face player 2 reads them the other way up); their
    // scrims cover the screen whichever way.
    void faceHowToPlay(const glm::vec3& localEulerAngles);
    void showPage3();
    void showPage4();
    void page3Action() { showPage4(); }
    void page4Action();
    // As page 4's button; skipped on the start page, the first match shows no how-to-play either.
    void skipTutorial();
    void hideAll();
    void hideHowToPlay();
    void tutorialComplete();
    bool isHowToPlayShown() const;
};

}  // namespace quorvel
