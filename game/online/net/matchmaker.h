#pragma once
// Asking a game server for a seat: the HTTP request of matchmaking (POST
// /matchmake/<method>/<room> with the join options as JSON), the requests of private rooms (POST
// /private/create, /private/join with a friend's code) and what their answers say. The request
// itself goes through the engine's NetService (RoomConnection sends it).
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/net/net_service.h"

namespace quorvel::net {

// Where the server listens, read from a URL such as ws://127.0.0.1:2567 (ws, wss, http or https).
struct Endpoint {
    bool secure = false;
    std::string host;
    int port = 0;
    std::string path;  // no trailing slash; empty for the root

    std::string httpBase() const;  // http[s]://host:port/path
    std::string wsBase() const;    // ws[s]://host:port/path
};
std::optional<Endpoint> parseEndpoint(const std::string& url, std::string* why = nullptr);

// What the server answers a matchmaking request with: the seat held for us.
struct SeatReservation {
    std::string name;
    std::string roomId;
    std::string sessionId;
    std::string processId;
    std::string publicAddress;      // host:port of the process holding the room, when it says
    std::string reconnectionToken;  // set when the seat is a reconnection
    // A private room we made: its code for the friend, and the seconds it stays good unanswered
    // (0 when the server did not say).
    std::string privateCode;
    int codeSeconds = 0;
};

struct MatchmakeResult {
    std::optional<SeatReservation> seat;
    int httpStatus = 0;
    int serverCode = 0;  // the server's error code, when it gave one
    std::string error;   // why there is no seat
};

// A seat's answer is a few hundred bytes; anything much longer is not one.
inline constexpr std::size_t kMaxSeatAnswerBytes = 64 * 1024;

// The server's codes for a seat request that may be asked again a moment later: too many seats
// held unused from this address, and a seat the server could not give now (its Redis away, or
// the reserved seat given to another player: "match full"). And those that say a seat to take
// back is gone for good: no such room, the hold (or the token) ran out.
inline constexpr int kTooManySeats = 429;
inline constexpr int kSeatUnhandled = 523;
inline constexpr int kNoSuchRoom = 522;
inline constexpr int kSeatExpired = 524;
// The join options refused (the name, the picture, the build): the text says which.
inline constexpr int kJoinRefused = 525;

// Friends' codes: 6 characters of this alphabet (no 0, O, 1 or I, which are misread).
inline constexpr std::string_view kCodeAlphabet = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
inline constexpr std::size_t kCodeLength = 6;
// A code as a friend may type it (any case, spaces or dashes between its characters) in the form
// the server gave it; nullopt when it is not one.
std::optional<std::string> readCode(std::string_view typed);

// method: "joinOrCreate", "join", "create", "joinById" or "reconnect"; or "private/create" and
// "private/join" (roomName unused), whose body is `options` as it stands.
engine::HttpRequest seatRequest(const Endpoint& server, const std::string& method,
                                const std::string& roomName, const nlohmann::json& options);
// The seat in the answer to seatRequest(server, method, room, options), or why there is none.
MatchmakeResult readSeatAnswer(const engine::HttpResponse& answer, const std::string& method,
                               const nlohmann::json& options);

// The socket address of a reserved seat: ws://host:port/path/<processId>/<roomId>?sessionId=...
std::string seatUrl(const Endpoint& server, const SeatReservation& seat);

}  // namespace quorvel::net
