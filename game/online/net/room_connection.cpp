#include "game/online/net/room_connection.h"

#include "engine/core/log.h"
#include "game/online/net/colyseus_wire.h"

namespace quorvel::net {

namespace {

// The server ends a seat for good with its own codes; these say the connection was lost instead,
// and the seat is still held.
bool lostConnection(int code) {
    return code == engine::kCloseAbnormal || code == engine::kCloseGoingAway ||
           code == 1005 /* a close frame without a code */ ||
           code == engine::kCloseTooBig /* we cut a frame over our limit */ ||
           code == close_code::kMayTryReconnect ||
           code == close_code::kFlooded /* the server held the seat: we sent too much */;
}

}  // namespace

RoomConnection::RoomConnection(Endpoint server, engine::NetService& net, Handler handler)
    : server_(std::move(server)), net_(net), handler_(std::move(handler)) {}

RoomConnection::~RoomConnection() {
    // Both handles end at once and deliver nothing more; the server holds the seat as for a drop.
    socket_.reset();
    call_.reset();
}

void RoomConnection::joinOrCreate(const std::string& roomName, const nlohmann::json& options) {
    start("joinOrCreate", roomName, options);
}

// Undoes what reconnectionToken() joins: "room1:abc" has its first colon at 5, giving room "room1"
// and token "abc". Without a colon the whole text is used as the room and the token is empty.
void RoomConnection::reconnect(const std::string& token) {
    const auto colon = token.find(':');
    nlohmann::json options = {{"reconnectionToken", colon == std::string::npos
                                                        ? std::string()
                                                        : token.substr(colon + 1)}};
    start("reconnect", colon == std::string::npos ? token : token.substr(0, colon), options);
}

void RoomConnection::createPrivate(const nlohmann::json& options) {
    start("private/create", "", options);
}

void RoomConnection::joinPrivate(const std::string& code, const nlohmann::json& options) {
    nlohmann::json body = options;
    body["code"] = code;
    start("private/join", "", std::move(body));
}

void RoomConnection::start(std::string method, std::string roomName, nlohmann::json options) {
    if (started_) return;
    started_ = true;
    method_ = std::move(method);
    options_ = std::move(options);
    call_ = net_.request(seatRequest(server_, method_, roomName, options_),
                         [this](const engine::HttpResponse& r) { seatAnswered(r); });
}

void RoomConnection::seatAnswered(const engine::HttpResponse& answer) {
    if (ask_ == CloseAsk::Leave) {
        failed("the seat was given up before it was taken", 0);
        return;
    }
    if (ask_ == CloseAsk::Drop) {
        failed("the connection was cut before the seat was taken", 0);
        return;
    }
    const MatchmakeResult mm = readSeatAnswer(answer, method_, options_);
    if (!mm.seat) {
        failed(mm.error, mm.serverCode);
        return;
    }
    roomId_ = mm.seat->roomId;
    sessionId_ = mm.seat->sessionId;
    privateCode_ = mm.seat->privateCode;
    codeSeconds_ = mm.seat->codeSeconds;
    engine::WebSocketEvents events;
    events.onMessage = [this](std::span<const std::uint8_t> bytes) { received(bytes); };
    events.onClose = [this](int code, const std::string& reason) { closed(code, reason); };
    events.onError = [this](const std::string& why) { failed(why, 0); };
    engine::WebSocketOptions options;
    options.maxMessageBytes = kMaxFrameBytes;
    socket_ = net_.openWebSocket(seatUrl(server_, *mm.seat), std::move(events), options);
}

void RoomConnection::received(std::span<const std::uint8_t> bytes) {
    std::string why;
    const auto frame = decodeFrame(bytes, &why);
    if (!frame) {
        engine::log::warn("online: unreadable frame from the server: ", why);
        return;
    }
    switch (frame->code) {
        case FrameCode::JoinRoom: {
            token_ = frame->reconnectionToken;
            // The acknowledgement goes before anything the game queued meanwhile.
            socket_->send(encodeJoinAck());
            for (auto& m : outbox_) socket_->send(std::move(m));
            outbox_.clear();
            joined_ = true;
            everJoined_ = true;
            RoomEvent e;
            e.kind = RoomEvent::Kind::Joined;
            emit(std::move(e));
            return;
        }
        case FrameCode::RoomData: {
            RoomEvent e;
            e.kind = RoomEvent::Kind::Message;
            e.type = frame->type;
            e.payload = frame->payload;
            emit(std::move(e));
            return;
        }
        case FrameCode::Error:
            // The close follows; a seat refused before joining fails with this code.
            errorCode_ = frame->errorCode;
            engine::log::warn("online: the server says ", frame->errorCode, " ",
                              frame->errorMessage);
            if (!joined_)
                connectError_ = frame->errorMessage.empty() ? "the server refused the seat"
                                                            : frame->errorMessage;
            return;
        case FrameCode::LeaveRoom:
            // The room lets us go: we answer in kind and close.
            ask_ = CloseAsk::Leave;
            outbox_.clear();
            socket_->send(encodeLeave());
            socket_->close(engine::kCloseNormal, "leaving");
            return;
        default:
            return;  // no synchronised state in our rooms; pings need nothing
    }
}

void RoomConnection::closed(int code, const std::string& reason) {
    joined_ = false;
    if (!everJoined_) {
        failed(connectError_.empty() ? "the room's socket closed before the seat was taken"
                                     : connectError_,
               errorCode_ ? errorCode_ : code);
        return;
    }
    finished_ = true;
    RoomEvent e;
    e.code = code;
    e.text = reason;
    // A seat we left is left; our own drop and a lost connection leave it held.
    const bool lost = ask_ == CloseAsk::Drop || lostConnection(code);
    e.kind = (ask_ != CloseAsk::Leave && lost) ? RoomEvent::Kind::Dropped : RoomEvent::Kind::Left;
    emit(std::move(e));
}

void RoomConnection::failed(const std::string& why, int code) {
    joined_ = false;
    finished_ = true;
    const std::string text = connectError_.empty() ? why : connectError_;
    engine::log::warn("online: ", text);
    RoomEvent e;
    e.kind = RoomEvent::Kind::Failed;
    e.text = text;
    e.code = code ? code : errorCode_;
    emit(std::move(e));
}

void RoomConnection::emit(RoomEvent e) {
    if (handler_) handler_(e);
}

void RoomConnection::send(const std::string& type, const nlohmann::json& payload) {
    sendRaw(encodeRoomData(type, payload));
}

void RoomConnection::sendRaw(std::vector<std::uint8_t> bytes) {
    if (ask_ != CloseAsk::None || finished_) return;
    if (joined_ && socket_)
        socket_->send(std::move(bytes));
    else
        outbox_.push_back(std::move(bytes));
}

void RoomConnection::leave() {
    if (ask_ != CloseAsk::None || finished_) return;
    ask_ = CloseAsk::Leave;
    outbox_.clear();
    // Without a socket yet, the seat's answer ends the attempt when it comes.
    if (socket_) {
        socket_->send(encodeLeave());
        socket_->close(engine::kCloseNormal, "leaving");
    }
}

void RoomConnection::drop() {
    if (finished_) return;
    ask_ = CloseAsk::Drop;
    outbox_.clear();
    if (socket_) socket_->abort();
}

std::string RoomConnection::reconnectionToken() const {
    return token_.empty() ? std::string() : roomId_ + ":" + token_;
}

}  // namespace quorvel::net
