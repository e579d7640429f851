#include "game/menus/data_manager.h"

#include <algorithm>
#include <cstdlib>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/storage/pref_store.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/common/avatars.h"
#include "game/menus/ui_manager.h"
#include "game/online/finding_opponent.h"
#include "game/online/net_match.h"
#include "game/online/online_hub.h"
#include "game/online/rooms.h"
#include "game/player/coin_text.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/player/player_stats.h"
#include "game/player/reward_ledger.h"
#include "game/player/sound_gate.h"
#include "game/rewards/reward_manager.h"
#include "game/shop/shop_manager.h"
#include "game/ui/game_info_banner.h"
#include "game/ui/popup_manager.h"
#include "game/ui/settings_manager.h"

namespace quorvel {

namespace {
void show(engine::Object* o, bool on) {
    if (o) o->setActive(on);
}

std::size_t utf8Length(const std::string& s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}
}  // namespace

void DataManager::awake() {
    // A refused claim means another hub already holds the slot. This copy removes itself with its
    // own roots, or a second set of menus would stay beside the first, and it leaves before
    // touching the record or the audio.
    if (!crossScene().claimHub(*this)) {
        engine::Runtime::instance().destroy(object());
        for (engine::Object* r : persistentRoots) engine::Runtime::instance().destroy(*r);
        return;
    }
    auto& rt = engine::Runtime::instance();
    // The roots must be kept together with the hub, because its panel pointers lead into them and
    // would dangle after the next scene load.
    rt.dontDestroyOnLoad(object());
    for (engine::Object* r : persistentRoots) rt.dontDestroyOnLoad(*r);
    buttonClickClip = loadClip(std::string("Sounds/") + Constants::AUDIO_BUTTONCLICK);
    levelStartClip = loadClip("Sounds/sfx2_levelstart");
    buttonClickClip2 = loadClip("Sounds/sfx2_button2");
    audioSource_ = &object().addComponent<engine::AudioSource>();
    // The record has to be loaded before the reward is settled: loading replaces playerData as a
    // whole and would wipe out coins added earlier.
    LoadPlayerData();
    // A won level whose result screen never showed (the app was closed on the way) is paid now.
    if (int paid = RewardLedger::settle(playerData); paid > 0)
        engine::log::info("player record: paid a level reward of ", paid,
                          " left from the last run");
}

// The pictures are set by the scene after the hub wakes, so the record is checked against them
// here, before the first frame shows it.
void DataManager::start() {
    if (crossScene().dataManager() != this) return;  // a later copy, going away
    mendPlayerRecord();
    // Progress made before the statistics were kept still counts as the player's level.
    raiseCurrentLevel(LevelManager::getCurrentLevelOn());
    refreshPlayerLevel();
    setPlayerUI();
}

void DataManager::fitCoinPill() {
    if (!global_Topbar.coinPill || !global_Topbar.txt_CoinValue) return;
    // The number's width at the pill's type size (a digit about 0.7 of it, a comma 0.38), the
    // coin and the margins beside it; at most as far as the level badge (home) or the back
    // button (the other screens).
    float width = 115.0f;
    for (char c : global_Topbar.txt_CoinValue->text) width += c == ',' ? 17.0f : 31.0f;
    // The number shrinks a little in the usual pill before the title gives way: up to eight
    // digits beside the game's name, up to eleven beside a screen's title, which matters more.
    constexpr float kUsual = 340.0f;
    const bool home = global_Topbar.homeOnly && global_Topbar.homeOnly->activeSelf();
    if (global_Topbar.txt_CoinValue->text == fittedCoins_ && home == fittedHome_) return;
    fittedCoins_ = global_Topbar.txt_CoinValue->text;
    fittedHome_ = home;
    const bool roomy = width <= (home ? 400.0f : 520.0f);
    width = roomy ? kUsual : std::min(width, home ? 700.0f : 860.0f);
    global_Topbar.coinPill->sizeDelta.x = width;
    show(global_Topbar.gameTitle, roomy);
    if (global_Topbar.noHomeText) show(&global_Topbar.noHomeText->object(), roomy);
}

void DataManager::refreshPlayerLevel() {
    playerData.playerLevel = std::max(playerData.playerLevel, getPlayerStats().currentLevel);
}

void DataManager::mendPlayerRecord() {
    auto blank = [](const std::string& name) {
        return name.find_first_not_of(" \t") == std::string::npos;
    };
    auto picture = [](const std::string& a) {
        return !a.empty() && a.size() <= 3 &&
               std::all_of(a.begin(), a.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
               std::stoi(a) < kAvatarCount;
    };
    // A whole stored record with a bad member falls back on its separate key first.
    if (blank(playerData.playerName)) playerData.GetPlayerName();
    if (blank(playerData.playerName)) {
        engine::log::warn("player record: the stored name is empty; a new one is made");
        playerData.SetPlayerName("-");
        playerData.GetPlayerName();
    }
    if (!picture(playerData.playerAvatar)) playerData.GetPlayerAvatar();
    if (!picture(playerData.playerAvatar)) {
        engine::log::warn("player record: avatar \"", playerData.playerAvatar, "\" is none of the ",
                          kAvatarCount, " pictures; a new one is drawn");
        playerData.SetPlayerAvatar("-");
        playerData.GetPlayerAvatar();
    }
}

// Scenes torn down with the program end without onDestroy; the hub must not outlive its object.
DataManager::~DataManager() {
    // After a normal teardown this is the second release by the same hub, and a copy whose claim
    // was refused gets here as well, so releaseHub has to accept both.
    crossScene().releaseHub(*this);
}

void DataManager::onDestroy() {
    crossScene().releaseHub(*this);
}

// Tries the whole JSON record first and falls back on the separate keys when it is absent or
// damaged. The text is parsed into a local object, so a failed read never leaves half of its
// values in playerData.
void DataManager::LoadPlayerData() {
    const std::string stored = crossScene().prefs().getString(Constants::KEY_PLAYER_DATA, "");
    if (!stored.empty()) {
        bool ok = false;
        std::string why;
        PlayerData read = PlayerData::fromJson(stored, &ok, &why);
        if (ok) {
            playerData = read;
            setPlayerUI();
            return;
        }
        // The stored text stays as it is (it may be looked at or mended); the separate keys,
        // which every change writes, hold the live values.
        engine::log::warn("player record: stored \"", Constants::KEY_PLAYER_DATA, "\" is damaged (",
                          why, "); reading the separate keys instead");
    }
    // Starting from a default record drops what was in memory before the getters fill in coins,
    // name and avatar.
    playerData = PlayerData{};
    playerData.GetUserCoin();
    playerData.GetPlayerName();
    playerData.GetPlayerAvatar();
    setPlayerUI();
}

// Before the claim a root only waits in the list, so that awake can keep or destroy it along with
// the hub. Once this hub holds the slot, awake has already gone through the list and the root must
// be kept at once.
void DataManager::keepWithHub(engine::Object& root) {
    if (crossScene().dataManager() == this)
        engine::Runtime::instance().dontDestroyOnLoad(root);
    else
        persistentRoots.push_back(&root);
}

std::string DataManager::getAvatarImageForIndex(int index) const {
    return avatarPicture(index);
}

void DataManager::update() {
    // The top bar follows the record every frame; its texts are made anew only when the record
    // changed.
    TopBarShown& shown = topBarShown_;
    if (!shown.made || shown.coins != playerData.playerCoin) {
        shown.coins = playerData.playerCoin;
        shown.coinText = coinText(static_cast<double>(playerData.playerCoin));
    }
    if (!shown.made || shown.level != playerData.playerLevel) {
        shown.level = playerData.playerLevel;
        shown.levelText = "#" + std::to_string(playerData.playerLevel);
    }
    if (!shown.made || shown.avatarIndex != playerData.playerAvatar) {
        shown.avatarIndex = playerData.playerAvatar;
        shown.avatar = getAvatarImageForIndex(std::atoi(playerData.playerAvatar.c_str()));
    }
    shown.made = true;
    if (global_Topbar.txt_CoinValue && global_Topbar.txt_CoinValue->text != shown.coinText)
        global_Topbar.txt_CoinValue->text = shown.coinText;
    fitCoinPill();
    if (global_Topbar.txt_levelOn && global_Topbar.txt_levelOn->text != shown.levelText)
        global_Topbar.txt_levelOn->text = shown.levelText;
    if (global_Topbar.avatarProfile && global_Topbar.avatarProfile->sprite != shown.avatar)
        global_Topbar.avatarProfile->sprite = shown.avatar;
}

// ------------------------------------------------------------------ screens

void DataManager::playClick() {
    if (audioSource_) playOneShotAudio(audioSource_, buttonClickClip, 1.0f);
}

// Hides the panels only: the bars, the popups and screen_type stay as they are, and callers set
// those themselves.
void DataManager::hideALL() {
    for (engine::Object* p : {homePanel, profileScript, shopManager, settingsPanel, levelPanel,
                              localScript, cpuScript, multiplayerScript, aboutUs, findingOpponent})
        show(p, false);
}

void DataManager::HideTopBottom() {
    show(bottomBar, false);
    show(global_Topbar.root, false);
}

void DataManager::ShowTopBottom() {
    show(bottomBar, true);
    show(global_Topbar.root, true);
}

// A null title selects the home look; with a title, the home-only part gives way to the title
// text, so the two never show together.
void DataManager::showTitle(const char* title) {
    show(global_Topbar.homeOnly, title == nullptr);
    show(global_Topbar.noHomeTextObj, title != nullptr);
    if (title && global_Topbar.noHomeText) global_Topbar.noHomeText->text = title;
}

// Changes the bar and screen_type without switching panels.
void DataManager::resetTopBar() {
    showTitle(nullptr);
    screen_type = SCREEN_TYPE::HOME;
}

// The old panels are hidden before the new one is shown, because the new one is usually in the
// hidden set itself. The visibility of the two bars is not changed here, so a caller coming from a
// screen without them must bring them back.
void DataManager::switchTo(SCREEN_TYPE screen, engine::Object* panel, const char* title,
                           bool click) {
    if (click) playClick();
    hideALL();
    showTitle(title);
    show(panel, true);
    screen_type = screen;
}

// The bars come back first, since matchmaking and the game over screens hide one or both of them.
void DataManager::ShowUiManager() {
    ShowTopBottom();
    switchTo(SCREEN_TYPE::HOME, homePanel, nullptr);
}

void DataManager::showProfileView() {
    switchTo(SCREEN_TYPE::PROFILE, profileScript, "Profile");
    // The player's own name and picture, as stored: a launcher may have put a match's name in
    // the record meanwhile.
    playerData.GetPlayerName();
    playerData.GetPlayerAvatar();
    refreshPlayerLevel();
    const PlayerStats stats = getPlayerStats();
    if (row_3.txt_totalWinnings)
        row_3.txt_totalWinnings->text = coinText(static_cast<double>(stats.winnings));
    if (row_4.txt_gamesWon) row_4.txt_gamesWon->text = std::to_string(stats.won);
    if (row_4.txt_winStreak) row_4.txt_winStreak->text = std::to_string(stats.streaks);
    if (row_1.txt_Name) row_1.txt_Name->text = playerData.playerName;
    if (row_1.txt_levelOn)
        row_1.txt_levelOn->text = "Level #" + std::to_string(playerData.playerLevel);
    if (row_1.profileImage)
        row_1.profileImage->sprite =
            getAvatarImageForIndex(std::atoi(playerData.playerAvatar.c_str()));
}

// Unless developerEntry is set, the current screen stays and only a banner appears.
void DataManager::showShopView() {
    if (ShopManager::developerEntry) return switchTo(SCREEN_TYPE::SHOP, shopManager, "Shop");
    if (alertBanner) alertBanner->showInfoBannerWithText("Shop Unavailable");
}

void DataManager::showSettingsView() {
    switchTo(SCREEN_TYPE::SETTING, settingsPanel, "Settings");
    // The pause popup's switches write the same keys while this screen is away.
    if (settingsManager) settingsManager->updateUI();
}

void DataManager::showLevelView() {
    switchTo(SCREEN_TYPE::CHALLENGE, levelPanel, "Levels");
    if (levelManager) levelManager->showCurrentLevelUIDelay();
}

void DataManager::showLocalView() {
    switchTo(SCREEN_TYPE::LOCAL, localScript, "Local");
    // The name fields open on the stored name: one saved in the profile since shows at once.
    playerData.GetPlayerName();
    playerData.GetGuestAvatar();
    if (uiManager) {
        if (uiManager->localP1Img)
            uiManager->localP1Img->sprite =
                getAvatarImageForIndex(std::atoi(playerData.playerAvatar.c_str()));
        if (uiManager->localP2Img)
            uiManager->localP2Img->sprite =
                getAvatarImageForIndex(std::atoi(playerData.guestAvatar.c_str()));
        uiManager->fillNameInputs();
        uiManager->refreshStyleMarks();
    }
}

void DataManager::showCpuView() {
    switchTo(SCREEN_TYPE::CPU, cpuScript, "CPU");
    // The name fields open on the stored name: one saved in the profile since shows at once.
    playerData.GetPlayerName();
    playerData.GetGuestAvatar();
    if (uiManager) {
        if (uiManager->cpuP1Img)
            uiManager->cpuP1Img->sprite =
                getAvatarImageForIndex(std::atoi(playerData.playerAvatar.c_str()));
        if (uiManager->cpuP2Img)
            uiManager->cpuP2Img->sprite =
                getAvatarImageForIndex(std::atoi(playerData.guestAvatar.c_str()));
        uiManager->fillNameInputs();
        uiManager->refreshStyleMarks();
    }
}

void DataManager::showMultiplayerView() {
    switchTo(SCREEN_TYPE::MULTIPLAYER, multiplayerScript, "Online");
    if (OnlineHub* online = crossScene().onlineHub(); online && online->rooms)
        online->rooms->setRoomsData();
}

void DataManager::showFindingOpponent(int index) {
    if (index < 0 || index >= static_cast<int>(kRooms.size())) return;
    const RoomTerms& room = kRooms[static_cast<std::size_t>(index)];
    playerData.GetUserCoin();
    // A friendly match against a real player costs nothing.
    if (!netLink::configured() && playerData.playerCoin < room.entryFee) {
        if (popupManager)
            popupManager->showMessagePopup(
                "Locked", "Not enough coins to Play this Room, Earn some?",
                "- Play Levels\n- Watch Videos\n- Collect Daily Reward", "Okay");
        return;
    }
    auto& ls = crossScene().localStorage();
    ls.roomSelected =
        std::make_unique<OnlineRoomInfo>(OnlineRoomInfo{index, room.entryFee, room.prize});
    hideALL();
    playClick();
    screen_type = SCREEN_TYPE::FINDINGOPPONENT;
    show(findingOpponent, true);
    backLeavesMatchmaking();
    if (OnlineHub* online = crossScene().onlineHub(); online && online->findingOpponent)
        online->findingOpponent->findOpponent();
    show(global_Topbar.root, false);
    show(bottomBar, false);
}

void DataManager::showMultiplayerGameOver() {
    hideALL();
    HideTopBottom();
    show(findingOpponent, true);
    backLeavesMatchmaking();
    screen_type = SCREEN_TYPE::GAMEOVER_MULTIPLAYER;
    if (OnlineHub* online = crossScene().onlineHub(); online && online->findingOpponent)
        online->findingOpponent->showGameOver();
}

void DataManager::backLeavesMatchmaking() {
    // The back key on the search or the result over the board does what its Home button does.
    if (findingOpponent)
        crossScene().popups().opened(*findingOpponent, [] {
            if (OnlineHub* online = crossScene().onlineHub(); online && online->findingOpponent)
                online->findingOpponent->homeButtonAction();
        });
}

void DataManager::showHomeScreen() {
    if (uiManager) uiManager->showHomeScreen();
}

void DataManager::showGameScreen() {
    if (uiManager) uiManager->showGameScreen();
}

void DataManager::showGameOverScreen() {
    if (uiManager) uiManager->showGameOverScreen();
}

// Only stores the request. The index is checked when the home scene opens the room, and a bad one
// leaves the player on the room list.
void DataManager::enterRoomOnNextHome(int index) {
    nextHomeScreen_ = SCREEN_TYPE::FINDINGOPPONENT;
    nextRoom_ = index;
}

void DataManager::showRewardsView() {
    playClick();
    if (rewardManager) rewardManager->showRewardsView();
}

void DataManager::showAboutUsView() {
    switchTo(SCREEN_TYPE::ABOUT, aboutUs, "About Us");
}

// Leaves just the top bar, titled "Home". The GAMEOVER value set here is what sends the back
// button through uiManager.
void DataManager::showGameoverTop() {
    hideALL();
    show(global_Topbar.root, true);
    show(bottomBar, false);
    showTitle("Home");
    screen_type = SCREEN_TYPE::GAMEOVER;
}

void DataManager::backButtonAction() {
    playClick();
    hideALL();
    if (screen_type == SCREEN_TYPE::FINDINGOPPONENT &&
        crossScene().localStorage().connectionState == CONNECTION_STATE::DISCONNECTED &&
        alertBanner)
        alertBanner->showInfoBannerWithText(
            "Matchmaking interrupted!! Please check you internet connection & try again.", 5.0f);
    onlineChat::show(false);
    if (screen_type == SCREEN_TYPE::GAMEOVER) {
        if (uiManager) uiManager->showHomeScreen();
    } else {
        ShowUiManager();
        // A purchase or a setting on the screen just left may have failed to reach the file.
        tellIfNotSaved();
    }
}

void DataManager::playLevelStartClip() {
    if (audioSource_) playOneShotAudio(audioSource_, levelStartClip, 0.5f);
}

void DataManager::startOnlineMatchF() {
    hideALL();
    // Both flags are set before startAiMatch so that the match starts with them in place.
    auto& ls = crossScene().localStorage();
    ls.isOnlineMatch = true;
    ls.isFreeStyle = true;
    if (uiManager) uiManager->startAiMatch();
}

void DataManager::QuickLevelLaunch() {
    // Picks the level after the current one: a value of 4 selects 5. It must be stored before the
    // launch call, which gets this hub as its host and can read the level back through
    // selectedLevelTemp.
    crossScene().localStorage().selectedLevelTemp = LevelManager::getCurrentLevelOn() + 1;
    if (LevelManager::whichTargetReadyAction(*this)) return;
    // Every level with a layout is beaten: say so rather than leave the button doing nothing.
    showAllLevelsComplete();
}

void DataManager::showAllLevelsComplete() {
    if (popupManager)
        popupManager->showMessagePopup("All Levels Complete", "You have completed every level",
                                       "New challenges are on their way", "OK");
}

void DataManager::showOnNextHome(SCREEN_TYPE screen, std::string title, std::string header,
                                 std::string footer) {
    // The title decides whether a message is shown, so a header or footer without a title never
    // appears.
    nextHomeScreen_ = screen;
    nextTitle_ = std::move(title);
    nextHeader_ = std::move(header);
    nextFooter_ = std::move(footer);
}

void DataManager::onHomeSceneStarted() {
    currentActiveScene = SCENE_ON::HOME;
    refreshPlayerLevel();  // a level won on the board raised it
    crossScene().localStorage().homeScreenShown = true;
    if (popupManager) popupManager->hideLoading();
    onlineChat::show(false);
    ShowTopBottom();
    if (!resumeTried_ && netLink::configured() &&
        net::OnlineSession::hasStoredSeat(netLink::serverUrl())) {
        // A real match this run left (killed, or the window closed): back into it while the
        // server holds the seat.
        resumeTried_ = true;
        nextHomeScreen_ = SCREEN_TYPE::HOME;
        if (netLink::resumeStored()) {
            hideALL();
            screen_type = SCREEN_TYPE::FINDINGOPPONENT;
            show(findingOpponent, true);
            backLeavesMatchmaking();
            show(global_Topbar.root, false);
            show(bottomBar, false);
            crossScene().localStorage().roomSelected =
                std::make_unique<OnlineRoomInfo>(OnlineRoomInfo{0, 0, 0});
            if (OnlineHub* online = crossScene().onlineHub(); online && online->findingOpponent)
                online->findingOpponent->resumeRealMatch();
            return;
        }
    }
    resumeTried_ = true;
    if (nextHomeScreen_ == SCREEN_TYPE::CHALLENGE) {
        showLevelView();
    } else if (nextHomeScreen_ == SCREEN_TYPE::FINDINGOPPONENT) {
        // Straight into a room, through its list and its coin check.
        showMultiplayerView();
        showFindingOpponent(nextRoom_);
    } else {
        ShowUiManager();
    }
    nextHomeScreen_ = SCREEN_TYPE::HOME;
    if (!nextTitle_.empty() && popupManager) {
        popupManager->showMessagePopup(nextTitle_, nextHeader_, nextFooter_, "OK");
    } else {
        tellIfNotSaved();
    }
    nextTitle_.clear();
}

void DataManager::tellIfNotSaved() {
    if (crossScene().prefs().durable() || toldNotSaved_ || !popupManager) return;
    // Once a run: the store keeps working in memory, so the game goes on.
    toldNotSaved_ = true;
    popupManager->showMessagePopup("Progress Not Saved", "Your progress cannot be saved",
                                   "It is kept until you close the game", "OK");
}

// ------------------------------------------------------------------ the profile popup

void DataManager::setPlayerUI() {
    if (global_Topbar.txt_CoinValue)
        global_Topbar.txt_CoinValue->text = coinText(static_cast<double>(playerData.playerCoin));
    if (profilePopupName) profilePopupName->setText(playerData.playerName);
    updateProfileAvatarWithIndex(std::atoi(playerData.playerAvatar.c_str()));
}

void DataManager::showProfilePopup() {
    playClick();
    if (profileNameHint) profileNameHint->text = "";
    // Opens on what is stored: a name typed for a match, or an avatar picked and then dismissed
    // with Close, is not the player's until saved here.
    playerData.GetPlayerName();
    playerData.GetPlayerAvatar();
    avatarPicked_ = false;
    avatarTempIndex = std::atoi(playerData.playerAvatar.c_str());
    if (popupManager) popupManager->animatePopupTowardsScreen(profilePopup);
    if (profilePopup) crossScene().popups().opened(*profilePopup, [this] { hideProfilePopup(); });
    setPlayerUI();
}

void DataManager::hideProfilePopup() {
    if (popupManager) popupManager->animatePopupAwayFromScreen(profilePopup);
    setPlayerUI();
}

// The buttons count from 1 and the picture list from 0, so button 1 gives index 0. The choice is
// only previewed here; saveProfileAction puts it in the record.
void DataManager::setAvatarTemp(int avatarIndex) {
    avatarTempIndex = avatarIndex - 1;
    avatarPicked_ = true;
    updateProfileAvatarWithIndex(avatarTempIndex);
    if (audioSource_) playOneShotAudio(audioSource_, buttonClickClip2, 1.0f);
}

void DataManager::updateProfileAvatarWithIndex(int avIndex) {
    const std::string pic = getAvatarImageForIndex(avIndex);
    if (global_Topbar.avatarProfile) global_Topbar.avatarProfile->sprite = pic;
    if (profilePopupMainImg) profilePopupMainImg->sprite = pic;
    // Moves the tick to the chosen button by setting all of them, which also clears the old one.
    // An index outside the list leaves no tick.
    for (std::size_t i = 0; i < avatarBtnsList.size(); ++i)
        if (engine::Object* tick = avatarBtnsList[i]->findChild("Tick"))
            tick->setActive(static_cast<int>(i) == avIndex);
}

void DataManager::saveProfileAction() {
    // A save without a tap keeps the avatar the player already has, rather than picture 0.
    const std::string avatar =
        avatarPicked_ ? std::to_string(avatarTempIndex) : playerData.playerAvatar;
    // The avatar is stored before the name is judged, so a new picture is kept even if the name is
    // refused.
    playerData.SetPlayerAvatar(avatar);
    const std::string name = profilePopupName ? profilePopupName->text() : std::string{};
    // At least four characters are needed: "Zoé" is four bytes but three characters and is
    // refused, while "Anna" passes.
    const bool nameKept = utf8Length(name) > 3;
    if (nameKept) playerData.SetPlayerName(name);
    playerData.GetPlayerAvatar();
    playerData.GetPlayerName();
    // After the getters playerName holds the name in force, so a short name that was already the
    // player's own closes the popup without the hint.
    if (!nameKept && name != playerData.playerName) {
        // The popup stays so the player can read why the name did not change.
        if (profileNameHint)
            profileNameHint->text = "Names need at least 4 letters; the old name stays";
        if (profilePopupName) profilePopupName->setText(playerData.playerName);
        updateProfileAvatarWithIndex(std::atoi(playerData.playerAvatar.c_str()));
        return;
    }
    hideProfilePopup();
}

// ------------------------------------------------------------------ launching a level

int DataManager::selectedLevelTemp() const {
    // The level being previewed is kept apart from selectedLevel, so looking at a target does not
    // change the level chosen for play.
    return crossScene().localStorage().selectedLevelTemp;
}
void DataManager::setSelectedLevelTemp(int level) {
    crossScene().localStorage().selectedLevelTemp = level;
}
void DataManager::setSelectedLevel(int level) {
    crossScene().localStorage().selectedLevel = level;
}
void DataManager::setChallengeMode() {
    crossScene().localStorage().game_Mode = GAME_MODE::CHALLENGE;
}
// The activeSelf test keeps a closed preview from being animated away again.
void DataManager::hideTargetPreview() {
    if (popupManager && whichTargetPopup && whichTargetPopup->activeSelf())
        popupManager->animatePopupAwayFromScreen(whichTargetPopup);
}
void DataManager::StartChallengeMatch() {
    HideTopBottom();
    if (uiManager) uiManager->showGameScreen();
}
// Unlike StartChallengeMatch, this hides the panels as well as the bars and starts no game screen.
void DataManager::hideHomeViews() {
    HideTopBottom();
    hideALL();
}

}  // namespace quorvel
