// The challenge level's rules on the match: laying out the level, each shot's targets and lives,
// and the level-won steps.
#include <charconv>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/common/cross_scene.h"
#include "game/levels/level_manager.h"
#include "game/match/challenge_top_bar.h"
#include "game/match/coin_controller.h"
#include "game/match/game_manager.h"
#include "game/match/starbar_loader.h"
#include "game/player/local_storage.h"
#include "game/services/app_controller.h"
#include "game/striker/striker_controller.h"

namespace quorvel {
namespace {
int readInt(const engine::Text* t) {
    if (!t) return 0;
    int v = 0;
    std::from_chars(t->text.data(), t->text.data() + t->text.size(), v);
    return v;
}
void setInt(engine::Text* t, int v) {
    if (t) t->text = std::to_string(v);
}
}  // namespace

int GameManager::challengeLivesShown() const {
    return challengeTopBar ? readInt(challengeTopBar->livesText) : 0;
}

void GameManager::setCoinsForChallege() {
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
    for (CoinController* c : coinList) {
        c->isCoinActive = false;
        c->isChallengeCoin = false;
        c->object().setActive(false);
    }
    auto place = [&](const LayoutTable& table, int type) {
        int placed = 0;
        if (level < 0 || level >= static_cast<int>(table.size())) return 0;
        for (const glm::vec2& p : table[static_cast<std::size_t>(level)]) {
            CoinController* free = nullptr;
            for (CoinController* c : coinList)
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
    totalCoinsInLevel = blacks + whites;
    if (challengeTopBar) setInt(challengeTopBar->targetText, totalCoinsInLevel);
    const int bonus = level < 3 ? 3 : level < 7 ? 2 : level < 14 ? 1 : 0;
    totalLivesInLevel = totalCoinsInLevel / 2 + bonus;
    if (challengeTopBar) setInt(challengeTopBar->livesText, totalLivesInLevel);
    if (challengeTopBar && challengeTopBar->starbarLoader)
        challengeTopBar->starbarLoader->resetStarBar();
    isGamePaused = false;
    isGameStarting = false;
    if (auto* app = crossScene().appController()) app->logLevelStart(level);
}

void GameManager::processChallengeTurn() {
    if (challengeTopBar && challengeTopBar->starbarLoader)
        challengeTopBar->starbarLoader->updateStarBar(totalCoinsLeft, totalCoinsInLevel,
                                                      starsEarned);
    if (!challengeTopBar) return;
    if (!turnPotList.empty()) {
        setInt(challengeTopBar->targetText, totalCoinsLeft);
    } else {
        const int lives = challengeLivesShown() - 1;
        setInt(challengeTopBar->livesText, lives);
        // The last life lost fails the level, and its own toast says so.
        if (lives > 0) showToast("Life lost! " + std::to_string(lives) + " left", TOAST_TYPE::FOUL);
        const int level = crossScene().localStorage().selectedLevel;
        auto* app = crossScene().appController();
        if (app && challengeLivesShown() == 0 && !isGameWon) app->logLevelEnd(level);
    }
}

void GameManager::countChallengeShot() {
    StrikerController* s = striker(1);
    if (!s || !s->hasShotSinceScored()) return;  // the launch, a revive
    ++stats_[0].shots;
    if (!turnPotList.empty()) ++stats_[0].potted;
    s->markShotScored();
}

void GameManager::challengeLevelWon() {
    auto& ls = crossScene().localStorage();
    starsEarned = 1;
    const int lives = challengeLivesShown();
    const int half = static_cast<int>(static_cast<float>(totalLivesInLevel) * 0.5f);
    if (lives > half)
        starsEarned = 3;
    else if (lives >= 1)
        starsEarned = 2;
    const int level = ls.selectedLevel;
    ls.setGameoverParams(GAME_MODE::CHALLENGE, TURN::PLAYER_1, 0, 0, 0, starsEarned * level * 10,
                         level, starsEarned);
    // The tallies of a challenge stay at nought, and the end test's tie would name player 2.
    winnerIndex = TURN::PLAYER_1;
    isGameWon = true;
    LevelManager::setStarsForLevel(level - 1, starsEarned);
    if (level == LevelManager::getCurrentLevelOnUI()) LevelManager::incrementCurrentLevelOn();
    ls.selectedLevel = LevelManager::getCurrentLevelOnUI();
    if (auto* app = crossScene().appController()) app->logLevelEnd(level);  // the level played
    showToast("Level Completed...", TOAST_TYPE::GAME_WON);
    processChallengeTurn();
}

}  // namespace quorvel
