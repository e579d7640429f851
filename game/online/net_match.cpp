#include "game/online/net_match.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/platform.h"
#include "engine/tween/tween.h"
#include "game/board/coin_controller.h"
#include "game/common/board_geometry.h"
#include "game/match/game_manager.h"
#include "game/match/player_manager.h"
#include "game/online/multiplayer_ui_controller.h"
#include "game/online/online_hub.h"
#include "game/online/referee/referee_service.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/player/player_data.h"
#include "game/striker/shot_trial.h"
#include "game/striker/striker_controller.h"
#include "game/ui/cheers_manager.h"
#include "game/ui/game_info_banner.h"
#include "game/ui/toast_controller.h"

namespace quorvel {

// ------------------------------------------------------------------ the link

namespace netLink {
namespace {

// State behind the netLink functions. The server and url last from configure() to forgetServer();
// fresh() resets the session and match fields, while the pacing fields belong to tick().
struct Link {
    std::optional<net::Endpoint> server;
    std::string url;
    std::unique_ptr<net::OnlineSession> session;
    std::deque<std::pair<std::string, nlohmann::json>> inbox;
    nlohmann::json started;
    std::optional<Ending> ending;
    bool playing = false;
    nlohmann::json shots = nlohmann::json::array();  // every turn of the match, as judged
    bool paced = false;
    std::chrono::steady_clock::time_point paceStart{};
    double paceSeconds = 0.0;
};

// Built on first use and never replaced, so references from inbox(), shots() and started() stay
// valid, though fresh() changes what they hold.
Link& link() {
    static Link l;
    return l;
}

void fresh() {
    Link& l = link();
    l.session.reset();
    l.inbox.clear();
    l.started = nullptr;
    l.ending.reset();
    l.playing = false;
    l.shots = nlohmann::json::array();
    auto* platform = engine::Runtime::instance().platform;
    if (!l.server || !platform) return;
    l.session = std::make_unique<net::OnlineSession>(*l.server, l.url, platform->net());
    l.session->onMessage([](const std::string& type, const nlohmann::json& payload) {
        Link& k = link();
        if (type == "start" && payload.is_object()) k.started = payload;
        if (type == "end") k.playing = false;
        k.inbox.emplace_back(type, payload);
    });
}

}  // namespace

void configure(const net::Endpoint& server, const std::string& url) {
    link().server = server;
    link().url = url;
}

void forgetServer() {
    close();
    // Nothing of a match on that server is left for the next one to find.
    Link& l = link();
    l.server.reset();
    l.url.clear();
    l.started = nullptr;
    l.ending.reset();
    l.shots = nlohmann::json::array();
    l.paced = false;
}

bool configured() {
    return link().server.has_value();
}
const std::string& serverUrl() {
    return link().url;
}

nlohmann::json playerJoinOptions() {
    // The server counts characters, not bytes: a name is cut between characters, never inside
    // one, and short ones are filled out.
    std::string name = crossScene().playerData().playerName;
    std::size_t chars = 0, cut = name.size();
    for (std::size_t i = 0; i < name.size(); ++i) {
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;
        if (++chars > 16) {
            cut = i;
            break;
        }
    }
    name.resize(cut);
    for (chars = std::min<std::size_t>(chars, 16); chars < 4; ++chars) name += '_';
    const int avatar = std::atoi(crossScene().playerData().playerAvatar.c_str());
    return {{"name", name}, {"avatar", std::clamp(avatar, 0, 9)}, {"build", "quorvel"}};
}

// Does nothing more when fresh() could not make a session.
void find(int room, const nlohmann::json& joinOptions) {
    fresh();
    if (auto* s = session()) s->find(net::roomTypeName(room), joinOptions);
}

void createPrivate(const nlohmann::json& joinOptions) {
    fresh();
    if (auto* s = session()) s->createPrivate(joinOptions);
}

void joinPrivate(const std::string& code, const nlohmann::json& joinOptions) {
    fresh();
    if (auto* s = session()) s->joinPrivate(code, joinOptions);
}

bool resumeStored() {
    // Checked before fresh(), so a call that finds no stored seat leaves the present session and
    // its messages alone.
    if (!configured() || !net::OnlineSession::hasStoredSeat(link().url)) return false;
    fresh();
    return session() && session()->resumeStored();
}

net::OnlineSession* session() {
    return link().session.get();
}

void leave() {
    // The session is told to leave before close() destroys it; close() alone would keep the seat.
    if (auto* s = session()) s->leave();
    close();
}

// Leaves `started`, `ending` and `shots` in place, so they can still be read after the session is
// gone. fresh() is what clears them.
void close() {
    Link& l = link();
    l.session.reset();
    l.inbox.clear();
    l.playing = false;
}

// Updates the session, then holds the frame loop to the wall clock. It compares the sum of dt
// since paceStart with the real time passed and sleeps off the lead. Without a session the pacing
// restarts, so time spent offline is not counted.
void tick(float dt) {
    Link& l = link();
    auto* s = session();
    if (!s) {
        l.paced = false;
        return;
    }
    s->update(dt);
    // A real match runs on the server's clock: a frame loop that runs ahead of the wall clock (a
    // window-less run steps as fast as it can) waits for it, so a second here is a second there.
    using clock = std::chrono::steady_clock;
    const auto now = clock::now();
    // The first frame only sets the starting point; its own dt is not counted.
    if (!l.paced) {
        l.paced = true;
        l.paceStart = now;
        l.paceSeconds = 0.0;
        return;
    }
    l.paceSeconds += dt;
    const auto due = l.paceStart + std::chrono::duration_cast<clock::duration>(
                                       std::chrono::duration<double>(l.paceSeconds));
    // With 0.50 s of frames summed and 0.30 s really passed, this sleeps 0.20 s. A lag of up to
    // 250 ms is kept, and later frames make it up by not sleeping.
    if (due > now) {
        std::this_thread::sleep_until(due);
    } else if (now - due > std::chrono::milliseconds(250)) {
        // Behind (a slow frame): start counting again from here rather than rush to catch up.
        l.paceStart = now;
        l.paceSeconds = 0.0;
    }
}

void recordShot(const nlohmann::json& shot) {
    link().shots.push_back(shot);
}
const nlohmann::json& shots() {
    return link().shots;
}

std::deque<std::pair<std::string, nlohmann::json>>& inbox() {
    return link().inbox;
}
const nlohmann::json& started() {
    return link().started;
}

// Any integer in `start` is passed on as it is; setUp() turns down a seat other than 1 or 2.
int seat() {
    const auto& s = link().started;
    return s.is_object() && s.contains("seat") && s["seat"].is_number_integer()
               ? s["seat"].get<int>()
               : 0;
}

namespace {
// Seats count from 1 and the array from 0, so seat 2 reads entry 1. The pointer leads into
// link().started and is good only until the next `start` or fresh(). Null when the entry is
// missing or not an object.
const nlohmann::json* player(int seat) {
    const auto& s = link().started;
    if (!s.is_object() || !s.contains("players") || !s["players"].is_array()) return nullptr;
    const auto& ps = s["players"];
    if (seat < 1 || static_cast<std::size_t>(seat) > ps.size() || !ps[seat - 1].is_object())
        return nullptr;
    return &ps[static_cast<std::size_t>(seat - 1)];
}
}  // namespace

std::string playerName(int seat) {
    const auto* p = player(seat);
    if (p && p->contains("name") && (*p)["name"].is_string())
        return (*p)["name"].get<std::string>();
    // Used when `start` gives no readable name; every seat but 1 becomes Player 2.
    return seat == 1 ? "Player 1" : "Player 2";
}

int playerAvatar(int seat) {
    const auto* p = player(seat);
    if (p && p->contains("avatar") && (*p)["avatar"].is_number_integer())
        return (*p)["avatar"].get<int>();
    return 0;
}

const std::optional<Ending>& ending() {
    return link().ending;
}
// Also ends playing(). A later call replaces the earlier ending.
void setEnding(const Ending& e) {
    link().ending = e;
    link().playing = false;
}
bool playing() {
    return link().playing && session() != nullptr;
}
void startPlaying() {
    link().playing = true;
}

}  // namespace netLink

// ------------------------------------------------------------------ the board's side

NetMatch* netMatch() {
    // A component whose setUp() failed or has not run has seat 0 and counts as no match.
    auto* m = engine::Runtime::instance().findComponent<NetMatch>();
    return m && m->mySeat() != 0 ? m : nullptr;
}

namespace {

// A missing field or one of another type gives the fallback and does not throw, unlike json's
// value(), which throws on a wrong type.
int intField(const nlohmann::json& p, const char* key, int fallback) {
    auto it = p.find(key);
    return it != p.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

// Puts a puck in play at `xz`, still, whatever the local run of the shot did with it.
void putOnBoard(CoinController& c, glm::vec2 xz) {
    // Routines and tweens end first, so none of them can write over the scale, flags or position
    // set below.
    c.stopAllRoutines();
    engine::killTweens(c.object().ref());
    c.transform().setLocalScale(c.coinScale);
    if (auto* collider = c.object().getComponent<engine::Collider>()) collider->setTrigger(false);
    c.object().setActive(true);
    c.isCoinActive = true;
    c.isResettingCoin = false;
    c.isUndoing = false;
    // The board is flat: the second coordinate of `xz` is the world's z, and the height is the
    // same for every puck.
    c.transform().setPosition({xz.x, board::kPieceY, xz.y});
    if (auto* b = c.body()) {
        b->setVelocity(glm::vec3(0.0f));
        b->setAngularVelocityY(0.0f);
    }
}

}  // namespace

// Reads the seat and board from `start`, then hands each striker its role. On failure seat_ goes
// back to 0, which keeps update() idle and makes netMatch() return null.
bool NetMatch::setUp() {
    const nlohmann::json& start = netLink::started();
    seat_ = netLink::seat();
    if (!start.is_object() || (seat_ != 1 && seat_ != 2) || !gameManager) {
        seat_ = 0;
        return false;
    }
    netLink::startPlaying();
    takeBoard(start.contains("board") ? start["board"] : nlohmann::json());
    if (board_) {
        turnSeat_ = board_->turn;
        turnShotNo_ = board_->shotNo;
        // A match under way (we are back in it): the board as the server holds it. The opening
        // is the scene's own layout already.
        if (board_->shotNo > 0) layBoard(*board_);
    }
    // Exactly one striker is ours and reports its release to released(). The other is marked
    // remote and is fired from fireWaitingShot(). The callback holds `this`, which is why
    // onDestroy() clears it.
    for (int p : {1, 2}) {
        if (StrikerController* s = gameManager->striker(p)) {
            s->isControllerAI = p != seat_;
            s->isRemote = p != seat_;
            if (p == seat_) {
                s->onReleased = [this](const ShotPlan& plan) { released(plan); };
            } else {
                s->onReleased = nullptr;
            }
        }
    }
    // showClock() writes the time left from here on.
    if (gameManager->playerManager) gameManager->playerManager->clockIsRemote = true;
    // Messages that came while the board was loading are read with the first update.
    return true;
}

// Seat 1 opens when no board could be read.
int NetMatch::firstSeat() const {
    return board_ ? board_->turn : 1;
}

// A board that does not read leaves the previous one in force.
void NetMatch::takeBoard(const nlohmann::json& j) {
    std::string why;
    auto b = referee::boardFromJson(j, &why);
    if (!b) {
        engine::log::warn("online match: a board from the server that does not read: ", why);
        return;
    }
    board_ = std::move(b);
}

void NetMatch::layBoard(const referee::Board& b) {
    GameManager& gm = *gameManager;
    for (std::size_t i = 0; i < gm.coins().size() && i < b.pos.size(); ++i) {
        CoinController* c = gm.coins()[i];
        if (b.inPlay[i]) {
            putOnBoard(*c, b.pos[i]);
        } else if (c->isCoinActive || c->isResettingCoin || c->isUndoing) {
            // Still on the board here, but the referee saw it fall: it leaves.
            c->stopAllRoutines();
            c->isCoinActive = c->isResettingCoin = c->isUndoing = false;
            c->object().setActive(false);
        }
    }
    // The board takes the server's tallies, queen and turn as they are.
    gm.apply(event::TakeBoard{b});
    if (PlayerManager* pm = gm.playerManager) pm->UI_Update(true);
}

bool NetMatch::judge() {
    if (judged_.empty()) {
        // A turn closed to our shots ends on the server's clock; meanwhile the pieces stand where
        // the referee holds them, not where the refused shot left them.
        if (shotsCapped_ && !waitingForJudgement_ && board_) layBoard(*board_);
        waitingForJudgement_ = true;
        return false;
    }
    waitingForJudgement_ = false;
    Judgement j = std::move(judged_.front());
    judged_.pop_front();
    GameManager& gm = *gameManager;
    if (j.refusedShot) banner("Shot refused: shoot again");
    board_ = j.board;
    layBoard(j.board);
    if (j.outcome.is_object()) {
        if (auto it = j.outcome.find("toasts"); it != j.outcome.end() && it->is_array())
            for (const auto& t : *it)
                if (t.is_string() && gm.toastController)
                    gm.toastController->showToastWithText(t.get<std::string>(),
                                                          TOAST_TYPE::TURN_CHANGE);
        const std::string foul = j.outcome.value("foul", std::string("none"));
        if (CheersManager* cheers = crossScene().menus().cheers; foul != "none" && cheers)
            cheers->showCheer(gm.foulText(j.outcome.value("seat", 1)), CHEER_TYPE::FOUL);
    }
    ++judgedCount_;
    judgedOver_ = j.board.over.has_value();
    if (judgedOver_)
        netLink::setEnding({j.board.over->winner, referee::toString(j.board.over->reason)});
    return true;
}

// Several paths can lead here, so ended_ lets only the first one end the match. With no ending
// recorded the other seat wins: 3 - 1 = 2 and 3 - 2 = 1.
void NetMatch::endNow() {
    if (ended_ || !gameManager) return;
    ended_ = true;
    const auto& e = netLink::ending();
    gameManager->endRealMatch(turnOf(e ? e->winner : 3 - seat_));
}

void NetMatch::released(const ShotPlan& plan) {
    net::OnlineSession* s = netLink::session();
    if (!s) return;
    const referee::ShotNumbers n = referee::numbersFor(seat_, plan);
    // The turn this board is at: every earlier turn has been judged before ours was given.
    const int shotNo = board_ ? board_->shotNo : turnShotNo_;
    engine::log::info("online match: shot ", shotNo, " sent: place ", n.place, " heading ",
                      n.heading, " thrust ", n.thrust);
    s->shoot(shotNo, n.place, n.heading, n.thrust);
}

void NetMatch::chat(int smiley) {
    if (auto* s = netLink::session()) s->chat(smiley);
}

void NetMatch::banner(const std::string& text) {
    if (gameManager && gameManager->gameInfoBanner)
        gameManager->gameInfoBanner->showInfoBannerWithText(text);
}

void NetMatch::handle(const std::string& type, const nlohmann::json& p) {
    if (!p.is_object() || !gameManager) return;
    GameManager& gm = *gameManager;
    if (type == "turn") {
        turnSeat_ = intField(p, "seat", turnSeat_);
        turnShotNo_ = intField(p, "shotNo", turnShotNo_);
        if (shotsCapped_ && turnShotNo_ != cappedShotNo_) shotsCapped_ = false;
        const double left = p.value("secondsLeft", 30.0);
        if (left < PlayerManager::TIME_FOR_TURN - 0.5) {
            // A turn already under way (we are back after a drop): the server's time stands.
            turnEnds_ = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<long>(std::max(0.0, left) * 1000.0));
            clockKnown_ = true;
            clockArmed_ = true;
        } else {
            // A new turn: the server starts its clock once the last shot has had the time to
            // play out here, as the hand-over here does.
            clockArmed_ = false;
        }
    } else if (type == "shot") {
        netLink::recordShot(p);
        const int s = intField(p, "seat", 0);
        if (s == seat_ || (s != 1 && s != 2)) return;  // our own shot is already on its way
        remoteShots_.push_back(
            {s, referee::ShotNumbers{p.value("place", 0.0f), p.value("heading", 0.0f),
                                     p.value("thrust", 0.0f)}});
    } else if (type == "outcome" || type == "skipped") {
        std::string why;
        auto b = p.contains("board") ? referee::boardFromJson(p["board"], &why) : std::nullopt;
        if (!b) {
            engine::log::warn("online match: a '", type, "' without a board that reads: ", why);
            return;
        }
        Judgement j{*b, type == "outcome" && p.contains("outcome") ? p["outcome"] : nullptr,
                    intField(p, "seat", 0)};
        judged_.push_back(std::move(j));
        if (type == "skipped") {
            netLink::recordShot({{"skip", intField(p, "seat", 0)}});
            banner("Time's up! Turn Skipped");
        }
        if (waitingForJudgement_ && gm.turnPhase() == TurnPhase::Scoring)
            gm.changePlayerTurn(false);
    } else if (type == "chat") {
        const int s = intField(p, "seat", 0);
        const int smiley = intField(p, "smiley", -1);
        OnlineHub* hub = crossScene().onlineHub();
        if (s == seat_ || !hub || !hub->chat) return;
        if (s == 1)
            hub->chat->sendChatP1(smiley);
        else
            hub->chat->sendChatP2(smiley);
    } else if (type == "away") {
        const int s = intField(p, "seat", 0);
        if (s != seat_) banner(netLink::playerName(s) + " lost the connection, waiting");
    } else if (type == "back") {
        const int s = intField(p, "seat", 0);
        if (s != seat_) banner(netLink::playerName(s) + " is back");
    } else if (type == "start") {
        // The server's board again (after a drop, or asked for): when it is not the board this
        // one stands on, it is taken as the next judgement, whatever was on its way before it.
        std::string why;
        auto b = p.contains("board") ? referee::boardFromJson(p["board"], &why) : std::nullopt;
        const referee::Board* last = !judged_.empty() ? &judged_.back().board
                                     : board_         ? &*board_
                                                      : nullptr;
        if (b && (!last || referee::posBits(*b) != referee::posBits(*last) ||
                  b->shotNo != last->shotNo || b->turn != last->turn)) {
            judged_.clear();
            remoteShots_.clear();
            judged_.push_back({*b, nullptr, 0});
            if (waitingForJudgement_ && gm.turnPhase() == TurnPhase::Scoring)
                gm.changePlayerTurn(false);
        }
    } else if (type == "refused") {
        engine::log::warn("online match: the server refused ",
                          p.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        if (p.value("what", std::string()) == "shoot") {
            const std::string why = p.value("reason", std::string());
            if (why.rfind(net::OnlineSession::kShotCapReason, 0) == 0) {
                // No more shots this turn: the board waits for the server's clock to end it.
                if (!judged_.empty() && judged_.back().refusedShot) judged_.pop_back();
                shotsCapped_ = true;
                cappedShotNo_ = turnShotNo_;
                banner("Too many refused shots: the turn runs out");
            } else if (why.rfind("referee:", 0) == 0 && board_ && turnSeat_ == seat_) {
                // The referee would not take it: that shot never happened, and the turn (on the
                // clock it had) is ours again on the board as it was.
                judged_.push_back({*board_, nullptr, seat_, true});
                if (waitingForJudgement_ && gm.turnPhase() == TurnPhase::Scoring)
                    gm.changePlayerTurn(false);
            }
            if (auto* s = netLink::session()) s->resync();
        }
    } else if (type == "end") {
        if (p.contains("board")) takeBoard(p["board"]);
        const std::string reason = p.value("reason", std::string("score"));
        netLink::setEnding({intField(p, "winner", 0), reason});
        // A match played out ends with its last shot's judgement, once that shot has been shown
        // here; any other end is now.
        const bool lastShotShown = judged_.empty() && remoteShots_.empty() &&
                                   gm.turnPhase() != TurnPhase::Shooting &&
                                   gm.turnPhase() != TurnPhase::Scoring;
        if (reason != "score" || lastShotShown)
            endOnTheServersBoard();
        else if (sinceEnd_ < 0.0)
            sinceEnd_ = 0.0;
    }
}

void NetMatch::endOnTheServersBoard() {
    GameManager& gm = *gameManager;
    for (int s : {1, 2})
        if (StrikerController* st = gm.striker(s)) st->takeTurnAway();
    if (board_) layBoard(*board_);
    endNow();
}

// Fires at most one shot a call. The shot leaves the queue only after every check has passed, so
// one that comes too early is tried again next frame.
void NetMatch::fireWaitingShot() {
    if (remoteShots_.empty() || !gameManager || gameManager->turnPhase() != TurnPhase::Aiming)
        return;
    const RemoteShot shot = remoteShots_.front();
    StrikerController* s = gameManager->striker(shot.seat);
    if (!s || !s->hasTurn || !s->isStrikerRested || !s->object().activeSelf()) return;
    remoteShots_.pop_front();
    s->fireAt(referee::planFor(shot.seat, shot.numbers));
}

// Works from a fixed end time rather than summing frame times, so slow frames do not make the
// clock drift. A new turn is armed on the first frame that aims; until a first end time is known
// nothing is written.
void NetMatch::showClock() {
    if (!gameManager || !gameManager->playerManager) return;
    if (!clockArmed_ && gameManager->turnPhase() == TurnPhase::Aiming) {
        turnEnds_ =
            std::chrono::steady_clock::now() +
            std::chrono::milliseconds(static_cast<long>(PlayerManager::TIME_FOR_TURN * 1000));
        clockArmed_ = true;
        clockKnown_ = true;
    }
    if (!clockKnown_) return;
    const float left =
        std::chrono::duration<float>(turnEnds_ - std::chrono::steady_clock::now()).count();
    // Past the end the clock stays at 0; this only shows the time and does not end the turn.
    gameManager->playerManager->timeLeft = std::clamp(left, 0.0f, PlayerManager::TIME_FOR_TURN);
}

void NetMatch::update() {
    if (seat_ == 0) return;
    auto& box = netLink::inbox();
    while (!box.empty()) {
        auto [type, payload] = std::move(box.front());
        box.pop_front();
        try {
            handle(type, payload);
        } catch (const nlohmann::json::exception& e) {
            engine::log::warn("online match: a '", type, "' that does not read: ", e.what());
        }
    }
    if (!ended_) {
        net::OnlineSession* s = netLink::session();
        if (s && s->state() == net::OnlineSession::State::Failed) {
            using Loss = net::OnlineSession::Loss;
            // The seat is gone: taken by our other device (the match goes on there), the server
            // stopping, or lost by inactivity when the server stopped holding it.
            if (s->loss() == Loss::MovedAway)
                netLink::setEnding({0, "moved"});
            else if (s->loss() == Loss::ServerStopped)
                netLink::setEnding({0, "aborted"});
            else
                netLink::setEnding({3 - seat_, s->lostToInactivity() ? "inactivity" : "forfeit"});
            endNow();
        }
    }
    // A turn the server's clock ended: nothing rolls, it is scored as soon as it is this board's
    // turn too (a shot before it may still be rolling here).
    if (!ended_ && gameManager && gameManager->turnPhase() == TurnPhase::Aiming &&
        !judged_.empty() && judged_.front().outcome.is_null())
        gameManager->changePlayerTurn(false);
    if (!ended_ && sinceEnd_ >= 0.0) {
        sinceEnd_ += engine::Runtime::instance().time().unscaledDeltaTime;
        // The last shot is shown here within a few seconds of its judgement; a board that never
        // gets there (a shot message lost, a striker that never comes to rest) must not hold
        // the player away from the result.
        if (sinceEnd_ > kLastShotWait) {
            engine::log::warn("online match: the last shot was not shown ", kLastShotWait,
                              " s after the match ended; ending on the server's board");
            endOnTheServersBoard();
        }
    }
    fireWaitingShot();
    showClock();
}

// The strikers' callbacks hold a pointer to this component, and a release after it is gone would
// call through it.
void NetMatch::onDestroy() {
    if (gameManager)
        for (int p : {1, 2})
            if (StrikerController* s = gameManager->striker(p)) s->onReleased = nullptr;
}

}  // namespace quorvel
