/*
 * Carries one room seat over a WebSocket, with the network work on a thread of its own. That
 * thread reserves a seat by HTTP, opens the socket and services it until it closes; its events are
 * posted to the main thread's queue. The main thread, in turn, puts frames and close requests into
 * Shared under a mutex and wakes the service loop, which asks for a writable callback to act on
 * them. Shared is held by shared_ptr, so events still queued after the owner is gone find it and
 * are ignored. An object makes one attempt, and a retry needs a new one.
 */
#include "game/online/net/room_connection.h"

// The browser build has no socket library: a seat it asks for fails at once (start()), and the
// socket's thread and callbacks are left out.
#ifndef __EMSCRIPTEN__
#include <libwebsockets.h>
#else
struct lws_context;
#endif

#include <cstring>

#include "engine/core/log.h"
#include "engine/platform/main_thread_queue.h"
#include "game/online/net/colyseus_wire.h"

namespace quorvel::net {

// How the socket is to end. Leave closes with a normal close frame, Drop without one; run() reads
// the request again at the end to tell a seat given up from a lost connection.
enum class CloseAsk { None, Leave, Drop };

// What the main thread and the socket thread have in common. The mutex guards the fields from
// outbox to token; handler and alive have no lock and rely on being touched by the main thread
// alone once the thread runs.
struct RoomConnection::Shared {
    std::mutex mutex;
    std::deque<std::vector<std::uint8_t>> outbox;
    CloseAsk closeAsk = CloseAsk::None;
    lws_context* context = nullptr;  // set while the socket thread runs
    bool stop = false;               // the owner is going away
    std::string roomId, sessionId, token;
    // Main thread only.
    Handler handler;
    bool alive = true;

    // Call with the mutex held: run() clears context under that mutex before destroying it, so a
    // held lock guarantees the pointer is still good. Before the context exists there is nothing
    // to wake, and the loop finds the queued work on its first pass.
    void wake() {
#ifndef __EMSCRIPTEN__
        if (context) lws_cancel_service(context);
#endif
    }
};

#ifndef __EMSCRIPTEN__
namespace {

// The socket thread's own state, reached from the libwebsockets callback.
struct Session {
    // A plain pointer is enough, because run() keeps its own shared_ptr for as long as this
    // Session exists.
    RoomConnection::Shared* shared = nullptr;
    std::function<void(RoomEvent)> emit;
    // Pieces of the message being received, until its last one arrives.
    std::vector<std::uint8_t> incoming;
    bool joined = false;      // JoinRoom seen on this socket
    bool everJoined = false;  // for this connection's life
    bool closed = false;
    bool established = false;
    // Stays 0 when no close code came from the server, which run() takes as a lost connection.
    int closeCode = 0;
    std::string closeText;
    std::string connectError;
    int errorCode = 0;  // the server's ERROR frame, if one came
    // Points at the owner's joined_, which outlives the thread because the destructor joins it.
    std::atomic<bool>* joinedFlag = nullptr;
};

}  // namespace

namespace {

// Called by libwebsockets on the socket thread, from inside run(). Returning -1 closes the
// connection; 0 keeps it. The Session comes from the context's user pointer, and calls without one
// are ignored.
int callback(lws* wsi, lws_callback_reasons reason, void* /*user*/, void* in, std::size_t len) {
    lws_context* ctx = lws_get_context(wsi);
    auto* s = ctx ? static_cast<Session*>(lws_context_user(ctx)) : nullptr;
    if (!s) return 0;
    auto* sh = s->shared;
    switch (reason) {
        case LWS_CALLBACK_CLIENT_ESTABLISHED:
            s->established = true;
            lws_callback_on_writable(wsi);
            break;
        case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
            // The text comes with a length, so it is copied by that length and not read up to a
            // terminating zero.
            s->connectError = in && len ? std::string(static_cast<const char*>(in), len)
                                        : std::string("the socket could not connect");
            s->closed = true;
            break;
        case LWS_CALLBACK_CLIENT_RECEIVE: {
            const auto* bytes = static_cast<const std::uint8_t*>(in);
            // Tested before appending, so incoming never grows past the limit: with 10 bytes of
            // room left, a piece of 10 is taken and one of 11 closes the socket.
            if (s->incoming.size() + len > kMaxFrameBytes) {
                engine::log::warn("online: a frame over ", kMaxFrameBytes,
                                  " bytes from the server, closing");
                return -1;
            }
            s->incoming.insert(s->incoming.end(), bytes, bytes + len);
            // A message can arrive as several WebSocket fragments, and a fragment in several
            // calls; decoding waits until both are complete.
            if (!lws_is_final_fragment(wsi) || lws_remaining_packet_payload(wsi) > 0) break;
            std::string why;
            const auto frame = decodeFrame(s->incoming, &why);
            // Cleared even when decoding failed, so the next message does not start with
            // leftovers. A bad frame is skipped and the socket stays open.
            s->incoming.clear();
            if (!frame) {
                engine::log::warn("online: unreadable frame from the server: ", why);
                break;
            }
            switch (frame->code) {
                case FrameCode::JoinRoom: {
                    {
                        std::lock_guard lock(sh->mutex);
                        // Stored before the Joined event is posted, since OnlineSession asks for
                        // the token as soon as it handles that event.
                        sh->token = frame->reconnectionToken;
                        // The acknowledgement goes before anything queued.
                        sh->outbox.push_front(encodeJoinAck());
                    }
                    s->joined = true;
                    s->everJoined = true;
                    s->joinedFlag->store(true);
                    lws_callback_on_writable(wsi);
                    RoomEvent e;
                    e.kind = RoomEvent::Kind::Joined;
                    s->emit(std::move(e));
                    break;
                }
                case FrameCode::RoomData: {
                    RoomEvent e;
                    e.kind = RoomEvent::Kind::Message;
                    e.type = frame->type;
                    e.payload = frame->payload;
                    s->emit(std::move(e));
                    break;
                }
                case FrameCode::Error: {
                    // The close follows; a seat refused before joining fails with this code.
                    s->errorCode = frame->errorCode;
                    engine::log::warn("online: the server says ", frame->errorCode, " ",
                                      frame->errorMessage);
                    // Once joined, an error is only logged here, and the close that comes later
                    // decides the event.
                    if (!s->joined) {
                        s->connectError = frame->errorMessage.empty()
                                              ? "the server refused the seat"
                                              : frame->errorMessage;
                    }
                    break;
                }
                // The server wants us out. Unsent frames are discarded and a leave frame is sent
                // instead. Setting closeAsk makes sendRaw() refuse new frames and makes run()
                // report Left, so no retry begins.
                case FrameCode::LeaveRoom: {
                    std::lock_guard lock(sh->mutex);
                    sh->closeAsk = CloseAsk::Leave;
                    sh->outbox.clear();
                    sh->outbox.push_back(encodeLeave());
                    lws_callback_on_writable(wsi);
                    break;
                }
                default:
                    break;  // no synchronised state in our rooms; pings need nothing
            }
            break;
        }
        // Sends at most one frame per callback, then asks for another if more wait. The frame is
        // taken out under the lock but written after it is released, so the main thread does not
        // wait on the network.
        case LWS_CALLBACK_CLIENT_WRITEABLE: {
            std::vector<std::uint8_t> next;
            CloseAsk ask = CloseAsk::None;
            bool more = false;
            {
                std::lock_guard lock(sh->mutex);
                ask = sh->closeAsk;
                // Only the acknowledgement may go before the server welcomed us.
                if (!sh->outbox.empty() && (s->joined || sh->outbox.front().size() == 1)) {
                    next = std::move(sh->outbox.front());
                    sh->outbox.pop_front();
                    more = !sh->outbox.empty();
                }
            }
            if (!next.empty()) {
                // libwebsockets writes the frame header in front of the payload, so LWS_PRE bytes
                // must be free before it.
                std::vector<unsigned char> buf(LWS_PRE + next.size());
                std::memcpy(buf.data() + LWS_PRE, next.data(), next.size());
                const int n = lws_write(wsi, buf.data() + LWS_PRE, next.size(), LWS_WRITE_BINARY);
                if (n < static_cast<int>(next.size())) return -1;
                if (more) lws_callback_on_writable(wsi);
                // Closing waits for a later callback. With a shot and a leave frame queued, the
                // first callback sends the shot and the second the leave; closeAsk then makes
                // run() ask for a third, which finds the outbox empty and closes.
                break;
            }
            if (ask == CloseAsk::Drop) return -1;  // no close frame: a lost network sends none
            if (ask == CloseAsk::Leave && !more) {
                const char reasonText[] = "leaving";
                // The length is 8 - 1 = 7, leaving out the terminating zero.
                lws_close_reason(wsi, LWS_CLOSE_STATUS_NORMAL,
                                 reinterpret_cast<unsigned char*>(const_cast<char*>(reasonText)),
                                 sizeof(reasonText) - 1);
                return -1;
            }
            break;
        }
        case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE:
            if (len >= 2) {
                const auto* b = static_cast<const unsigned char*>(in);
                // The code is two bytes, high byte first: 0x03 0xE8 gives 768 + 232 = 1000. The
                // rest is the reason text. A shorter payload has no code, and closeCode stays 0.
                s->closeCode = (b[0] << 8) | b[1];
                s->closeText.assign(reinterpret_cast<const char*>(b + 2), len - 2);
            }
            break;
        case LWS_CALLBACK_CLIENT_CLOSED:
            s->closed = true;
            break;
        case LWS_CALLBACK_EVENT_WAIT_CANCELLED:
            // Another thread queued something or asked to close: the service loop wakes, and asks
            // for a writable callback once it returns.
            break;
        default:
            break;
    }
    return 0;
}

// The receive buffer is 64 KiB, so longer messages come in pieces that the callback gathers. The
// empty entry ends the list.
const lws_protocols kProtocols[] = {
    {"quorvel-room", callback, 0, 64 * 1024, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

}  // namespace

#endif

// Connects nothing yet; the thread begins in start().
RoomConnection::RoomConnection(Endpoint server, engine::MainThreadQueue& queue, Handler handler)
    : server_(std::move(server)), queue_(queue), shared_(std::make_shared<Shared>()) {
    shared_->handler = std::move(handler);
}

// Must run on the main thread, as alive has no lock, and it blocks until the socket thread ends.
// stopping_ cuts matchmaking short, stop ends a connection not yet established, and Drop closes an
// open one. A leave already asked for is kept, so its frame can still go out. The lock is released
// before join(), because the thread needs it to finish.
RoomConnection::~RoomConnection() {
    shared_->alive = false;  // posted events still in the queue are dropped
    stopping_.store(true);
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stop = true;
        if (shared_->closeAsk == CloseAsk::None) shared_->closeAsk = CloseAsk::Drop;
        shared_->wake();
    }
    if (thread_.joinable()) thread_.join();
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

void RoomConnection::start(std::string method, std::string roomName, nlohmann::json options) {
#ifdef __EMSCRIPTEN__
    (void)method, (void)roomName, (void)options;
    auto shared = shared_;
    RoomEvent e;
    e.kind = RoomEvent::Kind::Failed;
    // Called just for the text of its error; the failure then goes through the queue as events do
    // in the other build.
    e.text = requestSeat(server_, "joinOrCreate", "", {}).error;
    engine::log::warn("online: ", e.text);
    finished_.store(true);
    queue_.post([shared, e = std::move(e)] {
        if (shared->alive && shared->handler) shared->handler(e);
    });
#else
    // A finished thread stays joinable until the destructor joins it, so a second start is ignored
    // even after the first has ended.
    if (thread_.joinable()) return;
    // The thread owns its copies of the arguments, and `this` stays valid because the destructor
    // waits for it.
    thread_ = std::thread([this, method = std::move(method), roomName = std::move(roomName),
                           options = std::move(options)]() mutable {
        run(std::move(method), std::move(roomName), std::move(options));
    });
#endif
}

void RoomConnection::send(const std::string& type, const nlohmann::json& payload) {
    sendRaw(encodeRoomData(type, payload));
}

// Frames sent before the join wait in the outbox. After a leave or drop has been asked for they
// are silently discarded.
void RoomConnection::sendRaw(std::vector<std::uint8_t> bytes) {
    std::lock_guard lock(shared_->mutex);
    if (shared_->closeAsk != CloseAsk::None) return;
    shared_->outbox.push_back(std::move(bytes));
    shared_->wake();
}

// The leave frame goes behind frames already queued, so a shot sent just before still precedes it.
// A second call, or one after a drop, does nothing.
void RoomConnection::leave() {
    std::lock_guard lock(shared_->mutex);
    if (shared_->closeAsk != CloseAsk::None) return;
    shared_->closeAsk = CloseAsk::Leave;
    shared_->outbox.push_back(encodeLeave());
    shared_->wake();
}

// Overrides a leave. Emptying the outbox lets the next writable callback close at once instead of
// sending what was queued.
void RoomConnection::drop() {
    std::lock_guard lock(shared_->mutex);
    shared_->closeAsk = CloseAsk::Drop;
    shared_->outbox.clear();
    shared_->wake();
}

// Gives "roomId:token", the form reconnect() takes apart, or an empty string until the server has
// confirmed the join.
std::string RoomConnection::reconnectionToken() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->token.empty() ? std::string() : shared_->roomId + ":" + shared_->token;
}

std::string RoomConnection::roomId() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->roomId;
}

std::string RoomConnection::sessionId() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->sessionId;
}

#ifndef __EMSCRIPTEN__
// The socket thread's whole life: matchmaking, connecting, servicing, cleaning up. It ends with
// one Failed, Dropped or Left event, except when the owner is found to be leaving right after
// matchmaking, where it returns without one.
void RoomConnection::run(std::string method, std::string roomName, nlohmann::json options) {
    auto shared = shared_;
    engine::MainThreadQueue* queue = &queue_;
    // alive is tested when the posted call runs on the main thread, not when it is posted, so an
    // event queued before the owner's destruction is still ignored.
    auto emit = [shared, queue](RoomEvent e) {
        queue->post([shared, e = std::move(e)] {
            if (shared->alive && shared->handler) shared->handler(e);
        });
    };
    auto failWith = [&](std::string text, int code = 0) {
        engine::log::warn("online: ", text);
        RoomEvent e;
        e.kind = RoomEvent::Kind::Failed;
        e.text = std::move(text);
        e.code = code;
        emit(std::move(e));
        finished_.store(true);
    };

    // Blocks for as long as the request takes, with a limit of 10000 ms; stopping_ lets the
    // destructor end it sooner.
    const MatchmakeResult mm = requestSeat(server_, method, roomName, options, 10000, &stopping_);
    if (!mm.seat) {
        failWith(mm.error, mm.serverCode);
        return;
    }
    {
        std::lock_guard lock(shared->mutex);
        shared->roomId = mm.seat->roomId;
        shared->sessionId = mm.seat->sessionId;
        // The owner may have gone during the request, so no socket is opened for the seat.
        if (shared->stop) {
            finished_.store(true);
            return;
        }
    }
    const std::string url = seatUrl(server_, *mm.seat);
    // host:port/path of the seat; the path starts after the authority.
    const auto afterScheme = url.find("://") + 3;
    const auto pathAt = url.find('/', afterScheme);
    const std::string path = url.substr(pathAt);
    std::string host = server_.host;
    int port = server_.port;
    if (!mm.seat->publicAddress.empty()) {
        // The room may live in another process, so its host and port replace the server's. An
        // address that cannot be parsed leaves the server's own in use. The scheme is added only
        // so that parseEndpoint() accepts it.
        if (auto pub = parseEndpoint("ws://" + mm.seat->publicAddress)) {
            host = pub->host;
            port = pub->port;
        }
    }

    // Lives on this stack while libwebsockets holds its address, so the context must be destroyed
    // before run() returns.
    Session session;
    session.shared = shared.get();
    session.emit = emit;
    session.joinedFlag = &joined_;

    lws_set_log_level(
        LLL_ERR, [](int, const char* line) { engine::log::warn("online: libwebsockets: ", line); });
    lws_context_creation_info info{};
    // A client only: no port is listened on.
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = kProtocols;
    info.gid = static_cast<gid_t>(-1);
    info.uid = static_cast<uid_t>(-1);
    info.user = &session;
    if (server_.secure) info.options |= LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
    lws_context* ctx = lws_create_context(&info);
    if (!ctx) {
        failWith("libwebsockets could not start");
        return;
    }
    {
        std::lock_guard lock(shared->mutex);
        shared->context = ctx;
    }
    lws_client_connect_info ci{};
    ci.context = ctx;
    ci.address = host.c_str();
    ci.port = port;
    ci.path = path.c_str();
    ci.host = host.c_str();
    ci.origin = host.c_str();
    ci.ssl_connection = server_.secure ? LCCSCF_USE_SSL : 0;
    ci.local_protocol_name = kProtocols[0].name;
    lws* wsi = nullptr;
    ci.pwsi = &wsi;
    // Without a socket no closing callback can be relied on, so the loop below is skipped by hand.
    if (!lws_client_connect_via_info(&ci)) session.closed = true;

    while (!session.closed) {
        lws_service(ctx, 100);
        bool wantWrite = false;
        {
            std::lock_guard lock(shared->mutex);
            wantWrite = !shared->outbox.empty() || shared->closeAsk != CloseAsk::None;
            // Before the handshake completes there is no writable callback to carry out the close,
            // so the loop is left directly. An established socket goes through the Drop or Leave
            // path instead.
            if (shared->stop && !session.established) break;
        }
        // Asked for here and not in sendRaw(), because libwebsockets wants this call made on its
        // service thread; other threads may only wake the loop.
        if (wantWrite && wsi && session.established) lws_callback_on_writable(wsi);
    }
    {
        std::lock_guard lock(shared->mutex);
        // Cleared under the lock before the destroy below, so wake() cannot reach a dead context.
        shared->context = nullptr;
    }
    lws_context_destroy(ctx);

    CloseAsk ask;
    {
        std::lock_guard lock(shared->mutex);
        ask = shared->closeAsk;
    }
    finished_.store(true);
    joined_.store(false);
    // The seat was never taken, so this is Failed whatever ended the socket. The server's error
    // code goes before the close code: an error of 524 reaches OnlineSession as 524, which it
    // knows as an expired seat. If neither came the code is 0, and a reconnecting session tries
    // again.
    if (!session.everJoined) {
        failWith(session.connectError.empty() ? "the room's socket closed before the seat was taken"
                                              : session.connectError,
                 session.errorCode ? session.errorCode : session.closeCode);
        return;
    }
    RoomEvent e;
    e.code = session.closeCode;
    e.text = session.closeText;
    // The server ends a seat for good with its own codes; anything else is a lost connection,
    // and so is our own drop. A seat we left is left.
    const bool lost = ask == CloseAsk::Drop || session.closeCode == 0 ||
                      session.closeCode == close_code::kAbnormal ||
                      session.closeCode == close_code::kGoingAway ||
                      session.closeCode == close_code::kMayTryReconnect;
    // OnlineSession retries after Dropped but forgets the seat after Left, so this choice decides
    // whether the match can continue. A socket that ends with code 0 is Dropped, unless we had
    // asked to leave, which gives Left with any code.
    e.kind = (ask != CloseAsk::Leave && lost) ? RoomEvent::Kind::Dropped : RoomEvent::Kind::Left;
    emit(std::move(e));
}
#endif

}  // namespace quorvel::net
