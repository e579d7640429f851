#pragma once
// One seat in a room of a Colyseus server, on the engine's network (engine::NetService):
// matchmaking by HTTP, then the room's WebSocket with its framing. Main thread only: the
// transport's answers and socket events arrive through the main-thread queue, and the handler
// runs from there, in arrival order. Sends may be made at any time; room messages wait until the
// seat is ours and are then written in order.
//
// A connection that drops after it joined reports Dropped and can take its seat again with
// reconnect(), within the time the server holds it. The token that does so (roomId:token) can be
// stored, so a new process can reconnect too.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "engine/platform/net/net_service.h"
#include "game/online/net/matchmaker.h"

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

    RoomConnection(Endpoint server, engine::NetService& net, Handler handler);
    // Cuts the socket as a drop does (the seat stays held); no event follows.
    ~RoomConnection();
    RoomConnection(const RoomConnection&) = delete;
    RoomConnection& operator=(const RoomConnection&) = delete;

    // Starts one of these; a connection is used once (make a new one to try again).
    void joinOrCreate(const std::string& roomName, const nlohmann::json& options);
    // token: roomId:reconnectionToken, as reconnectionToken() gives it.
    void reconnect(const std::string& token);
    // A private room of our own, whose code privateCode() gives once the seat's answer came; or
    // the seat in a friend's, by the code as typed.
    void createPrivate(const nlohmann::json& options);
    void joinPrivate(const std::string& code, const nlohmann::json& options);

    void send(const std::string& type, const nlohmann::json& payload);
    // The raw bytes of one WebSocket message (for tests of what a server refuses).
    void sendRaw(std::vector<std::uint8_t> bytes);
    // Leaves for good: the server frees the seat (Left follows; Failed before the seat was ours).
    void leave();
    // Cuts the socket as a lost network would (the server holds the seat; Dropped follows).
    void drop();

    // Known once Joined was handled.
    std::string reconnectionToken() const;
    const std::string& roomId() const { return roomId_; }
    const std::string& sessionId() const { return sessionId_; }
    const std::string& privateCode() const { return privateCode_; }
    int codeSeconds() const { return codeSeconds_; }
    bool joined() const { return joined_; }
    bool finished() const { return finished_; }

  private:
    enum class CloseAsk { None, Leave, Drop };

    void start(std::string method, std::string roomName, nlohmann::json options);
    void seatAnswered(const engine::HttpResponse& answer);
    void received(std::span<const std::uint8_t> bytes);
    void closed(int code, const std::string& reason);
    void failed(const std::string& why, int code);
    // Hands `e` to the handler, which may destroy this connection: nothing may follow it.
    void emit(RoomEvent e);

    Endpoint server_;
    engine::NetService& net_;
    Handler handler_;
    std::unique_ptr<engine::HttpCall> call_;
    std::unique_ptr<engine::WebSocket> socket_;
    std::string method_;
    nlohmann::json options_;
    std::deque<std::vector<std::uint8_t>> outbox_;  // room messages waiting for the seat
    CloseAsk ask_ = CloseAsk::None;
    bool started_ = false;
    bool joined_ = false;      // JoinRoom seen on this socket, and it has not ended
    bool everJoined_ = false;  // for this connection's life
    bool finished_ = false;
    int errorCode_ = 0;         // the server's ERROR frame, if one came
    std::string connectError_;  // why the seat was refused before it was ours
    std::string roomId_, sessionId_, token_;
    std::string privateCode_;
    int codeSeconds_ = 0;
};

}  // namespace quorvel::net
