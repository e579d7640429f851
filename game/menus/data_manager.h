#pragma once
// The menu hub: created once with the first home scene, kept across scene loads, found under the
// object name "DataManager". It owns the player record, the home panels, the top and bottom bars,
// the popups and the panels that outlive a scene (the cheers callouts and the alert banner).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/common/enums.h"
#include "game/common/scene_flow.h"
#include "game/levels/level_manager.h"
#include "game/player/cross_scene.h"
#include "game/player/player_data.h"

namespace engine {
class AudioClip;
class AudioSource;
class Image;
class InputField;
class RectTransform;
class Text;
}  // namespace engine

namespace quorvel {

class CheersManager;
class GameInfoBanner;
class PopupManager;
class UI_Manager;
class SettingsManager;
class ExitManager;
class RewardManager;
class TutorialManager;
class Ad_Popup;

// The home screen's top bar.
struct Global_Topbar {
    engine::Object* root = nullptr;
    engine::Object* homeOnly = nullptr;       // shown only on the home screen
    engine::Object* noHomeTextObj = nullptr;  // the screen title (with its back button)
    engine::Text* noHomeText = nullptr;
    engine::Image* avatarProfile = nullptr;
    engine::Text* txt_CoinValue = nullptr;
    engine::Text* txt_levelOn = nullptr;
    engine::RectTransform* coinPill = nullptr;  // widened for a long balance
    engine::Object* gameTitle = nullptr;        // gives way to a long balance
};

// The rows of the profile screen that follow the player: the card (picture, name, level) and
// the statistics (game/player/player_stats.h). The striker and puck rows keep the scene's text.
struct Row_1 {
    engine::Image* profileImage = nullptr;
    engine::Text* txt_Name = nullptr;
    engine::Text* txt_levelOn = nullptr;
};
struct Row_3 {
    engine::Text* txt_totalWinnings = nullptr;
};
struct Row_4 {
    engine::Text* txt_gamesWon = nullptr;
    engine::Text* txt_winStreak = nullptr;
};

class DataManager : public engine::Component, public LevelLaunchHost, public SceneFlow {
  public:
    // The player's record, kept in the cross-scene state; the hub shows it.
    PlayerData& playerData = crossScene().playerData();

    CheersManager* cheersManager = nullptr;
    GameInfoBanner* alertBanner = nullptr;
    PopupManager* popupManager = nullptr;

    // ---- screens (set by the hub's builder) ----
    Global_Topbar global_Topbar;
    engine::Object* bottomBar = nullptr;
    UI_Manager* uiManager = nullptr;
    engine::Object* homePanel = nullptr;
    engine::Object* profileScript = nullptr;
    engine::Object* shopManager = nullptr;  // never shown: the shop is unavailable
    engine::Object* settingsPanel = nullptr;
    SettingsManager* settingsManager = nullptr;
    engine::Object* levelPanel = nullptr;
    LevelManager* levelManager = nullptr;
    engine::Object* localScript = nullptr;
    engine::Object* cpuScript = nullptr;
    engine::Object* multiplayerScript = nullptr;
    engine::Object* aboutUs = nullptr;
    engine::Object* findingOpponent = nullptr;
    ExitManager* exitManager = nullptr;
    RewardManager* rewardManager = nullptr;
    TutorialManager* tutorialManager = nullptr;
    Ad_Popup* ad_Popup = nullptr;  // the promotion popup ("More from us")
    // Roots that hold the menus and the popups; the hub keeps them with itself across loads.
    std::vector<engine::Object*> persistentRoots;

    SCREEN_TYPE screen_type = SCREEN_TYPE::HOME;
    SCENE_ON currentActiveScene = SCENE_ON::SPLASH;

    // ---- the profile popup ----
    engine::Object* profilePopup = nullptr;
    engine::Image* profilePopupMainImg = nullptr;
    engine::InputField* profilePopupName = nullptr;
    engine::Text* profileNameHint = nullptr;  // the short line under the name field
    std::vector<engine::Object*> avatarBtnsList;
    int avatarTempIndex = 0;
    Row_1 row_1;
    Row_3 row_3;
    Row_4 row_4;

    // ---- the target preview of the level select ----
    engine::Object* whichTargetPopup = nullptr;

    // A root object that lives as long as the hub (moved out of its scene with the hub).
    void keepWithHub(engine::Object& root);
    void LoadPlayerData();
    std::string getAvatarImageForIndex(int index) const;

    // ---- screen switching ----
    void ShowUiManager();
    void showProfileView();
    void showShopView();
    void showSettingsView();
    void showLevelView() override;
    void showLocalView();
    void showCpuView();
    void showMultiplayerView();
    void showAboutUsView();
    void showRewardsView();
    void showGameoverTop() override;
    void hideALL();
    void HideTopBottom();
    void ShowTopBottom();
    void resetTopBar() override;
    void backButtonAction() override;
    void playLevelStartClip() override;
    void startOnlineMatchF();
    // ---- online rooms (the room list and the matchmaking screen live in game/online/) ----
    void showFindingOpponent(int index);
    void showMultiplayerGameOver() override;
    // The matchmaking screen is on the popup stack while shown: the back key leaves it.
    void backLeavesMatchmaking();
    // The next home scene opens room `index`'s matchmaking (the command line's --room).
    void enterRoomOnNextHome(int index);
    void QuickLevelLaunch();
    // The message that every level with a layout has been beaten.
    void showAllLevelsComplete();
    // Which screen the next home scene opens on, and a message popup to show over it (empty: none).
    void showOnNextHome(SCREEN_TYPE screen, std::string title = {}, std::string header = {},
                        std::string footer = {}) override;
    // ---- the way between screens as the other layers ask for it (SceneFlow) ----
    void showHomeScreen() override;
    void showGameScreen() override;
    void showGameOverScreen() override;
    void startOnlineMatch() override { startOnlineMatchF(); }
    void hideTopBottom() override { HideTopBottom(); }
    SCENE_ON activeScreen() const override { return currentActiveScene; }
    // Called by the home scene when it starts.
    void onHomeSceneStarted();

    // ---- the profile popup ----
    void setPlayerUI();
    void showProfilePopup();
    void hideProfilePopup();
    void setAvatarTemp(int avatarIndex);
    void updateProfileAvatarWithIndex(int avIndex);
    void saveProfileAction();

    // ---- launching a level (the level select's host) ----
    int selectedLevelTemp() const override;
    void setSelectedLevelTemp(int level) override;
    void setSelectedLevel(int level) override;
    void setChallengeMode() override;
    void hideTargetPreview() override;
    void StartChallengeMatch() override;
    void hideHomeViews() override;

    ~DataManager() override;
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

  private:
    // A stored name that is empty, or an avatar that is none of the pictures, is damage: it is
    // said in the log and replaced the way a first start fills it.
    void mendPlayerRecord();
    // The level the top bar and the profile show: the highest challenge level beaten (kept in
    // the statistics), or a whole stored record's own level when that is higher.
    void refreshPlayerLevel();
    // The coin pill as wide as its number needs, within the room beside it: every digit of a
    // long balance stays readable, and the title beside it gives way.
    void fitCoinPill();
    void playClick();
    // "Progress Not Saved", once a run, while the store cannot write its file.
    void tellIfNotSaved();
    void switchTo(SCREEN_TYPE screen, engine::Object* panel, const char* title, bool click = true);
    void showTitle(const char* title);
    engine::AudioSource* audioSource_ = nullptr;
    engine::AudioClip* buttonClickClip = nullptr;
    engine::AudioClip* buttonClickClip2 = nullptr;
    engine::AudioClip* levelStartClip = nullptr;
    SCREEN_TYPE nextHomeScreen_ = SCREEN_TYPE::HOME;
    int nextRoom_ = 0;
    std::string nextTitle_, nextHeader_, nextFooter_;
    bool toldNotSaved_ = false;  // the player has been told that progress cannot be saved
    bool resumeTried_ = false;   // a real match left by an earlier run has been looked for
    bool avatarPicked_ = false;  // an avatar was tapped in the popup during this run
    std::string fittedCoins_;    // the coin text and top bar form the pill was last fitted to
    bool fittedHome_ = false;
    // The top bar's texts as last made from the record: made again only when the record changes,
    // and written to the bar only when the bar shows something else.
    struct TopBarShown {
        bool made = false;
        Coins coins = 0;
        int level = 0;
        std::string avatarIndex;
        std::string coinText, levelText, avatar;
    } topBarShown_;
};

}  // namespace quorvel
