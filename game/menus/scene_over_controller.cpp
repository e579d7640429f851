/*
 * Stages the outcome of the last match from the result kept in local storage. On start the cards
 * are hidden, then the game mode picks one of three paths, each of which fills its texts before or
 * as it reveals its card. A won level goes on to a delayed tween sequence that brings in the card,
 * stars, button, crown and values in turn. The buttons then leave for home or the board through
 * the hub's UI manager, or by a direct scene load without it. Objects and texts that are not set
 * are skipped, so a scene may lack some of them.
 */
#include "game/menus/scene_over_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "game/common/scene_names.h"
#include "game/levels/level_manager.h"
#include "game/menus/data_manager.h"
#include "game/menus/ui_manager.h"
#include "game/player/coin_text.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/player/sound_gate.h"
#include "game/ui/popup_manager.h"

namespace quorvel {
namespace {
// Takes null, so callers can pass optional parts without a check of their own.
void show(engine::Object* o, bool on) {
    if (o) o->setActive(on);
}
void scaleNow(engine::Object* o, float s) {
    if (o) o->transform().setLocalScale(glm::vec3(s));
}
}  // namespace

void SceneOverController::awake() {
    sfx_starEarned1 = loadClip("Sounds/sfx_starEarned1");
    sfx_starEarned2 = loadClip("Sounds/sfx_starEarned2");
    sfx_starEarned3 = loadClip("Sounds/sfx_starEarned3");
    sfx_WinMusic = loadClip("Sounds/sfx_WinMusic");
    sfx_loseRain = loadClip("Sounds/sfx_loseRain");
    audioSource_ = &object().addComponent<engine::AudioSource>();
}

void SceneOverController::start() {
    // Everything off first: the paths below turn on just what their outcome needs, and with no
    // stored result, or a mode not handled here, no card shows.
    for (engine::Object* o :
         {playerWonPanel, playerLostPanel, levelWin, levelLose, loseBg, event01Win, event02Lose})
        show(o, false);
    auto& ls = crossScene().localStorage();
    if (ls.lastGameInfo) {
        switch (ls.lastGameInfo->gameMode) {
            case GAME_MODE::LOCAL:
                showLocal();
                break;
            case GAME_MODE::CPU:
                showComputer();
                break;
            case GAME_MODE::CHALLENGE:
                showLevel();
                break;
            default:
                break;
        }
    }
    // Done with or without a result, because UI_Manager::showGameOverScreen raised the loading
    // popup and it has to come down even when there is no card to show.
    if (DataManager* dm = crossScene().dataManager()) {
        dm->currentActiveScene = SCENE_ON::GAMEOVER;
        if (dm->popupManager) dm->popupManager->hideLoading();
        dm->showGameoverTop();
    }
}

void SceneOverController::playOneShotAudio(engine::AudioClip* clip, float volume) {
    // The qualification is needed: inside the class the bare name finds this two-argument method
    // and hides the free function.
    quorvel::playOneShotAudio(audioSource_, clip, volume);
}

// Needs lastGameInfo to be set, which start has checked before it picks a path. Fills the winner's
// and the loser's card alike, so the caller just chooses which to show. Without the hub the names
// stay "Player 1" and "Player 2".
void SceneOverController::fillNames() {
    auto& info = *crossScene().localStorage().lastGameInfo;
    std::string p1 = "Player 1", p2 = "Player 2";
    if (DataManager* dm = crossScene().dataManager()) {
        p1 = dm->playerData.playerName;
        p2 = dm->playerData.guestName;
    }
    // A winner other than PLAYER_1 counts as player 2 here, so the names and scores below swap
    // together.
    const bool p1Won = info.wonIndex == TURN::PLAYER_1;
    if (wonPanelName) wonPanelName->text = p1Won ? p1 : p2;
    if (lostPanelName) lostPanelName->text = p1Won ? p2 : p1;
    if (lostPanelWinner) lostPanelWinner->text = (p1Won ? p1 : p2) + " wins";
    const int w = p1Won ? info.scoreP1 : info.scoreP2;
    const int l = p1Won ? info.scoreP2 : info.scoreP1;
    // The winner's tally comes first: with player 2 winning and scores of 5 and 7, w is 7 and l is
    // 5, giving "7 - 5". A negative score on either side leaves the line empty.
    const std::string score = w >= 0 && l >= 0 ? std::to_string(w) + " - " + std::to_string(l) : "";
    if (wonPanelScore) wonPanelScore->text = score;
    if (lostPanelScore) lostPanelScore->text = score;
}

// Two people share the device, so whoever won, the winner's card and the win music are right; only
// the name differs.
void SceneOverController::showLocal() {
    show(playerWonPanel, false);
    show(playerLostPanel, false);
    fillNames();
    show(playerWonPanel, true);
    show(event01Win, true);
    if (audioSource_) audioSource_->playOneShot(sfx_WinMusic, 1.0f);
}

// Player 1 is the person and the computer the other side, so a win for PLAYER_1 gets the winner's
// card and any other result the loser's.
void SceneOverController::showComputer() {
    show(playerWonPanel, false);
    show(playerLostPanel, false);
    fillNames();
    if (crossScene().localStorage().lastGameInfo->wonIndex == TURN::PLAYER_1) {
        show(playerWonPanel, true);
        show(event01Win, true);
        if (audioSource_) audioSource_->playOneShot(sfx_WinMusic, 1.0f);
    } else {
        show(playerLostPanel, true);
        show(event02Lose, true);
        if (audioSource_) {
            // Set as the source's own clip, since a one-shot cannot loop: this sound goes on
            // behind the loser's card, while the win music plays once.
            audioSource_->setClip(sfx_loseRain);
            audioSource_->setLoop(true);
            audioSource_->play();
        }
    }
}

void SceneOverController::showLevel() {
    auto& info = *crossScene().localStorage().lastGameInfo;
    if (info.wonIndex == TURN::PLAYER_1) {
        // The win paid the reward when the level ended (reward_ledger.h); this only shows it.
        if (coinsValue) coinsValue->text = coinText(static_cast<double>(info.rewardGot));
        if (levelValue) levelValue->text = std::to_string(info.levelPlayed);
        // The won level moved the selection on, past any level that could not be loaded (its
        // layout refused): the player learns why "Next level" skips it.
        const int next = crossScene().localStorage().selectedLevel;
        const int first = info.levelPlayed + 1;
        // After winning level 4 with the selection at 7, first is 5 and the text names "Levels 5
        // to 6"; at 6 it names "Level 5"; at 5 nothing was skipped. The layout test keeps the text
        // from announcing a next level when there is none to play.
        const bool passedOver = next > first && LevelManager::hasLayoutForLevel(next);
        if (passedOverText) {
            const std::string skipped = next - 1 == first ? "Level " + std::to_string(first)
                                                          : "Levels " + std::to_string(first) +
                                                                " to " + std::to_string(next - 1);
            passedOverText->text =
                passedOver ? skipped + " could not be loaded: next is level " + std::to_string(next)
                           : std::string();
            passedOverText->object().setActive(passedOver);
        }
        // Cancelled before it is asked for again, so two calls in a row still leave one animation
        // pending.
        cancelInvoke(&SceneOverController::animateLevelWon);
        invoke(&SceneOverController::animateLevelWon, 0.4f);
    } else {
        if (levelFailedValue) levelFailedValue->text = "Level " + std::to_string(info.levelPlayed);
        show(event02Lose, true);
        playOneShotAudio(sfx_loseRain, 1.0f);
        animateLevelLost();
    }
}

void SceneOverController::animateLevelWon() {
    if (!levelWin) return;
    // Read again because this runs 0.4 s after showLevel; a result that is gone by then counts as
    // no stars.
    const int stars = crossScene().localStorage().lastGameInfo
                          ? crossScene().localStorage().lastGameInfo->starsEarned
                          : 0;
    // The parts start oversized and hidden, so that the tweens to 1 below make each one drop into
    // place. This has to be done before the sequence is built and shows them.
    scaleNow(levelWin, 2.0f);
    for (engine::Object* o :
         {star1Main, star2Main, star3Main, nextLevelBtn, crownImage, valueHolder})
        show(o, false);
    for (engine::Object* o : {nextLevelBtn, star1Main, star2Main, star3Main, crownImage})
        scaleNow(o, 2.0f);
    scaleNow(valueHolder, 3.0f);
    auto scale = [](engine::Object* o, float to, float d) {
        return engine::tweenScale(o->transform(), glm::vec3(to), d);
    };
    engine::Object* card = levelWin;
    // A part that is not set hands its steps to the card, so each tween has a transform to work on
    // and the later steps keep their times.
    engine::Object* s1 = star1Main ? star1Main : card;
    engine::Object* s2 = star2Main ? star2Main : card;
    engine::Object* s3 = star3Main ? star3Main : card;
    engine::Object* btn = nextLevelBtn ? nextLevelBtn : card;
    engine::Object* crown = crownImage ? crownImage : card;
    engine::Object* values = valueHolder ? valueHolder : card;
    // The steps add up to 1.9 s whatever the stars: a 0.2 s wait, 0.3 s for the card, 0.2 s for
    // each star, 0.3 s each for the button and the crown, 0.2 s for the values. Callbacks decide
    // what is seen: with two stars, the third star and the crown stay hidden and their tweens pass
    // unnoticed. The star count is captured by value, so a later change of the stored result
    // cannot alter a running sequence.
    engine::Sequence::create()
        .appendInterval(0.2f)
        .appendCallback([card] { card->setActive(true); })
        .append(scale(card, 1.0f, 0.3f).setEase(engine::Ease::OutBounce))
        .appendCallback([this, stars] {
            if (stars > 0) {
                show(star1Main, true);
                playOneShotAudio(sfx_starEarned1, 1.0f);
            }
        })
        .append(scale(s1, 1.0f, 0.2f))
        .appendCallback([this, stars] {
            if (stars > 1) {
                show(star2Main, true);
                playOneShotAudio(sfx_starEarned2, 1.0f);
            }
        })
        .append(scale(s2, 1.0f, 0.2f))
        .appendCallback([this, stars] {
            if (stars > 2) {
                show(star3Main, true);
                playOneShotAudio(sfx_starEarned3, 1.0f);
            }
        })
        .append(scale(s3, 1.0f, 0.2f))
        .appendCallback([this] {
            show(nextLevelBtn, true);
            playOneShotAudio(sfx_WinMusic, 0.4f);
        })
        .append(scale(btn, 0.8f, 0.2f))
        .append(scale(btn, 1.0f, 0.1f))
        .appendCallback([this, stars] {
            if (stars > 2) show(crownImage, true);
        })
        .append(scale(crown, 0.8f, 0.2f))
        .append(scale(crown, 1.0f, 0.1f))
        .appendCallback([this] { show(valueHolder, true); })
        .append(scale(values, 1.0f, 0.2f))
        .setTarget(object().ref());
    // Outside the sequence, so it shows at once, before the card has come in.
    show(event01Win, true);
}

void SceneOverController::animateLevelLost() {
    show(levelLose, true);
    show(loseBg, true);
}

void SceneOverController::showHomeScreen() {
    DataManager* dm = crossScene().dataManager();
    // The top bar, changed by showGameoverTop in start, is put back before leaving, whichever way
    // home is reached.
    if (dm) dm->resetTopBar();
    if (dm && dm->uiManager)
        dm->uiManager->showHomeScreen();
    else
        engine::Runtime::instance().loadScene(scenes::kHome);
}

// Sets neither mode nor level: the board plays what local storage holds, which is why one method
// serves both a replay and the level after a win.
void SceneOverController::showGameScreen() {
    DataManager* dm = crossScene().dataManager();
    if (dm) {
        dm->HideTopBottom();
        dm->resetTopBar();
    }
    if (dm && dm->uiManager)
        dm->uiManager->showGameScreen();
    else
        engine::Runtime::instance().loadScene(scenes::kGame);
}

void SceneOverController::nextLevelAction() {
    // The won level moved the selection on to the next one; past the last layout there is none.
    LevelManager::loadLayouts();
    // The layouts have to be loaded by now, or a level that exists would look missing and the
    // player would be sent home. The completion message is handed over before home is requested,
    // so that it is waiting when home comes up.
    if (!LevelManager::hasLayoutForLevel(crossScene().localStorage().selectedLevel)) {
        if (DataManager* dm = crossScene().dataManager()) {
            dm->showOnNextHome(SCREEN_TYPE::CHALLENGE, "All Levels Complete",
                               "You have completed every level", "New challenges are on their way");
            dm->resetTopBar();
            if (dm->uiManager) dm->uiManager->showHomeScreen();
        }
        return;
    }
    showGameScreen();
}

}  // namespace quorvel
