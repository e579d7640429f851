// The challenge level's rules on the match: laying out the level, each shot's targets and lives,
// and the level-won steps.
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/storage/pref_store.h"
#include "engine/ui/text.h"
#include "game/board/challenge_top_bar.h"
#include "game/board/coin_controller.h"
#include "game/board/starbar_loader.h"
#include "game/common/scene_flow.h"
#include "game/levels/level_manager.h"
#include "game/match/game_manager.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/player/player_stats.h"
#include "game/player/reward_ledger.h"
#include "game/services/app_controller.h"
#include "game/striker/striker_controller.h"

namespace quorvel {

void GameManager::setCoinsForChallenge() {
    LevelManager::loadLayouts();
    auto& ls = crossScene().localStorage();
    // Without a layout (the level after the last one won, or a bad launch) the board would be
    // empty and the first shot would win it for nothing: play the nearest level that has one.
    if (!LevelManager::hasLayoutForLevel(ls.selectedLevel) && LevelManager::layoutCount() > 1) {
        const int playable = ls.selectedLevel < 1 ? 1 : LevelManager::layoutCount() - 1;
        engine::log::warn("challenge: level ", ls.selectedLevel, " has no layout; playing level ",
                          playable);
        ls.selectedLevel = playable;
    }
    const int level = ls.selectedLevel;
    for (CoinController* c : coinList_) {
        c->isCoinActive = false;
        c->isChallengeCoin = false;
        c->object().setActive(false);
    }
    auto place = [&](const LayoutTable& table, int type) {
        int placed = 0;
        if (level < 0 || level >= static_cast<int>(table.size())) return 0;
        for (const glm::vec2& p : table[static_cast<std::size_t>(level)]) {
            CoinController* free = nullptr;
            for (CoinController* c : coinList_)
                if (!c->isCoinActive && c->coinType == type) {
                    free = c;
                    break;
                }
            if (!free) continue;
            free->isChallengeCoin = true;
            free->isCoinActive = true;
            free->object().setActive(true);
            const float y = free->transform().position().y;
            free->challengeCoinPos = {p.x, y, p.y};
            free->transform().setPosition(free->challengeCoinPos);
            ++placed;
        }
        return placed;
    };
    const int blacks = place(LevelManager::blackCoins(), CoinController::COIN_BLACK);
    const int whites = place(LevelManager::whiteCoins(), CoinController::COIN_WHITE);
    ChallengeState& lv = state_.level;
    lv.targets = lv.targetsAtStart = blacks + whites;
    const int bonus = level < 3 ? 3 : level < 7 ? 2 : level < 14 ? 1 : 0;
    lv.lives = lv.livesAtStart = lv.targetsAtStart / 2 + bonus;
    if (challengeTopBar && challengeTopBar->starbarLoader)
        challengeTopBar->starbarLoader->resetStarBar();
    loading_ = false;
    isGameStarting_ = false;
    if (auto* app = crossScene().appController()) app->logLevelStart(level);
}

void GameManager::showChallengeShot(const MatchEffects& fx) {
    auto& ls = crossScene().localStorage();
    const ChallengeState& lv = state_.level;
    auto* app = crossScene().appController();
    if (fx.levelWon) challengeLevelWon();
    if (challengeTopBar && challengeTopBar->starbarLoader)
        challengeTopBar->starbarLoader->updateStarBar(lv.targets, lv.targetsAtStart, starsEarned());
    if (fx.lifeLost) {
        // The last life lost fails the level, and its own toast says so.
        if (lv.lives > 0)
            showToast("Life lost! " + std::to_string(lv.lives) + " left", TOAST_TYPE::FOUL);
        // The end of a failed level names the highest level beaten so far, as a won one does.
        if (app && lv.lives == 0) app->logLevelEnd(LevelManager::getCurrentLevelOn());
    }
    if (fx.levelFailed) {
        ls.setGameoverParams(GAME_MODE::CHALLENGE, TURN::NONE, 0, 0, 0, 0, ls.selectedLevel, 0);
        showToast("Level Failed...", TOAST_TYPE::GAME_LOST);
    }
}

void GameManager::countChallengeShot() {
    StrikerController* s = striker(1);
    if (!s || !s->hasShotSinceScored()) return;  // the launch, a revive
    ++stats_[0].shots;
    if (!turnPotList_.empty()) ++stats_[0].potted;
    s->markShotScored();
}

void GameManager::challengeLevelWon() {
    auto& ls = crossScene().localStorage();
    const int stars = starsEarned();
    const int level = ls.selectedLevel;
    const int reward = stars * level * 10;
    // The win is stored whole or not at all: the stars, the progress, the coins and the player's
    // record, in one transaction. The result screen only shows the reward, so leaving before it
    // (Home from the pause popup, the back key, a kill) never loses the coins, and nothing the
    // player taps afterwards pays them twice.
    crossScene().prefs().writeTogether([&] {
        LevelManager::setStarsForLevel(level - 1, stars);
        if (level == LevelManager::getCurrentLevelOnUI()) LevelManager::incrementCurrentLevelOn();
        raiseCurrentLevel(LevelManager::getCurrentLevelOn());
        ls.setGameoverParams(GAME_MODE::CHALLENGE, TURN::PLAYER_1, 0, 0, 0, reward, level, stars);
        RewardLedger::pay(&crossScene().playerData(), reward);
    });
    ls.selectedLevel = LevelManager::getCurrentLevelOnUI();
    // The highest level beaten so far: the level after the win, less one.
    if (auto* app = crossScene().appController()) app->logLevelEnd(ls.selectedLevel - 1);
    showToast("Level Completed...", TOAST_TYPE::GAME_WON);
}

}  // namespace quorvel
