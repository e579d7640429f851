#pragma once
// The challenge levels' tables and progress, and the launch of a chosen level.
//
// Level number N (counting from 1) is played from layout N, so layout 0, the first line of the
// resource, is never played and the highest playable level is layoutCount() - 1.
//
// Progress lives in the preference store and is read on every call, never cached:
//   "levelOn"  int, default 0: levels beaten in order (the first unbeaten level is this + 1);
//              read capped to levelCount(), so it keeps its meaning whatever the level file;
//              levels without a layout right after it (refused by the loader) read as beaten
//              when a playable level follows them, so they never lock the rest
//   "stars_n"  int, default 0: best stars of level n + 1 (0 = never won), read within 0 to 3
// Main thread only, like the store.
#include <string>

#include "engine/core/component.h"
#include "game/levels/layout_parser.h"
#include "game/levels/level_select.h"

namespace quorvel {

// What launching a level needs from the rest of the home scene: the cross-scene selection,
// the target preview, the home launcher and the menu sounds.
class LevelLaunchHost {
  public:
    virtual ~LevelLaunchHost() = default;
    virtual int selectedLevelTemp() const = 0;
    virtual void setSelectedLevelTemp(int level) = 0;
    virtual void setSelectedLevel(int level) = 0;
    virtual void setChallengeMode() = 0;  // game_Mode = CHALLENGE, nothing else reset
    virtual void hideTargetPreview() = 0;
    // Hides the home screen's top and bottom bars and asks the home launcher for the game
    // screen (scene load behind the loading view).
    virtual void StartChallengeMatch() = 0;
    virtual void hideHomeViews() = 0;       // the bars and every home view
    virtual void playLevelStartClip() = 0;  // at volume 0.5, through the sound-effects gate
};

// The level-select component. Its tables and progress operations are class-wide, so the match
// uses them without a LevelManager in the board scene; the component only makes sure the layouts
// are read when the home scene starts.
class PopupManager;

class LevelManager : public engine::Component {
  public:
    void start() override { loadLayouts(); }

    // ---- layout tables ----
    // Reads the layout resource the first time it is called in a run; later calls do nothing.
    // A missing, empty or damaged resource leaves both tables empty, with a warning. Each layout
    // passes the level tool's checks (LayoutFilter) or is kept empty, with a warning naming its
    // line.
    static void loadLayouts();
    static bool layoutsLoaded();
    // Entry k lists the black (white) puck places (x, z) of layout k, in file order. Both have
    // one entry per layout line. The match indexes them with the level number.
    static const LayoutTable& blackCoins();
    static const LayoutTable& whiteCoins();
    static int layoutCount();
    // Level numbers run from 1 to this (layoutCount() - 1, or 0 without layouts).
    static int levelCount();
    // True when level number `level` (from 1) has a layout with a puck to pot. A layout the
    // loader refused (a puck off the board, in the rim, on a pocket) has none, so its level is
    // never started: a match on an empty board would be won by the first shot.
    static bool hasLayoutForLevel(int level);
    // Forgets the tables so the next loadLayouts() reads the resource again (tests that swap the
    // resource; CrossScene::reset() forgets them too).
    static void resetForTests();

    // ---- progress ----
    static constexpr int kMaxStars = 3;
    // More levels beaten than any level file holds: a stored count past it is damage.
    static constexpr int kMaxLevelOn = 1'000'000;
    // Levels beaten, from 0 to levelCount() (the stored number when no level file was read),
    // passing over the unplayable levels that follow them when a playable one comes after.
    static int getCurrentLevelOn();
    static int getCurrentLevelOnUI();  // getCurrentLevelOn() + 1: the first unbeaten level
    static void setCurrentLevelOn(int levelOn);
    static void incrementCurrentLevelOn();
    // `level` is the level number - 1.
    static int getStarsForLevel(int level);
    // Stores only a better result than the one kept, so a worse replay never lowers it.
    static void setStarsForLevel(int level, int starsEarned);

    // ---- launching ----
    // Plays the level in selectedLevelTemp: hides the preview, selectedLevel = selectedLevelTemp,
    // selectedLevelTemp = -1, CHALLENGE mode, StartChallengeMatch, hides the home views, plays
    // the level-start sound. A level without a layout is not launched (the match could not lay
    // it out): the preview is hidden, selectedLevelTemp becomes -1, a warning is logged and the
    // result is false.
    static bool whichTargetReadyAction(LevelLaunchHost& host);
    // The preview's close button: selectedLevelTemp = -1, preview hidden.
    static void whichTargetCloseAction(LevelLaunchHost& host);
    // Level 1 at once, without the preview, whatever the progress.
    static bool launchTutorialLevel(LevelLaunchHost& host);

    // ---- the level select screen (level_select.cpp) ----
    LevelCardHolder levelCardHolder;
    int currentSetSelected = 0;
    engine::Text* currentSetOnTxt = nullptr;
    engine::Text* currentSetSelectedTxt = nullptr;
    WhichTargetView whichTargetView;
    LevelLaunchHost* host = nullptr;
    // Pops the target preview in and out.
    PopupManager* popupManager = nullptr;

    void showCurrentLevelUIDelay();
    void showCurrentLevelUI();
    void previousLevelAction();
    void nextLevelAction();
    void setLevelsUICall();
    void launchLevelBtnAction(int slot);
    void showViewTargetView();
    void playSelectedLevel();
    void closeSelectedLevel();

  private:
    void openPage(int page, int cards);
};

}  // namespace quorvel
