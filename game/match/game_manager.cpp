#include "game/match/game_manager.h"

#include <charconv>
#include <glm/gtc/constants.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/storage/pref_store.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/board/challenge_top_bar.h"
#include "game/board/coin_controller.h"
#include "game/board/color_manager.h"
#include "game/common/avatars.h"
#include "game/common/tags.h"
#include "game/match/match_ads.h"
#include "game/match/match_end.h"
#include "game/match/player_manager.h"
#include "game/match/remote_match.h"
#include "game/player/coin_text.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/player/player_data.h"
#include "game/player/reward_ledger.h"
#include "game/rules/match_rules.h"
#include "game/rules/shot_scoring.h"
#include "game/striker/striker_base_mover.h"
#include "game/striker/striker_controller.h"
#include "game/tutorial/first_match.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/ui/bounce.h"
#include "game/ui/cheers_manager.h"
#include "game/ui/game_info_banner.h"
#include "game/ui/popup_manager.h"
#include "game/ui/toast_controller.h"

namespace quorvel {
namespace {
constexpr std::array<const char*, 6> kHappyWords{"GREAT",     "AWESOME",  "AMAZING",
                                                 "WELL DONE", "SPLENDID", "LUCKY SHOT!!"};
}

const char* toString(TurnPhase phase) {
    switch (phase) {
        case TurnPhase::Starting:
            return "Starting";
        case TurnPhase::Aiming:
            return "Aiming";
        case TurnPhase::Shooting:
            return "Shooting";
        case TurnPhase::Scoring:
            return "Scoring";
        case TurnPhase::HandingOver:
            return "HandingOver";
        case TurnPhase::Over:
            return "Over";
    }
    return "?";
}

StrikerController* GameManager::striker(int player) const {
    engine::Object* o = player == 1 ? strikerController1 : strikerController2;
    if (!o) return nullptr;
    StrikerOf& known = strikers_[player == 1 ? 0 : 1];
    if (known.object.get() != o || !known.controller)
        known = {o->ref(), o->getComponent<StrikerController>()};
    return known.controller;
}

int GameManager::shotsPlayed() const {
    int n = 0;
    for (int p : {1, 2})
        if (auto* s = striker(p)) n += s->shotsFired();
    return n;
}

// ------------------------------------------------------------------ start

void GameManager::start() {
    auto& rt = engine::Runtime::instance();
    auto& ls = crossScene().localStorage();
    isGameStarting_ = true;
    loading_ = true;
    if (mainCamera) originalCamRotation = mainCamera->transform().rotation();

    if (ls.lastGameInfo) ls.lastGameInfo->resetGameInfo();

    state_ = MatchState{};
    state_.freeStyle = ls.isFreeStyle;
    state_.practice = !ls.isOnlineMatch && ls.game_Mode == GAME_MODE::PRACTICE;
    state_.challenge = !ls.isOnlineMatch && ls.game_Mode == GAME_MODE::CHALLENGE;
    undo_.clear();
    coinList_.clear();
    for (engine::Object* o : rt.findAllWithTag(tags::kCoin))
        if (auto* c = o->getComponent<CoinController>()) coinList_.push_back(c);
    turnPotList_.clear();
    for (int p : {1, 2})
        if (auto* s = striker(p)) s->isControllerAI = false;

    // The names and pictures come from the player's record as the menu hub read it; a board
    // built without the hub keeps the panels as the builder made them.
    const bool hub = crossScene().dataManager() != nullptr;
    PlayerData* pd = hub ? &crossScene().playerData() : nullptr;
    auto setPanels = [&](const std::string& avatar2) {
        if (!pd) return;
        if (p1NameText) p1NameText->text = pd->playerName;
        if (p2NameText) p2NameText->text = pd->guestName;
        if (p1Avatar) p1Avatar->sprite = avatarPicture(std::atoi(pd->playerAvatar.c_str()));
        if (p2Avatar) p2Avatar->sprite = avatar2;
    };
    auto showBar = [](engine::Object* bar, bool on) {
        if (bar) bar->transform().setLocalScale(glm::vec3(on ? 1.0f : 0.0f));
    };
    const std::string playerName = pd ? pd->playerName : std::string("Player 1");

    if (ls.isOnlineMatch) {
        showBar(topBarLocal, true);
        showBar(topBarChallenges, false);
        if (auto* s = striker(2)) s->isControllerAI = true;
        if (pd) {
            pd->guestName = ls.opponentName;
            setPanels(avatarPicture(std::max(0, ls.opponentAvatar)));
        }
        showInfoBanner(playerName + " will start the game");
        isGameStarting_ = false;
        if (rewardPile) rewardPile->setActive(true);
        if (matchHooks().showChat) matchHooks().showChat(true);
        // A real match: the seats, names and board are the server's; nothing is staked.
        remote_ = matchHooks().attachRemote ? matchHooks().attachRemote(*this) : nullptr;
        if (RemoteMatch* net = remote_) {
            {
                for (int seat : {1, 2}) {
                    engine::Text* name = seat == 1 ? p1NameText : p2NameText;
                    engine::Image* avatar = seat == 1 ? p1Avatar : p2Avatar;
                    if (name) name->text = net->playerName(seat);
                    if (avatar && hub) avatar->sprite = avatarPicture(net->playerAvatar(seat));
                }
                if (gameInfoBanner)
                    gameInfoBanner->showInfoBannerWithText(net->playerName(net->firstSeat()) +
                                                           " will start the game");
                if (rewardPile) rewardPile->setActive(false);
                // The second seat sees the board from its own side.
                if (net->mySeat() == 2 && mainCamera) {
                    mainCamera->transform().setRotation(
                        originalCamRotation * glm::angleAxis(glm::pi<float>(), glm::vec3(0, 0, 1)));
                    if (slider2Parent)
                        slider2Parent->transform().setLocalEulerAngles({0, 0, 180.0f});
                }
            }
        }
        if (rewardPile && rewardPile->activeSelf() && rewardPileValue && ls.roomSelected) {
            engine::Text* text = rewardPileValue;
            engine::tweenText(
                rewardPileValue->object().ref(), 0, ls.roomSelected->roomPrize, 2.0f,
                [text](const std::string& s) { text->text = coinText(s); }, true);
        }
    } else {
        if (rewardPile) rewardPile->setActive(false);
        if (matchHooks().showChat) matchHooks().showChat(false);
        if (p2Avatar) p2Avatar->object().transform().setLocalScale(glm::vec3(1.0f));
        switch (ls.game_Mode) {
            case GAME_MODE::CHALLENGE:
                showBar(topBarLocal, false);
                showBar(topBarChallenges, true);
                setCoinsForChallenge();
                break;
            case GAME_MODE::PRACTICE:
                showBar(topBarLocal, false);
                showBar(topBarChallenges, false);
                showToast(playerName + " will start the game", TOAST_TYPE::TURN_CHANGE);
                break;
            case GAME_MODE::CPU:
                showBar(topBarLocal, true);
                showBar(topBarChallenges, false);
                if (auto* s = striker(2)) s->isControllerAI = true;
                if (pd) setPanels(avatarPicture(std::atoi(pd->guestAvatar.c_str())));
                showInfoBanner(playerName + " will start the game");
                isGameStarting_ = false;
                break;
            case GAME_MODE::LOCAL:
            case GAME_MODE::MULTIPLAYER:
                showBar(topBarLocal, true);
                showBar(topBarChallenges, false);
                showWhichSide();
                if (pd) setPanels(avatarPicture(std::atoi(pd->guestAvatar.c_str())));
                break;
        }
    }

    // Only the shooter's striker is on the board. Player 1 opens every match but an online one,
    // whose first shooter is drawn at launch; player 2 never shoots in a challenge or in practice.
    for (int p : {1, 2})
        if (StrikerController* s = striker(p); s && (p == 2 || ls.isOnlineMatch)) s->putAway();
    // Undo belongs to the casual modes: a challenge or an online room cannot be taken back.
    if (undoButton)
        undoButton->setActive(!ls.isOnlineMatch && ls.game_Mode != GAME_MODE::CHALLENGE);
    readPieces(state_.pos, state_.inPlay);
    showState(false);
    enterPhase(TurnPhase::Starting);
    if (colorManager) colorManager->colorManagerUpdate();
    if (ls.isOnlineMatch) {
        invoke(&GameManager::hideLoadingView, 1.0f);
    } else {
        hideLoadingView();
    }
    matchAds::onMatchStart();  // [ads hook] before this match counts itself
    ls.incrementTotalGamesPlayed();
}

bool GameManager::isGamePaused() const {
    return loading_ || crossScene().matchClock().isHeld();
}

void GameManager::hideLoadingView() {
    loading_ = false;
    if (PopupManager* pm = crossScene().menus().popups) pm->hideLoading();
}

void GameManager::changePlayerTurnLaunch() {
    // A new player's first match opens on the how-to-play pages, turned to the first shooter.
    firstMatch::onFirstTurn(mainPanel ? mainPanel->transform().localEulerAngles() : glm::vec3(0.0f),
                            remote_ != nullptr);
    changePlayerTurn(true);
}

// ------------------------------------------------------------------ the turn cycle

void GameManager::changePlayerTurn(bool isLaunch) {
    // The first end stands: a late call (a rolling shot's rest check, the clock) must not score
    // again or overwrite the stored result.
    if (phase_ == TurnPhase::Over) return;
    auto& ls = crossScene().localStorage();
    auto& rt = engine::Runtime::instance();
    // Whatever ends the turn, neither striker may shoot until the next one is given.
    for (int p : {1, 2})
        if (StrikerController* s = striker(p)) s->takeTurnAway();
    enterPhase(TurnPhase::Scoring);
    if (state_.challenge) {
        if (!isLaunch) {
            countChallengeShot();
            event::ShotRested shot;
            shot.seat = 1;
            for (CoinController* c : turnPotList_) shot.potted.push_back(indexOf(c));
            shot.strikerPotted = isStrikerPotted_;
            readPieces(shot.pos, shot.inPlay);
            const MatchEffects fx = apply(shot);
            showChallengeShot(fx);
            if (fx.levelWon || fx.levelFailed) {
                enterPhase(TurnPhase::Over);
                return;
            }
        }
        // Player 1 shoots again at once: no scoring step, no clock, no hand-over wait.
        toggleStriker1Value(true);
        toggleStriker2Value(false);
        // A striker potted once keeps its mark for the rest of the level: every later shot waits
        // the pocket's half second more before it is taken.
        turnPotList_.clear();
        takeUndoSnapshot();
        enterPhase(TurnPhase::Aiming);
        return;
    }
    if (playerManager) playerManager->pauseClock();
    if (RemoteMatch* net = remote_) {
        // A real match is scored by the server's referee: at rest the board takes its places.
        if (isLaunch) {
            apply(event::Launch{net->firstSeat()});
        } else {
            if (StrikerController* s = striker(state_.shooter); s && s->hasShotSinceScored())
                s->markShotScored();
            if (!net->judge()) return;  // scored when the referee's word comes
            if (net->overAfterJudging()) {
                net->endNow();
                return;
            }
        }
        enterPhase(TurnPhase::HandingOver);
        return;
    }
    if (isLaunch) {
        int first = 1;
        if (ls.isOnlineMatch) first = rt.random().range(0, 10) < 6 ? 1 : 2;
        apply(event::Launch{first});
        if (ls.isOnlineMatch && matchHooks().askChat) matchHooks().askChat(CHAT_TYPE::WELCOME);
        enterPhase(TurnPhase::HandingOver);
        return;
    }
    updateScoreCall();
    if (!state_.over) {
        enterPhase(TurnPhase::HandingOver);
        return;
    }
    // The result screen names the winner with the score each player made (their own colour in
    // black and white, every puck in free style). A simulated room's prize is the winner's from
    // this moment: it is paid with the match's end, in one store transaction, so closing or
    // killing the game before the result opens loses neither, and the result only shows it.
    const int fee = ls.isOnlineMatch && ls.roomSelected ? ls.roomSelected->roomCost : 0;
    const int prize = ls.isOnlineMatch && ls.roomSelected && winnerIndex() == TURN::PLAYER_1
                          ? ls.roomSelected->roomPrize
                          : 0;
    crossScene().prefs().writeTogether([&] {
        ls.setGameoverParams(ls.game_Mode, winnerIndex(), score(state_, 1), score(state_, 2), fee,
                             prize, 0, 0);
        if (prize > 0) RewardLedger::pay(&crossScene().playerData(), prize);
    });
    if (prize > 0) engine::log::info("online: won; prize ", prize, " paid");
    showToast("Game Completed...", TOAST_TYPE::GAME_WON);
    enterPhase(TurnPhase::Over);
}

void GameManager::enterPhase(TurnPhase next) {
    if (phase_ == TurnPhase::Over) return;
    phase_ = next;
    switch (next) {
        case TurnPhase::Starting:
            invoke(&GameManager::changePlayerTurnLaunch, 0.5f);
            break;
        case TurnPhase::HandingOver:
            cancelInvoke(&GameManager::changePlayerTurnPhase2);
            invoke(&GameManager::changePlayerTurnPhase2, 1.0f);
            break;
        case TurnPhase::Over:
            // A hand-over still pending (the clock ran out while the last shot rolled) would give
            // a turn after the end.
            cancelInvoke(&GameManager::changePlayerTurnPhase2);
            if (playerManager) playerManager->pauseClock();
            // An online match runs on behind the how-to-play pages; its end takes them away.
            if (TutorialManager* tm = crossScene().menus().tutorial; tm && tm->isHowToPlayShown())
                tm->skipTutorial();
            cancelInvoke(&GameManager::showGameOverChallenges);
            invoke(&GameManager::showGameOverChallenges, 2.0f);
            break;
        case TurnPhase::Aiming:
        case TurnPhase::Shooting:
        case TurnPhase::Scoring:
            break;
    }
}

void GameManager::shotStarted(const ShotPlan&, ShotFrom from) {
    if (from == ShotFrom::Touch && playerManager) playerManager->pauseClock();
    enterPhase(TurnPhase::Shooting);
}

void GameManager::changePlayerTurnPhase2() {
    if (phase_ == TurnPhase::Over) return;
    const int before = state_.shooter;
    const bool sameShooter = state_.turn == before;
    apply(event::HandOver{});
    takeUndoSnapshot();
    if (playerManager) playerManager->resetClock();
    if (player1Complete) player1Complete->setActive(false);
    if (player2Complete) player2Complete->setActive(false);
    const bool real = remote_ != nullptr;
    const std::string name = seatName(state_.shooter);
    if (!sameShooter) {
        // The slider of the player who just shot goes away with the turn: left on screen it would
        // sit under the other player's slider when both are seated on the same side.
        if (engine::Object* old = before == 2 ? slider2 : slider1) old->setActive(false);
        // And so does its striker: left where it stopped it would be drawn over the next
        // shooter's (same side), in a pocket or on a puck, a ghost the pieces pass through.
        if (StrikerController* old = striker(before)) old->putAway();
        toggleStriker(state_.shooter, true, false);
        showInfoBanner(name + " is playing now");
        fixView();
    } else {
        toggleStriker(state_.shooter, true, true);
        // A queen waiting for its cover is the shooter's next job: the banner says so.
        if (state_.queen == Queen::Waiting)
            showInfoBanner(name + ", cover the queen");
        else if (!isGameStarting_)
            showInfoBanner(name + " wins another turn");
        if (crossScene().localStorage().isOnlineMatch && !real)
            if (matchHooks().askChat) matchHooks().askChat(CHAT_TYPE::JUSTSEND);
    }
    enterPhase(TurnPhase::Aiming);
}

void GameManager::toggleStriker1Value(bool v) {
    toggleStriker(1, v, true);
}
void GameManager::toggleStriker2Value(bool v) {
    toggleStriker(2, v, true);
}

void GameManager::toggleStriker(int player, bool v, bool sameShooter) {
    engine::Object* marker = player == 1 ? player1Complete : player2Complete;
    engine::Object* slider = player == 1 ? slider1 : slider2;
    if (marker) marker->setActive(v);
    if (slider) slider->setActive(v);
    StrikerController* s = striker(player);
    if (!s) return;
    if (!v) {
        // Taking a striker's panels away takes the striker off the board with them.
        s->putAway();
        return;
    }
    s->bringBack();
    if (s->isControllerAI) {
        if (slider) slider->setActive(false);
        s->isAIWorking();
    }
    if (!sameShooter && s->visualObject && s->spawnOuterRef) {
        auto& t = s->visualObject->transform();
        t.setPosition(s->spawnOuterRef->transform().position());
        t.setRotation(s->spawnOuterRef->transform().rotation());
        t.setLocalScale(s->spawnOuterRef->transform().localScale());
    }
    s->hasTurn = true;
    matchAds::onTurnGiven(!s->isControllerAI);  // [ads hook] the turn cadence
    startStrikerSettle(player);
}

void GameManager::startStrikerSettle(int player) {
    engine::Object* control = player == 1 ? strikerController1 : strikerController2;
    StrikerController* s = striker(player);
    if (!control || !s) return;
    // The control object stays off during the glide and is switched on again at its end. The
    // routine runs on this component, so switching that object off does not stop it.
    control->setActive(false);
    s->isStrikerRested = true;
    startRoutine(MoveToSpotStriker(player));
}

// Brings the striker to its base position within 1 s. Rotation, spin, scale and slider are put
// back at once, while the position is eased frame by frame. If the control, the striker or its
// visual object is missing, it ends at once and the control object stays as it was.
engine::Routine GameManager::MoveToSpotStriker(int player) {
    engine::Object* control = player == 1 ? strikerController1 : strikerController2;
    StrikerController* s = striker(player);
    if (!control || !s || !s->visualObject) co_return;
    float elapsed = 0.0f;
    const float duration = 1.0f;
    control->transform().setRotation(s->strikerControllerRot);
    control->transform().setPosition(s->strikerControllerPos);
    auto& body = s->visualObject->transform();
    if (auto* rb = s->strikerBody()) rb->setAngularVelocityY(0.0f);
    body.setRotation(s->strikerBaseRot);
    body.setLocalScale(s->strikerBaseScale);
    if (auto* mover = control->getComponent<StrikerBaseMover>()) mover->setSliderValue(0.0f);
    while (elapsed < duration) {
        const glm::vec3 p = body.position();
        // The share applies to the gap still left: nothing moves in the first frame, and at 0.5 s
        // each frame closes half of what remains, so the striker is close to its base well before
        // the time is up.
        body.setPosition(p + (s->strikerBasePos - p) * std::min(1.0f, elapsed / duration));
        elapsed += engine::Runtime::instance().time().deltaTime;
        co_await engine::nextFrame();
    }
    // The computer's search starts 1 s after the turn is given, as this glide ends, and may already
    // have put the slider (and the control object) at its chosen shot: the striker lands where the
    // slider says, never back on the centre behind the search's back.
    glm::vec3 end = s->strikerBasePos;
    // Only x follows the slider. At slider value 0.8 the striker lands at x = 0.8 with y and z
    // from its base position; without a mover it lands on the base itself.
    if (auto* mover = control->getComponent<StrikerBaseMover>()) end.x = mover->sliderValue();
    body.setPosition(end);
    body.setLocalScale(s->strikerBaseScale);
    if (s->glowCircleObject) s->glowCircleObject->setActive(true);
    if (auto* mover = control->getComponent<StrikerBaseMover>()) mover->showSliderBaseMover();
    // Comes last, so the control object returns once the striker stands at its final place.
    control->setActive(true);
}

void GameManager::endRealMatch(TURN winner) {
    if (phase_ == TurnPhase::Over) return;
    for (int p : {1, 2})
        if (StrikerController* s = striker(p)) s->takeTurnAway();
    state_.over.reset();  // the server's word stands over the board's own end
    apply(event::Finish{seatOf(winner)});
    crossScene().localStorage().setGameoverParams(GAME_MODE::MULTIPLAYER, winner, score(state_, 1),
                                                  score(state_, 2), 0, 0, 0, 0);
    showToast("Game Completed...", TOAST_TYPE::GAME_WON);
    enterPhase(TurnPhase::Over);
}

void GameManager::showGameOverChallenges() {
    matchEnd::showMatchEndScreens(*this);  // [end hook] result screen or revive offer
}

void GameManager::continueAfterRevive(int lives) {
    // [revive hook] The one way back out of Over: the level goes on from a fresh turn.
    if (phase_ != TurnPhase::Over) return;
    apply(event::Revive{lives});
    cancelInvoke(&GameManager::showGameOverChallenges);
    phase_ = TurnPhase::Scoring;
    changePlayerTurn(true);
}

// ------------------------------------------------------------------ feedback helpers

std::string GameManager::seatName(int seat) const {
    if (remote_) return remote_->playerName(seat);
    if (!crossScene().dataManager()) return seat == 2 ? "Player 2" : "Player 1";
    const PlayerData& pd = crossScene().playerData();
    return seat == 2 ? pd.guestName : pd.playerName;
}

std::string GameManager::foulText(int seat) const {
    // Whose foul it was, as the board's two players need to know.
    return "Foul: " + seatName(seat);
}

void GameManager::showInfoBanner(const std::string& text, float duration) {
    if (!gameInfoBanner) return;
    if (duration > 0.0f)
        gameInfoBanner->showInfoBannerWithText(text, duration);
    else
        gameInfoBanner->showInfoBannerWithText(text);
}

void GameManager::showToast(const std::string& text, TOAST_TYPE type) {
    if (toastController) toastController->showToastWithText(text, type);
}

void GameManager::showCheer(const std::string& text, CHEER_TYPE type) {
    if (CheersManager* cm = crossScene().menus().cheers) cm->showCheer(text, type);
}

void GameManager::showHappyMessage(const std::string& message) {
    showCheer(message, CHEER_TYPE::HAPPY_WORD);
}

void GameManager::bounceChallengeTarget() {
    if (challengeTarget) bounceAnimation(challengeTarget->transform());
}

// ------------------------------------------------------------------ the state

MatchEffects GameManager::apply(const MatchEvent& event) {
    const MatchEffects fx = quorvel::apply(state_, event);
    // A board taken as it is (the server's, an undo's) ends whatever shot was being watched.
    if (std::holds_alternative<event::TakeBoard>(event) ||
        std::holds_alternative<event::Restore>(event)) {
        turnPotList_.clear();
        isStrikerPotted_ = false;
    }
    showState(false);
    return fx;
}

int GameManager::indexOf(const CoinController* puck) const {
    for (std::size_t i = 0; i < coinList_.size(); ++i)
        if (coinList_[i] == puck) return static_cast<int>(i);
    return -1;
}

CoinController* GameManager::queenPiece() const {
    for (CoinController* c : coinList_)
        if (c->coinType == CoinController::COIN_QUEEN) return c;
    return nullptr;
}

void GameManager::readPieces(std::array<glm::vec2, kPucks>& pos,
                             std::array<bool, kPucks>& inPlay) const {
    for (std::size_t i = 0; i < pos.size(); ++i) {
        if (i >= coinList_.size()) {
            inPlay[i] = false;
            continue;
        }
        const CoinController* c = coinList_[i];
        glm::vec3 p = c->transform().position();
        if (c->isUndoing)
            p = c->undoLastPos;
        else if (c->isResettingCoin)
            p = c->isChallengeCoin ? c->challengeCoinPos : c->coinPos;
        pos[i] = {p.x, p.z};
        inPlay[i] = c->isCoinActive || c->isResettingCoin || c->isUndoing;
    }
}

void GameManager::showState(bool counting) {
    (void)counting;
    if (CheersManager* cm = crossScene().menus().cheers; cm && cm->comboText)
        cm->comboText->text = std::to_string(state_.combo);
    if (state_.challenge && challengeTopBar) {
        if (challengeTopBar->livesText)
            challengeTopBar->livesText->text = std::to_string(state_.level.lives);
        if (challengeTopBar->targetText)
            challengeTopBar->targetText->text = std::to_string(state_.level.targets);
    }
}

// ------------------------------------------------------------------ scoring

void GameManager::puckPotted(CoinController& puck) {
    updateScoreForPlayer(puck.coinType, &puck);
}

void GameManager::updateScoreForPlayer(int, CoinController* puck) {
    turnPotList_.push_back(puck);
    if (apply(event::PuckFell{indexOf(puck)}).comboCheer)
        showCheer(std::to_string(state_.combo), CHEER_TYPE::COMBO);
}

void GameManager::updateScoreCall() {
    // The rules live in the match state's scoring; this gathers the shot's facts off the board and
    // carries its outcome out to the pucks, the tallies, the queen and the messages.
    const int seat = state_.shooter;
    const bool queenInHand =
        state_.queen == Queen::Waiting ||
        std::any_of(turnPotList_.begin(), turnPotList_.end(), [](const CoinController* c) {
            return c->coinType == CoinController::COIN_QUEEN;
        });
    event::ShotRested shot;
    shot.seat = seat;
    for (CoinController* c : turnPotList_) shot.potted.push_back(indexOf(c));
    shot.strikerPotted = isStrikerPotted_;
    readPieces(shot.pos, shot.inPlay);
    const MatchEffects fx = apply(shot);
    if (!fx.shot) return;
    const ShotOutcome& out = *fx.shot;
    for (const ShotMessage& m : out.toasts) showToast(m.text, m.type);

    // Only real shots count: the clock running out scores an empty list too.
    if (auto* s = striker(seat); s && s->hasShotSinceScored()) {
        ShotStats& st = stats_[seat == 2 ? 1 : 0];
        ++st.shots;
        if (!turnPotList_.empty()) ++st.potted;
        if (out.foul != ShotFoul::None) ++st.fouls;
        s->markShotScored();
    }

    CoinController* queen = queenInHand ? queenPiece() : nullptr;
    // A foul sends the queen home first, whether it fell now or waited for its cover.
    if (out.foul != ShotFoul::None && queen) queen->resetCoinToPos();
    for (std::size_t i = 0; i < turnPotList_.size(); ++i) {
        CoinController* c = turnPotList_[i];
        switch (out.fates[i]) {
            case PuckFate::ToShooter:
            case PuckFate::ToOpponent:
                c->moveToPlayer();
                break;
            case PuckFate::BackHome:
                c->resetCoinToPos();
                break;
            case PuckFate::QueenWaits:
            case PuckFate::QueenCovered:
                break;  // the queen is handled as a whole below
        }
    }
    if (out.foul != ShotFoul::None) showCheer(foulText(seat), CHEER_TYPE::FOUL);
    if (out.happyWord) {
        const int i =
            engine::Runtime::instance().random().range(0, static_cast<int>(kHappyWords.size()));
        showHappyMessage(kHappyWords[static_cast<std::size_t>(i)]);
    }
    switch (queenFate(out, queen != nullptr)) {
        case QueenFate::WonByShooter:
            if (queen) queen->moveToPlayer();
            break;
        case QueenFate::BackHome:
            if (queen) queen->resetCoinToPos();
            break;
        case QueenFate::Waits:
        case QueenFate::Unchanged:
            break;
    }
    turnPotList_.clear();
    isStrikerPotted_ = false;
    if (playerManager) playerManager->UI_Update(false);
}

}  // namespace quorvel
