#pragma once
// One seat in a room of a Colyseus server: matchmaking (libcurl), then the room's WebSocket
// (libwebsockets) on a thread of its own. What arrives is handed to the frame loop through a
// MainThreadQueue, so the handler runs on the main thread, in arrival order, at the next drain.
// Sends may be made from the main thread at any time; they are written in order once joined.
//
// A connection that drops after it joined reports Dropped and can take its seat again with
// reconnect(), within the time the server holds it. The token that does so (roomId:token) can be
// stored, so a new process can reconnect too.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "game/online/net/matchmaker.h"

namespace engine {
class MainThreadQueue;
}

namespace quorvel::net {

struct RoomEvent {
    enum class Kind {
        Joined,   // the seat is ours (again, after a reconnect): messages follow
        Message,  // a room message: type and payload
        Failed,   // matchmaking or the socket failed before joining: text says why
        Dropped,  // the socket was lost after joining: the seat may still be held
        Left,     // the room closed the seat for good (code says how)
    };
    Kind kind = Kind::Message;
    std::string type;
    nlohmann::json payload;
    int code = 0;
    std::string text;
};

class RoomConnection {
  public:
    using Handler = std::function<void(const RoomEvent&)>;

    RoomConnection(Endpoint server, engine::MainThreadQueue& queue, Handler handler);
    ~RoomConnection();  // closes the socket (the seat stays held, as a drop) and joins the thread
    RoomConnection(const RoomConnection&) = delete;
    RoomConnection& operator=(const RoomConnection&) = delete;

    // Starts one of these; a connection is used once (make a new one to try again).
    void joinOrCreate(const std::string& roomName, const nlohmann::json& options);
    // token: roomId:reconnectionToken, as reconnectionToken() gives it.
    void reconnect(const std::string& token);

    void send(const std::string& type, const nlohmann::json& payload);
    // The raw bytes of one WebSocket message (for tests of what a server refuses).
    void sendRaw(std::vector<std::uint8_t> bytes);
    // Leaves for good: the server frees the seat.
    void leave();
    // Cuts the socket as a lost network would (the server holds the seat).
    void drop();

    // Main thread: known once Joined was handled.
    std::string reconnectionToken() const;
    std::string roomId() const;
    std::string sessionId() const;
    bool joined() const { return joined_.load(); }
    bool finished() const { return finished_.load(); }

    struct Shared;  // what the socket thread and the owner share

  private:
    void start(std::string method, std::string roomName, nlohmann::json options);
    void run(std::string method, std::string roomName, nlohmann::json options);

    Endpoint server_;
    engine::MainThreadQueue& queue_;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
    std::atomic<bool> joined_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> stopping_{false};  // the owner is going away: stop matchmaking too
};

}  // namespace quorvel::net
