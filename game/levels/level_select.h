#pragma once
// The level select's parts: the grid of twelve cards and the target preview. The page logic is
// LevelManager's (level_manager.h); its operations live in level_select.cpp.
#include <functional>
#include <vector>

namespace engine {
class Button;
class Object;
class Text;
}  // namespace engine

namespace quorvel {

struct LevelCardBtn {
    engine::Object* root = nullptr;
    engine::Button* button = nullptr;
    engine::Text* levelNumber = nullptr;
    engine::Object* star1 = nullptr;
    engine::Object* star2 = nullptr;
    engine::Object* star3 = nullptr;
    engine::Object* lockImage = nullptr;
    engine::Object* currentMark = nullptr;  // shown on the first unbeaten level: where to go on
    engine::Object* specialBg = nullptr;
    engine::Object* specialImg = nullptr;
};

struct LevelCardHolder {
    int levelOn_Global = 0;
    int setNumber = 0;
    int levelsStartIndex = 0;
    int totalLevelsToDraw = 12;
    std::vector<LevelCardBtn> levelCardsList;

    void hideLevelBtns();
    void setLevelsUI();
};

struct WhichTargetView {
    engine::Object* view = nullptr;
    engine::Text* title = nullptr;
    engine::Object* targetBlack = nullptr;
    engine::Object* targetWhite = nullptr;
    engine::Text* targetBlackText = nullptr;
    engine::Text* targetWhiteText = nullptr;
    engine::Object* lives = nullptr;
    engine::Text* livesText = nullptr;
    // Shown instead of the targets when the card has no layout behind it.
    engine::Object* noLayout = nullptr;
    engine::Object* playButton = nullptr;
    // Lays the preview out for what it now shows (set by the scene, which owns the places).
    std::function<void(bool hasLayout)> arrange;

    // Fills the preview for selectedLevelTemp; false (and the no-layout message) without a layout.
    bool setWhichTargetView();
};

// Lives a level grants: half its pucks plus a bonus for the first levels.
int livesForLevel(int level, int blacks, int whites);

}  // namespace quorvel
