/*
 * Turns the running match into JSON in two shapes: a wide snapshot of turn, score, coins, strikers
 * and online seat, and a short result with tallies and shot counts. Both first look the
 * GameManager up in the live scene and give a JSON null when there is none. The rules state comes
 * from that GameManager, while the mode and the chosen level come from the cross-scene local
 * storage. Values that hang on optional objects are written when the object exists, so a reader
 * has to allow for missing keys.
 */
#include "game/scenes/match_state.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/board/challenge_top_bar.h"
#include "game/board/coin_controller.h"
#include "game/board/starbar_loader.h"
#include "game/match/game_manager.h"
#include "game/match/player_manager.h"
#include "game/match/revive_offer.h"
#include "game/online/net_match.h"
#include "game/online/referee/referee_board.h"
#include "game/online/referee/referee_service.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/striker/striker_controller.h"

namespace quorvel {
namespace {
using nlohmann::json;
json vec(glm::vec3 v) {
    return json::array({v.x, v.y, v.z});
}

// Looks the object up by name on each call and keeps no pointer, so a scene change between two
// calls leaves nothing stale here. The result is null both when the object is missing and when it
// lacks the component.
GameManager* findMatch() {
    auto* o = engine::Runtime::instance().find("GameManager");
    return o ? o->getComponent<GameManager>() : nullptr;
}
}  // namespace

json matchState() {
    GameManager* gm = findMatch();
    if (!gm) return nullptr;
    auto& rt = engine::Runtime::instance();
    auto& ls = crossScene().localStorage();
    json s;
    s["scene"] = rt.activeScene().name();
    s["mode"] = toString(ls.game_Mode);
    s["isOnlineMatch"] = ls.isOnlineMatch;
    s["isFreeStyle"] = ls.isFreeStyle;
    const MatchState& st = gm->state();
    // The same value goes out under two keys; change both together or readers of one will disagree
    // with readers of the other.
    s["TURN"] = toString(gm->currentPlayerTurn());
    s["currentPlayerTurn"] = toString(gm->currentPlayerTurn());
    s["isGameStarting"] = gm->isGameStarting();
    s["isGamePaused"] = gm->isGamePaused();
    s["isSameTurn"] = st.sameTurn;
    s["somethingPotted"] = !gm->pottedThisShot().empty();
    s["isQueenHolding"] = st.queen == Queen::Waiting;
    s["isGameWon"] = gm->isGameWon();
    s["isFreeStyleMode"] = gm->isFreeStyleMode();
    // With no ReviveOffer in the scene the key is left out, which is different from false.
    if (auto* offer = engine::Runtime::instance().findComponent<ReviveOffer>())
        s["isFailedTimerWorking"] = offer->isFailedTimerWorking;
    s["winnerIndex"] = toString(gm->winnerIndex());
    s["combo"] = st.combo;
    s["shotNo"] = st.shotNo;
    s["queen"] = toString(st.queen);
    s["timeHeldBy"] = crossScene().matchClock().reasons();
    s["matchOver"] = gm->isMatchOver();
    s["turnPhase"] = toString(gm->turnPhase());
    s["shots"] = gm->shotsPlayed();
    {
        // Written in every mode, unlike in matchResult, so these keys being there does not mean a
        // challenge is running; check "mode" for that.
        s["selectedLevel"] = ls.selectedLevel;
        s["totalCoinsInLevel"] = st.level.targetsAtStart;
        s["totalLivesInLevel"] = st.level.livesAtStart;
        s["livesLeft"] = st.level.lives;
        s["starsEarned"] = gm->starsEarned();
        if (ChallengeTopBar* bar = gm->challengeTopBar) {
            if (bar->livesText) s["livesText"] = bar->livesText->text;
            if (bar->targetText) s["targetText"] = bar->targetText->text;
            if (bar->starbarLoader && bar->starbarLoader->starbarValueBar)
                s["starFill"] = bar->starbarLoader->starbarValueBar->fillAmount;
        }
    }
    // Mind the two ways of counting players: tally is indexed from 0, hasQueen takes the player's
    // number from 1. Player 2 is therefore tally[1] but hasQueen(2).
    s["p1_blacks"] = st.tally[0].blacks;
    s["p1_white"] = st.tally[0].whites;
    s["p2_blacks"] = st.tally[1].blacks;
    s["p2_white"] = st.tally[1].whites;
    s["p1_hasQueen"] = st.hasQueen(1);
    s["p2_hasQueen"] = st.hasQueen(2);
    if (auto* pm = gm->playerManager) {
        s["timeLeft"] = pm->timeLeft;
        s["isTimerPaused"] = pm->isTimerPaused;
    }
    json coins = json::array();
    // Coins are not filtered: one that is inactive or hidden still gets an entry, and its flags
    // tell the difference.
    for (CoinController* c : gm->coins()) {
        coins.push_back({{"name", c->object().name()},
                         {"coinType", c->coinType},
                         {"isCoinActive", c->isCoinActive},
                         {"isResettingCoin", c->isResettingCoin},
                         {"visible", c->object().activeInHierarchy()},
                         {"position", vec(c->transform().position())}});
    }
    s["coins"] = coins;
    json strikers = json::array();
    engine::Camera* cam = engine::Camera::main();
    for (int p : {1, 2}) {
        StrikerController* sc = gm->striker(p);
        // A missing striker is skipped, so the array can be shorter than two and its index is no
        // player number; "thisPlayer" says whose entry it is.
        if (!sc) continue;
        json j{{"thisPlayer", toString(sc->thisPlayer)},
               {"isControllerAI", sc->isControllerAI},
               {"isStrikerRested", sc->isStrikerRested},
               {"isStrikerBlocked", sc->isStrikerBlocked},
               {"isMouseDown", sc->isMouseDown()},
               {"searchPhase", toString(sc->searchPhase())},
               {"thrust", sc->thrust}};
        if (sc->visualObject) {
            const glm::vec3 pos = sc->visualObject->transform().position();
            j["position"] = vec(pos);
            if (cam) {
                glm::vec2 sp = cam->worldToScreen(pos);
                j["screen"] = json::array({sp.x, sp.y});
            }
            // The speed is squared: a striker moving at 3 units reports 9.
            if (auto* b = sc->strikerBody()) j["sqrSpeed"] = b->sqrSpeed();
        }
        strikers.push_back(j);
    }
    s["strikers"] = strikers;
    if (NetMatch* net = netMatch()) {
        // A real match: our seat, the match as the server started it, every turn it judged and
        // the referee's board this one holds.
        json o{{"seat", net->mySeat()},
               {"shotsJudged", net->shotsJudged()},
               {"shots", netLink::shots()}};
        // This JSON is const, and the const operator[] of nlohmann::json must not be given a key
        // that is absent, hence the contains() test before each copy.
        const json& start = netLink::started();
        if (start.is_object())
            for (const char* k : {"matchId", "seed", "first"})
                if (start.contains(k)) o[k] = start[k];
        if (net->board()) {
            o["turn"] = net->board()->turn;
            o["posBits"] = referee::posBits(*net->board());
            o["board"] = referee::boardJson(*net->board());
        }
        if (const auto& e = netLink::ending())
            o["end"] = {{"winner", e->winner}, {"reason", e->reason}};
        s["online"] = o;
    }
    return s;
}

json matchResult() {
    GameManager* gm = findMatch();
    if (!gm) return nullptr;
    auto& ls = crossScene().localStorage();
    json r;
    r["gameMode"] = toString(ls.game_Mode);
    const MatchState& st = gm->state();
    // The winner stored with the last game's info comes first; the GameManager's own is the
    // fallback when nothing has been stored.
    r["wonIndex"] = toString(ls.lastGameInfo ? ls.lastGameInfo->wonIndex : gm->winnerIndex());
    r["p1_blacks"] = st.tally[0].blacks;
    r["p1_white"] = st.tally[0].whites;
    r["p2_blacks"] = st.tally[1].blacks;
    r["p2_white"] = st.tally[1].whites;
    r["p1_hasQueen"] = st.hasQueen(1);
    r["p2_hasQueen"] = st.hasQueen(2);
    r["shots"] = gm->shotsPlayed();
    if (ls.game_Mode == GAME_MODE::CHALLENGE) {
        r["lives"] = st.level.livesAtStart;
        r["livesLeft"] = st.level.lives;
        r["targets"] = st.level.targetsAtStart;
    }
    for (auto [key, player] :
         {std::pair{"p1Shots", TURN::PLAYER_1}, std::pair{"p2Shots", TURN::PLAYER_2}}) {
        // This st hides the MatchState of the same name outside the loop; inside, it is one
        // player's shot statistics.
        const auto& st = gm->shotStats(player);
        r[key] = {{"shots", st.shots}, {"potted", st.potted}, {"fouls", st.fouls}};
    }
    r["gameSeconds"] = engine::Runtime::instance().time().time;
    // The inner pair makes this an object with the single key "result", not an array.
    return {{"result", r}};
}

}  // namespace quorvel
