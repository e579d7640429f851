#pragma once
// A real online match on the board: the link to the game server that lasts across scenes
// (netLink), and the board's side of the match (NetMatch).
//
// netLink holds the one seat the player has on the server: the matchmaking screen starts it, the
// board plays it, and every message the server sends waits in its inbox until the screen that
// shows it takes it, so nothing is lost while a scene loads.
//
// NetMatch lives on the board of a real match. The player's own striker is played by touch as
// always; its shot goes to the server as place, heading and thrust when it is released. The other
// player's shots arrive from the server and are fired through their striker's own fire path. When
// every piece is still, the pucks take the places the server's referee gave them, exactly, and
// the shot is scored from the referee's outcome (what fell, the tallies, the queen, whose turn is
// next), not from what the local run of the shot showed. The turn clock shown is the server's;
// when it runs out the server skips the turn. The match ends when the server says so.
#include <chrono>
#include <deque>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/component.h"
#include "game/match/remote_match.h"
#include "game/online/net/online_session.h"
#include "game/online/referee/referee_board.h"

namespace quorvel {

class GameManager;
struct ShotPlan;

namespace netLink {

// The server the Online screen plays on; without one the rooms are simulated.
void configure(const net::Endpoint& server, const std::string& url);
// No server any more, and nothing of its matches kept (the session, its messages, its last
// `start` and ending).
void forgetServer();
bool configured();
const std::string& serverUrl();

// The join options of the player's own seat: the name as the server takes it (4 to 16
// characters, cut by characters), the picture, the build.
nlohmann::json playerJoinOptions();
// A fresh seat search (any earlier session goes) into `room` (1..4) with the join options.
void find(int room, const nlohmann::json& joinOptions);
// A fresh private room of our own (its code for a friend), or the seat in a friend's by its code.
void createPrivate(const nlohmann::json& joinOptions);
void joinPrivate(const std::string& code, const nlohmann::json& joinOptions);
// Takes back the seat a killed or closed run left in the store; false when there is none.
bool resumeStored();
// The session under way, if any.
net::OnlineSession* session();
// Leaves the seat for good (a match in progress is lost) and forgets the session.
void leave();
// Drops the session without leaving: the stored seat stays for a later run.
void close();
// Once a frame (the online hub's update): the session's retries.
void tick(float dt);

// The server's messages not taken yet, oldest first.
std::deque<std::pair<std::string, nlohmann::json>>& inbox();
// The latest `start` of this session (null before it came).
const nlohmann::json& started();
// Our seat (1 or 2), 0 before `start`.
int seat();
// A player's name and avatar from `start` (seat 1 or 2).
std::string playerName(int seat);
int playerAvatar(int seat);

// How the last real match ended, for the result screen: winner seat and reason.
struct Ending {
    int winner = 0;
    // The server's: "score", "inactivity", "forfeit", "abandoned", "aborted"; or ours, "moved"
    // (the seat taken by another connection of this player: the match goes on there).
    std::string reason;
};
const std::optional<Ending>& ending();
void setEnding(const Ending& e);
// The real match now on the board (its board's NetMatch has started it) and not ended.
bool playing();
// Every turn of the match so far as the server sent it: its `shot` messages, and {"skip": seat}
// for a turn the clock ended.
void recordShot(const nlohmann::json& shot);
const nlohmann::json& shots();
// The board's NetMatch took the match up.
void startPlaying();

}  // namespace netLink

class NetMatch : public engine::Component, public RemoteMatch {
  public:
    GameManager* gameManager = nullptr;

    // Called as the match starts: sets the board up from `start` (the seats, the names, the
    // board the server holds, who shoots first). False when there is no real match to play.
    bool setUp();
    // ---- the match's view of it (RemoteMatch) ----
    int firstSeat() const override;
    int mySeat() const override { return seat_; }
    std::string playerName(int seat) const override { return netLink::playerName(seat); }
    int playerAvatar(int seat) const override { return netLink::playerAvatar(seat); }
    // The shot at rest: the board takes the referee's places and tallies. False while the
    // referee's judgement has not arrived (the match is scored when it comes).
    bool judge() override;
    bool overAfterJudging() const override { return judgedOver_; }
    void endNow() override;
    void leave() override { netLink::leave(); }
    // The player released their striker: the shot goes to the server.
    void released(const ShotPlan& plan);
    // The player sent a smiley.
    void chat(int smiley);

    void update() override;
    void onDestroy() override;

    // For the driver and tests: the referee's board as last taken.
    const std::optional<referee::Board>& board() const { return board_; }
    int shotsJudged() const { return judgedCount_; }

  private:
    void handle(const std::string& type, const nlohmann::json& p);
    void takeBoard(const nlohmann::json& j);
    void layBoard(const referee::Board& b);
    void fireWaitingShot();
    void showClock();
    void banner(const std::string& text);
    // The match over on the server: the pieces where it holds them, the result.
    void endOnTheServersBoard();
    static constexpr double kLastShotWait = 12.0;

    int seat_ = 0;
    int turnSeat_ = 0;
    int turnShotNo_ = 0;
    std::chrono::steady_clock::time_point turnEnds_{};
    bool clockKnown_ = false;
    bool clockArmed_ = true;  // the shown clock runs for the turn the server announced
    std::optional<referee::Board> board_;
    // The referee's word on the shot (or skip) under way: its board and outcome.
    struct Judgement {
        referee::Board board;
        nlohmann::json outcome;  // null for a skipped turn
        int seat = 0;
        bool refusedShot = false;  // our shot the referee would not take: the board as it was
    };
    // In the order the server judged them: a shot's judgement may come while the one before it
    // still rolls here, and the other player may already have shot again.
    std::deque<Judgement> judged_;
    bool waitingForJudgement_ = false;
    bool judgedOver_ = false;
    // The server takes no more of our shots this turn: the board waits for the turn's end.
    bool shotsCapped_ = false;
    int cappedShotNo_ = -1;
    struct RemoteShot {
        int seat = 0;
        referee::ShotNumbers numbers;
    };
    std::deque<RemoteShot> remoteShots_;  // the other player's shots not fired here yet
    int judgedCount_ = 0;
    bool ended_ = false;
    // Seconds since the server said the match is over, while this board still shows its last
    // shot (negative before that): the server's word is final, so the wait is bounded.
    double sinceEnd_ = -1.0;
};

// The board's NetMatch, when a real match is on.
NetMatch* netMatch();

}  // namespace quorvel
