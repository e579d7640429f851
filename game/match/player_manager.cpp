/*
 * Shows both players' tallies and runs the turn clock. UI_Update reads the match state into the
 * counters and queen icons: a launch call only sets them, a later one animates what changed. Each
 * frame, update counts the turn down, ticks below ten seconds and fills the shooter's bar, or
 * hands the turn on once time is up. It does not refill the clock itself; resetClock does that.
 */
#include "game/match/player_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/board/coin_controller.h"
#include "game/match/game_manager.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/player/sound_gate.h"
#include "game/ui/bounce.h"
#include "game/ui/game_info_banner.h"

namespace quorvel {
namespace {
engine::Text* countText(engine::Object* counter) {
    if (!counter) return nullptr;
    engine::Object* c = counter->findChild("Count");
    return c ? c->getComponent<engine::Text>() : nullptr;
}
void show(engine::Object* o, bool on) {
    if (o) o->setActive(on);
}
void popFromFullSize(engine::Transform& t) {
    // A pop may start while an earlier one still runs: that one is killed so the two don't fight
    // over the scale. Setting the sequence's target to the object is what lets the next kill find
    // it.
    engine::killTweens(t.object().ref());
    t.setLocalScale(glm::vec3(1.0f));
    engine::Sequence::create()
        .append(engine::tweenScale(t, glm::vec3(1.3f), 0.1f))
        .append(engine::tweenScale(t, glm::vec3(1.0f), 0.1f))
        .setTarget(t.object().ref());
}
}  // namespace

void PlayerManager::awake() {
    sfx_TimeRunningOut = loadClip("Sounds/sfx_TimeRunningOut");
    sfx_TurnChange = loadClip("Sounds/sfx_TurnChange");
    audioSource_ = &object().addComponent<engine::AudioSource>();
}

void PlayerManager::start() {
    UI_Update(true);
}

void PlayerManager::UI_Update(bool isLaunch) {
    const bool freeStyle = crossScene().localStorage().isFreeStyle;
    if (freeStyle) {
        for (auto* o : {blackCoinScore1, whiteCoinScore1, blackCoinScore2, whiteCoinScore2})
            show(o, true);
    } else {
        // Outside free style each player shows one colour, and the two are opposite; without a
        // game manager player 1 gets black.
        const bool p1Black = !gameManager || seatColour(1) == CoinController::COIN_BLACK;
        show(blackCoinScore1, p1Black);
        show(whiteCoinScore2, p1Black);
        show(blackCoinScore2, !p1Black);
        show(whiteCoinScore1, !p1Black);
    }
    const MatchState none;
    const MatchState& st = gameManager ? gameManager->state() : none;
    show(queenCoinScore1, st.hasQueen(1));
    show(queenCoinScore2, st.hasQueen(2));
    const std::pair<engine::Object*, int> counters[] = {{blackCoinScore1, st.tally[0].blacks},
                                                        {whiteCoinScore1, st.tally[0].whites},
                                                        {blackCoinScore2, st.tally[1].blacks},
                                                        {whiteCoinScore2, st.tally[1].whites}};
    if (isLaunch) {
        // A launch update re-arms the queen's animation, so the next ordinary update plays it once
        // if either player holds the queen.
        hasQueenBounced = false;
        for (auto [o, n] : counters)
            if (auto* t = countText(o)) t->text = std::to_string(n);
        return;
    }
    // The shot that empties the board decides the match: its tally pops from full size rather
    // than from nothing, so the frame that ends the match (the last one a player or an end-of-match
    // capture sees before the end screens) never shows the deciding number as a dot.
    const bool deciding = gameManager && gameManager->state().over.has_value();
    for (auto [o, n] : counters) {
        auto* t = countText(o);
        if (!t) continue;
        const std::string v = std::to_string(n);
        // The text on screen is the record of the last value shown, so a counter going from 3 to 4
        // animates and an unchanged one stays still.
        if (t->text != v) {
            t->text = v;
            if (deciding)
                popFromFullSize(o->transform());
            else
                bounceAnimation(o->transform());
        }
    }
    if (!hasQueenBounced && (st.hasQueen(1) || st.hasQueen(2))) {
        hasQueenBounced = true;
        engine::Object* icon = st.hasQueen(1) ? queenCoinScore1 : queenCoinScore2;
        if (icon && deciding)
            popFromFullSize(icon->transform());
        else if (icon)
            bounceAnimation(icon->transform());
    }
}

void PlayerManager::resetClock() {
    timeLeft = TIME_FOR_TURN;
    playOneShotAudio(audioSource_, sfx_TurnChange, 1.0f);
    isTimerPaused = false;
}

void PlayerManager::update() {
    if (!gameManager) return;
    // Returning here stops the countdown and leaves both bars at their last fill.
    if (gameManager->isGameStarting() ||
        crossScene().localStorage().game_Mode == GAME_MODE::CHALLENGE || isTimerPaused)
        return;
    // A remote clock is neither counted down nor timed out here, but the ticking and the bars
    // still follow timeLeft.
    if (!clockIsRemote) timeLeft -= engine::Runtime::instance().time().deltaTime;
    if (timeLeft <= 0.0f && !clockIsRemote) {
        if (gameManager->gameInfoBanner)
            gameManager->gameInfoBanner->showInfoBannerWithText("Time's up! Turn Skipped");
        // The clock stays at or below zero until it is refilled, so this branch would run again
        // next frame if the hand-over did not reset or pause it.
        gameManager->changePlayerTurn(false);
        return;
    }
    if (timeLeft < 10.0f && audioSource_ && !audioSource_->isPlaying()) {
        // The ticking ignores the sound-effects switch: it is a warning, not decoration.
        audioSource_->setClip(sfx_TimeRunningOut);
        audioSource_->play();
    }
    // A full bar stands for 30 seconds: 15 left gives about 0.5.
    const float fill = timeLeft * 3.33333f / 100.0f;
    const bool p1 = gameManager->currentPlayerTurn() == TURN::PLAYER_1;
    if (profileProgress1) profileProgress1->fillAmount = p1 ? fill : 0.0f;
    if (profileProgress2) profileProgress2->fillAmount = p1 ? 0.0f : fill;
}

}  // namespace quorvel
