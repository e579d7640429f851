#pragma once
// A real online match as the client keeps it: one seat in one room of the game server, found by
// matchmaking, in a private room by a friend's code (or one of our own, with its code to pass on),
// or taken back with a stored reconnection token, the server's messages handed on to the match in
// order, and the player's shots and smileys sent. Main thread only (the transport's events reach
// us through the main-thread queue). Transport-neutral: everything goes through NetService.
//
// The seat survives a lost connection: after a drop (a lost network, or the server cutting a
// client that sent too much, 4100) the session tries to take it back every second for as long as
// the server holds it (60 s), and keeps trying while the server answers with a 5xx other than
// 522 and 524 (no word about the seat); a client killed and started again finds the seat in the
// store ("ONLINE_SEAT") and resumes it. The store forgets the seat when the match ends, when the
// server no longer holds it, and when another connection of this player took it (4101: never taken
// back from there). A seat request answered 429 or 523 is asked again a few times.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "game/online/net/matchmaker.h"
#include "game/online/net/room_connection.h"

namespace quorvel::net {

// The stored setting naming the server ("ws://host:port"); empty or absent: no real matches.
inline constexpr const char* kServerSettingKey = "ONLINE_SERVER";
// The stored seat of a match under way: {"server", "room", "token", "matchId", "seat"}.
inline constexpr const char* kSeatKey = "ONLINE_SEAT";
// How long the server holds a dropped seat.
inline constexpr float kSeatHoldSeconds = 60.0f;

// The room types of the server, by the Online screen's room number (1 to 4).
const char* roomTypeName(int room);

class OnlineSession {
  public:
    enum class State {
        Idle,          // nothing asked yet
        Searching,     // matchmaking and joining (asking again after a busy answer)
        Waiting,       // seated, waiting for the other player
        Playing,       // `start` received: the match is on
        Reconnecting,  // the connection dropped; taking the seat back
        Over,          // `end` received
        Failed,        // no seat (or lost for good): failure() says why, loss() how
    };
    // How a seat was lost for good, when it was not simply refused.
    enum class Loss {
        None,
        Inactivity,     // the server no longer holds it (away too long)
        MovedAway,      // another connection of this player took it (4101): the match goes on there
        ServerStopped,  // the server is shutting down (4001)
        CodeExpired,    // our private room's code ran out with nobody answering it
    };
    // Every server message, in order, with its type and payload; and each change of state.
    using MessageHandler =
        std::function<void(const std::string& type, const nlohmann::json& payload)>;
    using StateHandler = std::function<void(State)>;

    // A seat request answered "busy" (429, 523) is asked again this many times in all, a second
    // later the first time and a second more each time after.
    static constexpr int kSeatTries = 5;
    // The text of a seat taken over by another connection (close 4101).
    static constexpr const char* kMovedAwayText = "This match goes on on your other device";
    // The server's answer to the shots of a turn past its cap; the rest of the turn is refused.
    static constexpr const char* kShotCapReason = "too many refused shots this turn";

    OnlineSession(Endpoint server, std::string serverUrl, engine::NetService& net);
    ~OnlineSession();

    void onMessage(MessageHandler h) { onMessage_ = std::move(h); }
    void onState(StateHandler h) { onState_ = std::move(h); }

    // Matchmaking into a room type ("mumbai" ...) with the join options {name, avatar, build}.
    void find(const std::string& roomType, const nlohmann::json& joinOptions);
    // A private room of our own: seated, we wait with privateCode() for the friend to come.
    void createPrivate(const nlohmann::json& joinOptions);
    // The seat in a friend's private room, by the code as typed.
    void joinPrivate(const std::string& code, const nlohmann::json& joinOptions);
    // Takes back the seat stored for this server; false (and nothing started) when there is none.
    bool resumeStored();
    // The stored seat for `serverUrl`, if any (a seat of another server is not ours to use). A
    // stored record that is no seat (not an object, no reconnection token) is logged as a warning
    // and forgotten here, whichever server it was for.
    static bool hasStoredSeat(const std::string& serverUrl);
    static void forgetStoredSeat();

    // Once per frame: the retries of a busy seat request and of a dropped seat.
    void update(float dt);

    // Sends the shot; false (nothing sent) while the server has closed this turn to our shots.
    bool shoot(int shotNo, double place, double heading, double thrust);
    void chat(int smiley);
    void resync();
    // Leaves for good (a match in progress is forfeited).
    void leave();
    // Cuts the connection as a lost network would; the session then takes its seat back.
    void dropConnection();
    // The raw socket, for tests that send what no player's client would.
    RoomConnection* connection() { return conn_.get(); }

    State state() const { return state_; }
    const std::string& failure() const { return failure_; }
    // The server's code (or HTTP status) of the refusal that ended the search; 0 when no server
    // answered.
    int failureCode() const { return failureCode_; }
    Loss loss() const { return loss_; }
    // True when the seat was lost because the server stopped holding it.
    bool lostToInactivity() const { return loss_ == Loss::Inactivity; }
    int seat() const { return seat_; }
    const std::string& matchId() const { return matchId_; }
    int reconnects() const { return reconnects_; }
    // Seat requests made for this search (the first and the ones asked again).
    int seatTries() const { return seatTries_; }
    // A private room (ours or a friend's).
    bool isPrivate() const { return kind_ != Kind::Room; }
    // Our private room's code and the seconds it stays good, once we are seated in it.
    const std::string& privateCode() const { return privateCode_; }
    int codeSeconds() const { return codeSeconds_; }
    // The server refuses the rest of this turn's shots (after too many refused ones).
    bool shotsClosed() const { return shotsClosed_; }

  private:
    enum class Kind { Room, MakeCode, FriendsCode };

    void start(Kind kind, const nlohmann::json& joinOptions);
    void connect(bool reconnecting);
    void handle(const RoomEvent& e);
    void read(const std::string& type, const nlohmann::json& payload);
    void fail(std::string why, int code, Loss loss = Loss::None);
    void setState(State s);
    void storeSeat();

    Endpoint server_;
    std::string serverUrl_;
    engine::NetService& net_;
    std::unique_ptr<RoomConnection> conn_;
    MessageHandler onMessage_;
    StateHandler onState_;
    State state_ = State::Idle;
    Kind kind_ = Kind::Room;
    std::string roomType_;
    nlohmann::json joinOptions_;
    std::string typedCode_;    // the friend's code we join with
    std::string privateCode_;  // our own room's
    int codeSeconds_ = 0;
    bool codeExpired_ = false;  // the server said our code ran out
    std::string token_;         // roomId:token of the latest join
    std::string matchId_;
    std::string failure_;
    int failureCode_ = 0;
    Loss loss_ = Loss::None;
    int seat_ = 0;
    int reconnects_ = 0;
    int seatTries_ = 0;
    bool askAgain_ = false;    // a busy seat request waits for retryIn_
    float awayFor_ = 0.0f;     // seconds since the drop
    float retryIn_ = 0.0f;     // seconds to the next try
    bool tryRunning_ = false;  // a reconnection attempt is under way
    int turnShotNo_ = -1;      // the turn the server gave last
    bool shotsClosed_ = false;
    int closedShotNo_ = -1;  // the turn closed to our shots
};

const char* toString(OnlineSession::State s);

}  // namespace quorvel::net
