/*
 * Runs the online matchmaking screen and, after the match, the result shown on the same cards.
 * findOpponent picks one of two paths: a staged search that flashes random names and pictures,
 * then takes the entry fee, or a real one that polls the netLink session each frame. Both share
 * the card animation and end in startGame, and showGameOver later follows the path that
 * realSearch_ still names. The timing is a chain of delayed invokes and tweens, so each new start
 * or exit first cancels the pending invokes. isGameOver and realFound_ stop the polling once an
 * outcome is on screen.
 */
#include "game/online/finding_opponent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/glm.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "engine/platform/share_service.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/common/avatars.h"
#include "game/common/scene_flow.h"
#include "game/online/net_match.h"
#include "game/player/coin_text.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/player/player_data.h"
#include "game/player/sound_gate.h"
#include "game/rewards/coin_flyer.h"
#include "game/ui/ui_kit.h"

namespace quorvel {
namespace {

// Width in the canvas's reference units, not in device pixels, which is what the anchored card
// positions use.
int screenWidth() {
    return static_cast<int>(engine::Canvas::referenceResolution.x);
}

void setX(engine::Object* o, float x) {
    if (!o) return;
    if (auto* r = o->getComponent<engine::RectTransform>()) r->anchoredPosition.x = x;
}

}  // namespace

// Two sources, so that the looping search sound can be stopped without cutting off the one-shot
// effects.
void FindingOpponent::awake() {
    audioSource = &object().addComponent<engine::AudioSource>();
    matchingSource = &object().addComponent<engine::AudioSource>();
    matchMakingStart = loadClip("Sounds/MatchMakingStart");
    opponentFinding = loadClip("Sounds/OpponentFinding");
    opponentFound = loadClip("Sounds/OpponentFound");
    coinsCollected = loadClip("Sounds/sfx_coinsCollected");
    winnerDeclared = loadClip("Sounds/mWin");
    loserDeclared = loadClip("Sounds/sfx2_gameover");
}

void FindingOpponent::update() {
    if (realSearch_) realSearchUpdate();
    // Matchmaking and its result need the connection: losing it leaves the screen.
    if (panel && panel->activeInHierarchy() &&
        crossScene().localStorage().connectionState == CONNECTION_STATE::DISCONNECTED)
        cancelInvokesAndExit();
}

void FindingOpponent::playSound(engine::AudioClip* clip) {
    playOneShotAudio(audioSource, clip, 1.0f);
}

// The object stands at size zero until its delay is over, so the delay also hides it. Older tweens
// are killed first, or they would go on writing the same scale.
void FindingOpponent::grow(engine::Object* o, float duration, float delay) {
    if (!o) return;
    engine::killTweens(o->ref());
    o->transform().setLocalScale(glm::vec3(0.0f));
    engine::tweenScale(o->transform(), glm::vec3(1.0f), duration)
        .setDelay(delay)
        .setEase(engine::Ease::OutBack);
}

void FindingOpponent::shrink(engine::Object* o) {
    if (!o) return;
    engine::killTweens(o->ref());
    o->transform().setLocalScale(glm::vec3(0.0f));
}

// The start position is read on the tween's first step and not at the call, so the card leaves
// from wherever it is once the delay has passed. From -1000 to 250, a t of 0.5 puts it at -375.
void FindingOpponent::slideCard(engine::Object* card, float x, float delay) {
    if (!card) return;
    auto* rect = card->getComponent<engine::RectTransform>();
    if (!rect) return;
    engine::tweenValue(
        0.0f, 1.0f, 0.2f,
        [rect, x, from = std::make_shared<float>(0.0f),
         started = std::make_shared<bool>(false)](float t) {
            if (!*started) *from = rect->anchoredPosition.x, *started = true;
            rect->anchoredPosition.x = *from + (x - *from) * t;
        },
        card->ref())
        .setDelay(delay)
        .setEase(engine::Ease::OutCubic);
}

// Slides still waiting or running are killed first, since one of them would pull its card back
// into view. Player 1 waits one screen width to the left of zero and player 2 at twice the width.
void FindingOpponent::cardsOffScreen() {
    for (engine::Object* card : {player1Card, player2Card})
        if (card) engine::killTweens(card->ref());
    setX(player1Card, static_cast<float>(-screenWidth()));
    setX(player2Card, static_cast<float>(2 * screenWidth()));
}

std::string FindingOpponent::randomName() const {
    return crossScene().playerData().getRandomName();
}

// ------------------------------------------------------------------ the search

void FindingOpponent::findOpponent() {
    // Drops what an earlier search left pending; a leftover startGame would open the board in the
    // middle of this one.
    cancelInvoke();
    isGameOver = false;
    feeTaken_ = false;
    realSearch_ = netLink::configured();
    realFound_ = false;
    // nextSearch_ holds for one search only. It falls back to Room here, so a search for a friend
    // does not turn the following one into another.
    realKind_ = nextSearch_;
    nextSearch_ = RealSearch::Room;
    if (realSearch_) {
        startRealSearch();
        return;
    }
    if (isQuickFind && !quickFindApplied_) {
        // Lowered once: the shorter search stays shorter without shrinking further.
        minRange = std::max(0, minRange - quickFindReduction);
        // Keeps the upper bound at least one above the lower. A range of 3 to 5 with a reduction
        // of 4 becomes 0 to 1.
        maxRange = std::max(minRange + 1, maxRange - quickFindReduction);
        quickFindApplied_ = true;
    }
    {
        if (p1Name) p1Name->text = crossScene().playerData().playerName;
        // The avatar is stored as text; atoi gives 0 for text that does not start with a number,
        // so picture 0 is asked for then.
        if (p1Image)
            p1Image->sprite =
                avatarPicture(std::atoi(crossScene().playerData().playerAvatar.c_str()));
    }
    // The number of opponents to flash before the search stops, at 0.2 s each: 10 make the search
    // last 2 s from beginSearch.
    howMany = engine::Runtime::instance().random().range(minRange, maxRange);
    const auto& ls = crossScene().localStorage();
    const int fee = ls.roomSelected ? ls.roomSelected->roomCost : 0;
    // The pile and the fee labels get their texts now but stay at size zero until the coins fly.
    shrink(coinPile);
    shrink(feeP1);
    shrink(feeP2);
    if (coinPileValue) coinPileValue->text = "0";
    if (feeP1Text) feeP1Text->text = coinText(fee);
    if (feeP2Text) feeP2Text->text = coinText(fee);
    if (p2Name) p2Name->text = ".";
    animateCardsInView();
}

// The entrance used by both kinds of search. It overwrites the title and the status, so callers
// that want other words must set them after this call.
void FindingOpponent::animateCardsInView() {
    if (statusText) statusText->text = "MATCHING";
    if (titleText) titleText->text = "FINDING OPPONENT";
    for (engine::Object* o : {buttonCoinPile, crown1, crown2, title, centerRays, vsImage})
        shrink(o);
    cardsOffScreen();
    if (searching) searching->setActive(true);
    if (matchMakingStart) invoke(&FindingOpponent::playStartSound, 0.2f);
    grow(title, 0.1f, 0.2f);
    // The cards come to rest at a quarter and three quarters of the width: 270 and 810 on a width
    // of 1080.
    slideCard(player1Card, static_cast<float>(screenWidth() / 4), 0.3f);
    slideCard(player2Card, static_cast<float>(screenWidth() - screenWidth() / 4), 0.5f);
    // Timed to the end of the second card's slide, which starts at 0.5 s and takes 0.2 s.
    invoke(&FindingOpponent::beginSearch, 0.7f);
    grow(centerRays, 0.1f, 0.7f);
}

void FindingOpponent::playStartSound() {
    playSound(matchMakingStart);
}

void FindingOpponent::beginSearch() {
    if (matchingSource && opponentFinding) {
        // The search loop plays whatever the sound setting says.
        matchingSource->setClip(opponentFinding);
        matchingSource->setLoop(true);
        matchingSource->play();
    }
    startFindingPlayer();
}

// One tick of the search, which schedules its own successor. The staged search counts howMany down
// to its end; the real one has no count and ticks until other code cancels it.
void FindingOpponent::startFindingPlayer() {
    if (realSearch_) {
        // The opponent's card pulses while the server looks for the other player.
        if (p2Name) {
            const std::string& n = p2Name->text;
            // The dots go from one to three and back to one, a round of 1.2 s. Any other text,
            // such as a name left from before, starts again at one dot.
            p2Name->text = n == "." ? ".." : n == ".." ? "..." : ".";
        }
        // The pictures flash as in every search, until the real opponent's comes.
        if (p2Image)
            p2Image->sprite =
                avatarPicture(engine::Runtime::instance().random().range(0, kAvatarCount - 1));
        invoke(&FindingOpponent::startFindingPlayer, 0.4f);
        return;
    }
    // Tested before anything is shown, so a count of 0 finds the opponent on the first tick.
    if (howMany <= 0) {
        stopFindingPlayer();
        return;
    }
    {
        auto& ls = crossScene().localStorage();
        // Each flash overwrites the stored avatar, so the last one shown is the opponent's. The
        // flashed names are not stored; stopFindingPlayer draws the final one.
        ls.opponentAvatar = engine::Runtime::instance().random().range(0, kAvatarCount - 1);
        if (p2Image) p2Image->sprite = avatarPicture(ls.opponentAvatar);
        if (p2Name) p2Name->text = randomName();
    }
    --howMany;
    invoke(&FindingOpponent::startFindingPlayer, 0.2f);
}

// Settles the staged search: takes the fee, fixes the opponent's name and lines up the coins and
// the start of the match.
void FindingOpponent::stopFindingPlayer() {
    cancelInvoke(&FindingOpponent::startFindingPlayer);
    if (titleText) titleText->text = "OPPONENT FOUND";
    auto& ls = crossScene().localStorage();
    const int fee = ls.roomSelected ? ls.roomSelected->roomCost : 0;
    // Guards against a second charge in the same search; findOpponent resets it for the next.
    if (!feeTaken_) {
        // Stored at once: from here on the fee is spent whatever happens to the app.
        crossScene().playerData().LoseCash(fee);
        feeTaken_ = true;
        engine::log::info("online: opponent found; entry fee ", fee, " taken");
    }
    grow(vsImage, 0.4f);
    if (matchingSource) matchingSource->stop();
    playSound(opponentFound);
    if (searching) searching->setActive(false);
    {
        std::string name;
        const std::string last = p2Name ? p2Name->text : std::string{};
        // Draws again while the name equals the last one flashed, so that the final name is seen
        // to change. After eight draws a repeat is accepted rather than looping on.
        for (int tries = 0; tries < 8 && (name.empty() || name == last); ++tries)
            name = randomName();
        if (p2Name) p2Name->text = name;
        crossScene().localStorage().opponentName = name;
    }
    // Both fees and the pile start together at 1 s. The count on the pile takes another second,
    // which leaves about 1 s to read the prize before the board opens at 3 s.
    invoke(&FindingOpponent::startCoinFly1, 1.0f);
    invoke(&FindingOpponent::startCoinFly2, 1.0f);
    invoke(&FindingOpponent::coinPileJump, 1.0f);
    invoke(&FindingOpponent::startGame, 3.0f);
}

// Only the picture of paying: the fee itself was taken in stopFindingPlayer, so missing cards or a
// missing coin layer change nothing but the show.
void FindingOpponent::startCoinFly1() {
    grow(feeP1, 0.2f);
    if (coinLayer && player1Card && coinPile)
        CoinFlyer::fly(*coinLayer, *player1Card, *coinPile, COIN_FLYER_TYPE::FINDING_OPPONENT,
                       kFeeCoins);
    playSound(coinsCollected);
}

void FindingOpponent::startCoinFly2() {
    grow(feeP2, 0.2f);
    if (coinLayer && player2Card && coinPile)
        CoinFlyer::fly(*coinLayer, *player2Card, *coinPile, COIN_FLYER_TYPE::FINDING_OPPONENT,
                       kFeeCoins);
    playSound(coinsCollected);
}

// Counts the pile from 0 up to the room's prize in 1 s, each step formatted by coinText. Without a
// chosen room the value stays at the "0" set when the search began.
void FindingOpponent::coinPileJump() {
    grow(coinPile, 0.4f);
    const auto& ls = crossScene().localStorage();
    if (coinPileValue && ls.roomSelected) {
        engine::Text* t = coinPileValue;
        engine::tweenText(
            coinPileValue->object().ref(), 0, ls.roomSelected->roomPrize, 1.0f,
            [t](const std::string& s) { t->text = coinText(s); }, true);
    }
}

// The last step of both kinds of search. realSearch_ is left as it is, because showGameOver needs
// it to choose the matching result.
void FindingOpponent::startGame() {
    if (panel) panel->setActive(false);
    engine::log::info("online: the match starts");
    if (flow) flow->startOnlineMatch();
}

// ------------------------------------------------------------------ result mode

void FindingOpponent::showGameOver() {
    // Turns the matchmaking panel's cards into the result of the last match. The title and the
    // cards use the same delays as in the search.
    cancelInvoke();
    if (matchingSource) matchingSource->stop();
    if (realSearch_) {
        showRealGameOver();
        return;
    }
    auto& ls = crossScene().localStorage();
    // Without a stored result the winner is NONE: no crown, no prize coins and no win or lose
    // sound.
    const TURN winner = ls.lastGameInfo ? ls.lastGameInfo->wonIndex : TURN::NONE;
    if (winner == TURN::PLAYER_1) {
        if (statusText) statusText->text = "YOU WON!";
        // The match paid the prize as it was won (GameManager); the coins here only show it.
    } else if (winner == TURN::PLAYER_2) {
        if (statusText) statusText->text = "YOU LOST..";
    }
    if (titleText) titleText->text = "GAME COMPLETE";
    cardsOffScreen();
    for (engine::Object* o : {title, crown1, crown2}) shrink(o);
    if (winner == TURN::PLAYER_1 || winner == TURN::PLAYER_2)
        invoke(winner == TURN::PLAYER_1 ? &FindingOpponent::playWinSound
                                        : &FindingOpponent::playLoseSound,
               0.2f);
    grow(title, 0.1f, 0.2f);
    slideCard(player1Card, static_cast<float>(screenWidth() / 4), 0.3f);
    slideCard(player2Card, static_cast<float>(screenWidth() - screenWidth() / 4), 0.5f);
    // With a winner the crown comes at 0.7 s, as the second card has landed, and the prize coins
    // at 1.4 s together with the button. With nothing to wait for, the button comes at 0.7 s.
    if (winner == TURN::PLAYER_1 || winner == TURN::PLAYER_2) {
        grow(winner == TURN::PLAYER_1 ? crown1 : crown2, 0.3f, 0.7f);
        invoke(winner == TURN::PLAYER_1 ? &FindingOpponent::startCoinFlyGM1
                                        : &FindingOpponent::startCoinFlyGM2,
               1.4f);
        grow(buttonCoinPile, 0.2f, 1.4f);
    } else {
        grow(buttonCoinPile, 0.2f, 0.7f);
    }
    // From here on the home button goes straight home instead of calling a search off, and the
    // real search is no longer polled.
    isGameOver = true;
}

void FindingOpponent::playWinSound() {
    playSound(winnerDeclared);
}

void FindingOpponent::playLoseSound() {
    playSound(loserDeclared);
}

// The way of the fees in reverse: the winner's fee label shrinks away while coins fly from the
// pile to the winner's card.
void FindingOpponent::startPrizeCoinsTo(engine::Object* fee, engine::Object* card) {
    if (fee) {
        engine::killTweens(fee->ref());
        engine::tweenScale(fee->transform(), glm::vec3(0.0f), 0.2f);
    }
    if (coinLayer && coinPile && card)
        CoinFlyer::fly(*coinLayer, *coinPile, *card, COIN_FLYER_TYPE::FINDING_OPPONENT,
                       kPrizeCoins);
    playSound(coinsCollected);
}

void FindingOpponent::startCoinFlyGM1() {
    startPrizeCoinsTo(feeP1, player1Card);
}

void FindingOpponent::startCoinFlyGM2() {
    startPrizeCoinsTo(feeP2, player2Card);
}

// ------------------------------------------------------------------ leaving

void FindingOpponent::homeButtonAction() {
    // After a match there is nothing left to call off, so this goes home directly; during a search
    // it takes the full exit below.
    if (isGameOver) {
        isGameOver = false;
        if (flow) flow->showHomeScreen();
        return;
    }
    cancelInvokesAndExit();
}

// The way out of a search, also taken by update when the connection is lost, with the result on
// screen too.
void FindingOpponent::cancelInvokesAndExit() {
    cancelInvoke();
    // Kept in a local because isGameOver is cleared below, while the seat and the way home both
    // depend on what it was on entry.
    const bool overBoard = isGameOver;
    // Leaving before the board opens gives the seat up, in the 3 s after the opponent was named
    // too (the match would start on the server without us); after the match there is none.
    if (realSearch_ && !overBoard) netLink::leave();
    // Ends the polling in update, so a late answer from the server cannot bring up an opponent
    // after leaving.
    realSearch_ = false;
    if (matchingSource) matchingSource->stop();
    isGameOver = false;
    if (!flow) return;
    flow->backButtonAction();
    // The result stands over the board: leaving it goes all the way home.
    if (overBoard) flow->showHomeScreen();
}

// ------------------------------------------------------------------ a real search

// The player's own card, the other one blank and no coins: a real match stakes nothing.
void FindingOpponent::showRealCards() {
    {
        if (p1Name) p1Name->text = crossScene().playerData().playerName;
        if (p1Image)
            p1Image->sprite =
                avatarPicture(std::atoi(crossScene().playerData().playerAvatar.c_str()));
    }
    for (engine::Object* o : {coinPile, feeP1, feeP2}) shrink(o);
    if (p2Name) p2Name->text = ".";
    animateCardsInView();
}

void FindingOpponent::startRealSearch() {
    showRealCards();
    // Clears the code and the message of an earlier attempt, since newCode comes through here
    // again on the same screen.
    hideCodeCard();
    setReason("");
    switch (realKind_) {
        case RealSearch::Room: {
            if (statusText) statusText->text = "FRIENDLY MATCH";
            const auto& ls = crossScene().localStorage();
            // The server is asked for roomId plus one, and for 1 when no room is chosen, so room
            // id 0 and no choice lead to the same place.
            const int room = ls.roomSelected ? ls.roomSelected->roomId + 1 : 1;
            netLink::find(room, netLink::playerJoinOptions());
            break;
        }
        case RealSearch::MakeCode:
            if (titleText) titleText->text = "PLAY A FRIEND";
            if (statusText) statusText->text = "MAKING A CODE";
            netLink::createPrivate(netLink::playerJoinOptions());
            break;
        case RealSearch::FriendsCode:
            // The friend popup holds the seat already; the friend's match starts at once.
            if (titleText) titleText->text = "PLAY A FRIEND";
            if (statusText) statusText->text = "JOINING YOUR FRIEND";
            break;
    }
}

// An empty reason hides the line altogether.
void FindingOpponent::setReason(const std::string& why) {
    if (!reasonText) return;
    reasonText->text = why;
    reasonText->object().setActive(!why.empty());
}

// Forgetting the code makes showCode do its full set-up for the next one. The -1 can never equal a
// remaining time, which is not allowed below 0, so the time is sure to be written afresh.
void FindingOpponent::hideCodeCard() {
    if (codeCard) codeCard->setActive(false);
    shownCode_.clear();
    codeLifeShown_ = -1;
    hideShareResult();
}

void FindingOpponent::hideShareResult() {
    if (shareResult) shareResult->object().setActive(false);
}

std::string FindingOpponent::shareMessage(const std::string& code) {
    return "Play carrom with me in Quorvel! Open Online, tap Play a friend and type my code: " +
           code;
}

void FindingOpponent::showCode(const net::OnlineSession& s) {
    // Called each frame of a code search; it does nothing until the session has a code and is
    // waiting for the friend.
    if (s.privateCode().empty() || s.state() != net::OnlineSession::State::Waiting) return;
    // The set-up runs once per code; later frames only move the countdown below.
    if (shownCode_ != s.privateCode()) {
        shownCode_ = s.privateCode();
        codeLeft_ = static_cast<float>(s.codeSeconds());
        codeLifeShown_ = -1;
        if (codeCard) codeCard->setActive(true);
        if (codeTitle) codeTitle->text = "Give your friend this code";
        if (codeText) {
            codeText->text = shownCode_;
            codeText->color = ui::palette::gold;
        }
        if (shareButton) shareButton->setActive(true);
        if (newCodeButton) newCodeButton->setActive(false);
        if (codeLife) codeLife->object().setActive(s.codeSeconds() > 0);
        if (statusText) statusText->text = "SHARE YOUR CODE";
        setReason("");
        engine::log::info("online: the code ", shownCode_, " is on screen");
    }
    // Unscaled time keeps the countdown going if game time is slowed or stopped. It is for display
    // only: the code counts as expired when the session reports CodeExpired, not when this reaches
    // 0.
    codeLeft_ = std::max(0.0f, codeLeft_ - engine::Runtime::instance().time().unscaledDeltaTime);
    // Rounded up, so 89.2 s left reads 1:30 and 0:00 comes only when nothing is left. The text is
    // rebuilt only when the whole second changes.
    const int left = static_cast<int>(std::ceil(codeLeft_));
    if (codeLife && left != codeLifeShown_) {
        codeLifeShown_ = left;
        char mmss[16];
        std::snprintf(mmss, sizeof mmss, "%d:%02d", left / 60, left % 60);
        codeLife->text = std::string("Good for ") + mmss + " - they type it in Play a friend";
    }
}

// The card stays up with its code greyed, and New code takes the place of Share. hideCodeCard is
// not used here because it would clear shownCode_, which the message and the log still need.
void FindingOpponent::showExpiredCode() {
    if (matchingSource) matchingSource->stop();
    if (searching) searching->setActive(false);
    // Stops the flashing pictures and the dots, which would otherwise run on under the message.
    cancelInvoke(&FindingOpponent::startFindingPlayer);
    if (titleText) titleText->text = "CODE EXPIRED";
    if (statusText) statusText->text = "NOBODY JOINED";
    setReason("The code " + shownCode_ + " ran out before a friend joined. Make a new one.");
    if (codeCard) codeCard->setActive(true);
    if (codeTitle) codeTitle->text = "This code has run out";
    if (codeText) codeText->color = engine::Color::rgb(0x7F9492);
    if (codeLife) codeLife->object().setActive(false);
    if (shareButton) shareButton->setActive(false);
    hideShareResult();
    if (newCodeButton) newCodeButton->setActive(true);
    engine::log::info("online: the code ", shownCode_, " ran out with nobody joining");
}

void FindingOpponent::showRefusal(const net::OnlineSession& s) {
    // A failure code other than 0 means that the server did answer and refused; with 0 it is
    // reported as unreachable. A stopped server is tested first and has its own words whatever the
    // code.
    const bool answered = s.failureCode() != 0;
    if (titleText) titleText->text = realKind_ == RealSearch::MakeCode ? "NO CODE" : "NO OPPONENT";
    if (statusText)
        statusText->text = s.loss() == net::OnlineSession::Loss::ServerStopped ? "SERVER STOPPED"
                           : answered ? "THE SERVER SAID NO"
                                      : "SERVER UNREACHABLE";
    // The server's own words: a name it refused says which rule it broke.
    setReason(s.failure());
    hideCodeCard();
    engine::log::warn("online: no seat on the server: ", s.failure());
}

void FindingOpponent::shareCode() {
    if (shownCode_.empty()) return;
    auto* platform = engine::Runtime::instance().platform;
    if (!platform) return;
    const std::string said =
        platform->share().shareText(shareMessage(shownCode_), "Quorvel", "Share your code");
    if (shareResult) {
        // The share service returns the line to show. Its "copied" message is swapped for this
        // screen's own wording, and other answers are shown as they come.
        shareResult->text = said == engine::ShareService::kCopiedMessage ? kCopiedLine : said;
        shareResult->object().setActive(true);
    }
    // A second tap cancels the first tap's hide, so the newest answer gets its full 2 s.
    cancelInvoke(&FindingOpponent::hideShareResult);
    invoke(&FindingOpponent::hideShareResult, 2.0f);
}

void FindingOpponent::newCode() {
    // Works only while a code search is still on; after leaving, realSearch_ is false and a late
    // tap does nothing.
    if (!realSearch_ || realKind_ != RealSearch::MakeCode) return;
    cancelInvoke();
    // realSearchUpdate ignores the session while this is set, so it has to be cleared for the new
    // code to be noticed.
    realFound_ = false;
    startRealSearch();
}

// Prepares the screen for coming back to a running match. It asks the server for nothing itself:
// realSearchUpdate carries on from the session that netLink holds, and the Room kind keeps the
// code card out of it.
void FindingOpponent::resumeRealMatch() {
    cancelInvoke();
    isGameOver = false;
    feeTaken_ = false;
    realSearch_ = true;
    realFound_ = false;
    realKind_ = RealSearch::Room;
    showRealCards();
    hideCodeCard();
    setReason("");
    if (titleText) titleText->text = "BACK TO THE MATCH";
    if (statusText) statusText->text = "RECONNECTING";
}

void FindingOpponent::realSearchUpdate() {
    // An outcome is handled once: realFound_ or isGameOver closes this off, and a hidden panel
    // does not react to the session.
    if (realFound_ || !panel || !panel->activeInHierarchy() || isGameOver) return;
    net::OnlineSession* s = netLink::session();
    if (!s) return;
    // Start data is looked at before the failure state, so a match that has begun is opened even
    // if the session reads Failed in the same frame.
    if (netLink::started().is_object()) {
        realOpponentFound();
        return;
    }
    if (realKind_ == RealSearch::MakeCode) showCode(*s);
    if (s->state() == net::OnlineSession::State::Failed) {
        cancelInvoke(&FindingOpponent::startFindingPlayer);
        if (matchingSource) matchingSource->stop();
        if (searching) searching->setActive(false);
        using Loss = net::OnlineSession::Loss;
        if (s->loss() == Loss::Inactivity || s->loss() == Loss::MovedAway) {
            // The match this seat belonged to went on without us (and is over), or goes on on
            // the player's other device.
            netLink::setEnding({0, s->loss() == Loss::MovedAway ? "moved" : "inactivity"});
            // Set with the ending stored above, whose winner 0 stands for no seat;
            // showRealGameOver then builds its texts from that ending.
            realFound_ = true;
            showRealGameOver();
            return;
        }
        if (s->loss() == Loss::CodeExpired)
            showExpiredCode();
        else
            showRefusal(*s);
        // Closed last, because showRefusal still reads the loss and the failure text from the
        // session.
        netLink::close();
    }
}

void FindingOpponent::realOpponentFound() {
    realFound_ = true;
    hideCodeCard();
    setReason("");
    cancelInvoke(&FindingOpponent::startFindingPlayer);
    // The answer can come within the first 0.7 s, before the search has begun. Without this the
    // loop sound and the flashing pictures would start over the opponent just named.
    cancelInvoke(&FindingOpponent::beginSearch);
    const int me = netLink::seat();
    // The seats are 1 and 2, so 3 minus one's own gives the other: 1 gives 2 and 2 gives 1.
    const int other = 3 - me;
    if (titleText) titleText->text = "OPPONENT FOUND";
    if (statusText) statusText->text = "FRIENDLY MATCH";
    if (p2Name) p2Name->text = netLink::playerName(other);
    if (p2Image) p2Image->sprite = avatarPicture(netLink::playerAvatar(other));
    // The board is opened after this screen closes, so the name and avatar go into the cross-scene
    // storage, as in the staged search.
    crossScene().localStorage().opponentName = netLink::playerName(other);
    crossScene().localStorage().opponentAvatar = netLink::playerAvatar(other);
    grow(vsImage, 0.4f);
    if (matchingSource) matchingSource->stop();
    playSound(opponentFound);
    if (searching) searching->setActive(false);
    engine::log::info("online: seat ", me, " against ", netLink::playerName(other),
                      "; a friendly match, nothing staked");
    // Pending for 3 s; leaving in that time cancels it along with the other invokes.
    invoke(&FindingOpponent::startGame, 3.0f);
}

// The result of a real match, reached from showGameOver after play or from realSearchUpdate when
// the seat was lost for good.
void FindingOpponent::showRealGameOver() {
    const auto& e = netLink::ending();
    const int me = netLink::seat();
    // Seat 0 means no seat. Without that test an ending whose winner is 0 would match it and count
    // as a win.
    const bool won = e && me != 0 && e->winner == me;
    const std::string reason = e ? e->reason : std::string();
    // No winner: nobody played, the server stopped the match, or it goes on elsewhere.
    const bool noResult = reason == "abandoned" || reason == "aborted" || reason == "moved";
    if (statusText) {
        // The order decides the words: endings without a result come before the win, and the win
        // before inactivity, so a player whose opponent went idle reads "YOU WON!" and not the
        // inactivity line.
        if (reason == "moved")
            statusText->text = net::OnlineSession::kMovedAwayText;
        else if (reason == "abandoned")
            statusText->text = "Match abandoned: nobody played";
        else if (reason == "aborted")
            statusText->text = "Match stopped by the server: no result";
        else if (won)
            statusText->text = "YOU WON!";
        else if (reason == "inactivity")
            statusText->text = "Match Lost! Due to Inactivity";
        else
            statusText->text = "YOU LOST..";
    }
    if (titleText)
        titleText->text = reason == "moved" ? "MATCH MOVED"
                          : noResult        ? "NO RESULT"
                                            : "GAME COMPLETE";
    hideCodeCard();
    setReason("");
    // A run that only came back to find the match over never met the opponent: our card alone.
    const bool metOpponent = me != 0;
    // The opponent's name and picture are read while the session is still open; it is closed at
    // the end of this method.
    if (p2Name && metOpponent) p2Name->text = netLink::playerName(3 - me);
    if (p2Image && metOpponent) p2Image->sprite = avatarPicture(netLink::playerAvatar(3 - me));
    cardsOffScreen();
    // The coin pile and fee labels go to size zero as well and are not grown again, since nothing
    // was staked.
    for (engine::Object* o : {title, crown1, crown2, coinPile, feeP1, feeP2, vsImage}) shrink(o);
    // A match without a result gets neither sound; otherwise anything but a win plays the losing
    // one.
    if (!noResult)
        invoke(won ? &FindingOpponent::playWinSound : &FindingOpponent::playLoseSound, 0.2f);
    grow(title, 0.1f, 0.2f);
    if (metOpponent) {
        slideCard(player1Card, static_cast<float>(screenWidth() / 4), 0.3f);
        slideCard(player2Card, static_cast<float>(screenWidth() - screenWidth() / 4), 0.5f);
        grow(vsImage, 0.4f, 0.5f);
        if (!noResult) grow(won ? crown1 : crown2, 0.3f, 0.7f);
    } else {
        // Alone, the card stops in the middle, at 540 on a width of 1080, and the other card stays
        // off screen.
        slideCard(player1Card, static_cast<float>(screenWidth() / 2), 0.3f);
    }
    // Makes the home button go straight home and keeps realSearchUpdate from handling the session
    // again.
    isGameOver = true;
    // Friendly: no prize is paid and nothing was taken. The seat is done with.
    netLink::close();
    engine::log::info("online: real match over: ", statusText ? statusText->text : "");
}

}  // namespace quorvel
