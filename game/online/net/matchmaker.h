#pragma once
// Asking a game server for a seat: the HTTP request of matchmaking (POST
// /matchmake/<method>/<room> with the join options as JSON) and what its answer says. The request
// itself goes through the engine's NetService (RoomConnection sends it).
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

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
};

struct MatchmakeResult {
    std::optional<SeatReservation> seat;
    int httpStatus = 0;
    int serverCode = 0;  // the server's error code, when it gave one
    std::string error;   // why there is no seat
};

// A seat's answer is a few hundred bytes; anything much longer is not one.
inline constexpr std::size_t kMaxSeatAnswerBytes = 64 * 1024;

// method: "joinOrCreate", "join", "create", "joinById" or "reconnect".
engine::HttpRequest seatRequest(const Endpoint& server, const std::string& method,
                                const std::string& roomName, const nlohmann::json& options);
// The seat in the answer to seatRequest(server, method, room, options), or why there is none.
MatchmakeResult readSeatAnswer(const engine::HttpResponse& answer, const std::string& method,
                               const nlohmann::json& options);

// The socket address of a reserved seat: ws://host:port/path/<processId>/<roomId>?sessionId=...
std::string seatUrl(const Endpoint& server, const SeatReservation& seat);

}  // namespace quorvel::net
