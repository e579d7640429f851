#pragma once
// A real online match as the client keeps it: one seat in one room of the game server, found by
// matchmaking or taken back with a stored reconnection token, the server's messages handed on to
// the match in order, and the player's shots and smileys sent. Main thread only (the transport's
// events reach us through the main-thread queue).
//
// The seat survives a lost connection: after a drop the session tries to take it back every
// second for as long as the server holds it (60 s); a client killed and started again finds the
// seat in the store ("ONLINE_SEAT") and resumes it. The store forgets the seat when the match
// ends or the server no longer holds it.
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
        Searching,     // matchmaking and joining
        Waiting,       // seated, waiting for the other player
        Playing,       // `start` received: the match is on
        Reconnecting,  // the connection dropped; taking the seat back
        Over,          // `end` received
        Failed,        // no seat (or lost for good): failure() says why
    };
    // Every server message, in order, with its type and payload; and each change of state.
    using MessageHandler =
        std::function<void(const std::string& type, const nlohmann::json& payload)>;
    using StateHandler = std::function<void(State)>;

    OnlineSession(Endpoint server, std::string serverUrl, engine::NetService& net);
    ~OnlineSession();

    void onMessage(MessageHandler h) { onMessage_ = std::move(h); }
    void onState(StateHandler h) { onState_ = std::move(h); }

    // Matchmaking into a room type ("mumbai" ...) with the join options {name, avatar, build}.
    void find(const std::string& roomType, const nlohmann::json& joinOptions);
    // Takes back the seat stored for this server; false (and nothing started) when there is none.
    bool resumeStored();
    // The stored seat for `serverUrl`, if any (a seat of another server is not ours to use).
    static bool hasStoredSeat(const std::string& serverUrl);
    static void forgetStoredSeat();

    // Once per frame: the retries of a dropped seat.
    void update(float dt);

    void shoot(int shotNo, double place, double heading, double thrust);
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
    // True when the seat was lost because the server stopped holding it.
    bool lostToInactivity() const { return lostToInactivity_; }
    int seat() const { return seat_; }
    const std::string& matchId() const { return matchId_; }
    int reconnects() const { return reconnects_; }

  private:
    void connect(bool reconnecting);
    void handle(const RoomEvent& e);
    void setState(State s);
    void storeSeat();

    Endpoint server_;
    std::string serverUrl_;
    engine::NetService& net_;
    std::unique_ptr<RoomConnection> conn_;
    MessageHandler onMessage_;
    StateHandler onState_;
    State state_ = State::Idle;
    std::string roomType_;
    nlohmann::json joinOptions_;
    std::string token_;  // roomId:token of the latest join
    std::string matchId_;
    std::string failure_;
    bool lostToInactivity_ = false;
    int seat_ = 0;
    int reconnects_ = 0;
    float awayFor_ = 0.0f;     // seconds since the drop
    float retryIn_ = 0.0f;     // seconds to the next try
    bool tryRunning_ = false;  // a reconnection attempt is under way
};

const char* toString(OnlineSession::State s);

}  // namespace quorvel::net
