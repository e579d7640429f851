// WebSockets on libwebsockets, one client context and one thread each. The thread runs the
// library's service loop; the main thread hands it messages and close requests through a shared
// outbox and wakes the loop. Everything the socket sees goes back through its SocketChannel.
#include <libwebsockets.h>

#include <charconv>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/net/desktop_net.h"
#include "engine/platform/net/net_channel.h"

namespace engine {

namespace {

// The parts run() gives the library: host comes without the brackets of a v6 address, and port is
// filled in from the scheme when the url names none.
struct SocketUrl {
    bool secure = false;
    std::string host;
    int port = 0;
    std::string path;  // with the query; "/" at least
};

std::optional<SocketUrl> parseSocketUrl(const std::string& url, std::string& why) {
    SocketUrl u;
    std::string_view rest = url;
    if (rest.starts_with("ws://")) {
        rest.remove_prefix(5);
    } else if (rest.starts_with("wss://")) {
        u.secure = true;
        rest.remove_prefix(6);
    } else {
        why = "not a ws:// or wss:// address: " + url;
        return std::nullopt;
    }
    const auto slash = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, slash);
    u.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
    if (u.path.front() == '?') u.path.insert(u.path.begin(), '/');
    u.port = u.secure ? 443 : 80;
    std::string_view host = authority;
    // Brackets need a branch of their own, because the search for the last colon would cut a v6
    // address apart. In "[::1]:9000" close is 4, so host is "::1" and authority shrinks to
    // ":9000".
    if (authority.starts_with("[")) {  // [v6 address]:port
        const auto close = authority.find(']');
        if (close == std::string_view::npos) {
            why = "an unclosed [ in " + url;
            return std::nullopt;
        }
        host = authority.substr(1, close - 1);
        authority.remove_prefix(close + 1);
        if (!authority.empty() && authority.front() != ':') {
            why = "junk after the address in " + url;
            return std::nullopt;
        }
    } else {
        const auto colon = authority.rfind(':');
        host = authority.substr(0, colon);
        authority = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
    }
    // Both branches leave authority either empty, which keeps the default port, or starting with
    // the colon.
    if (!authority.empty()) {
        const std::string_view p = authority.substr(1);
        int port = 0;
        const auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), port);
        // The number must fill the whole text: "80a" stops early and a bare colon has no digits,
        // so both are refused, as are 0 and 65536.
        if (ec != std::errc() || end != p.data() + p.size() || port < 1 || port > 65535) {
            why = "no port number in " + url;
            return std::nullopt;
        }
        u.port = port;
    }
    if (host.empty()) {
        why = "no host in " + url;
        return std::nullopt;
    }
    u.host = std::string(host);
    return u;
}

// What the main thread wants of the socket. close() and finish() set it only while it is None;
// abort() also overrides a Close.
enum class Ask { None, Close, Abort };

// What the main thread and the socket's thread share.
struct Shared {
    // Guards the fields below. The main thread fills outbox and sets ask, the close values and
    // stop; the socket's thread sets context and takes messages out.
    std::mutex mutex;
    std::deque<std::vector<std::uint8_t>> outbox;
    Ask ask = Ask::None;
    int closeCode = kCloseNormal;
    std::string closeReason;
    lws_context* context = nullptr;  // while the thread runs its loop
    bool stop = false;               // the handle is gone: end now

    // The caller holds mutex. lws_cancel_service is the library call meant for other threads, and
    // it makes a waiting lws_service return.
    void wake() {
        if (context) lws_cancel_service(context);
    }
};

// The thread's own state, reached from the library's callback through the context's user data.
struct Session {
    // Only the socket's thread touches a session, so it has no lock. Plain pointers are enough,
    // since the shared pointers given to run() outlive it.
    Shared* shared = nullptr;
    SocketChannel* channel = nullptr;
    std::size_t maxMessageBytes = 0;
    // The pieces of a message whose last piece has not come yet.
    std::vector<std::uint8_t> incoming;
    bool established = false;
    bool closed = false;
    std::string connectError;
    // How it ended: the peer's close frame, ours, or a message over the limit.
    std::optional<int> peerCode;
    std::string peerReason;
    std::optional<int> ownCode;
    std::string ownReason;
};

// Runs on the socket's thread, inside the library calls made by run(). Returning 0 keeps the
// connection; returning -1 makes the library close it, and CLIENT_CLOSED then ends the loop in
// run().
int callback(lws* wsi, lws_callback_reasons reason, void*, void* in, std::size_t len) {
    lws_context* ctx = lws_get_context(wsi);
    auto* s = ctx ? static_cast<Session*>(lws_context_user(ctx)) : nullptr;
    if (!s) return 0;
    Shared& sh = *s->shared;
    switch (reason) {
        case LWS_CALLBACK_CLIENT_ESTABLISHED:
            s->established = true;
            s->channel->postOpen();
            // Messages may have queued up during the connection attempt; this asks for the
            // callback that starts writing them.
            lws_callback_on_writable(wsi);
            break;
        case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
            s->connectError = in && len ? std::string(static_cast<const char*>(in), len)
                                        : std::string("the socket could not connect");
            s->closed = true;
            break;
        case LWS_CALLBACK_CLIENT_RECEIVE: {
            // Checked before the piece is stored, so incoming never passes the limit. A total
            // equal to it is accepted: with 1048576 allowed and 1048000 held, 576 more bytes fit
            // and 577 close the socket.
            if (s->incoming.size() + len > s->maxMessageBytes) {
                static const char kTooBig[] = "message too big";
                lws_close_reason(wsi, LWS_CLOSE_STATUS_MESSAGE_TOO_LARGE,
                                 reinterpret_cast<unsigned char*>(const_cast<char*>(kTooBig)),
                                 sizeof(kTooBig) - 1);
                s->ownCode = kCloseTooBig;
                s->ownReason = kTooBig;
                return -1;
            }
            const auto* bytes = static_cast<const std::uint8_t*>(in);
            s->incoming.insert(s->incoming.end(), bytes, bytes + len);
            // A message may span several frames, and a frame several pieces. Each piece of the
            // last frame counts as final, so the payload still to come must also be 0.
            if (!lws_is_final_fragment(wsi) || lws_remaining_packet_payload(wsi) > 0) break;
            s->channel->postMessage(std::move(s->incoming));
            s->incoming = {};
            break;
        }
        case LWS_CALLBACK_CLIENT_WRITEABLE: {
            std::vector<std::uint8_t> next;
            Ask ask = Ask::None;
            bool more = false;
            int code = kCloseNormal;
            std::string text;
            {
                // Everything needed is taken out under one short lock, so send() on the main
                // thread does not wait for a network write.
                std::lock_guard lock(sh.mutex);
                ask = sh.ask;
                code = sh.closeCode;
                text = sh.closeReason;
                if (!sh.outbox.empty()) {
                    next = std::move(sh.outbox.front());
                    sh.outbox.pop_front();
                    more = !sh.outbox.empty();
                }
            }
            // A message goes out before ask is acted on, which keeps the messages sent before a
            // close ahead of its close frame.
            if (!next.empty()) {
                // lws_write puts the frame header in the LWS_PRE bytes before the payload, so the
                // buffer must own that space.
                std::vector<unsigned char> buf(LWS_PRE + next.size());
                std::memcpy(buf.data() + LWS_PRE, next.data(), next.size());
                const int n = lws_write(wsi, buf.data() + LWS_PRE, next.size(), LWS_WRITE_BINARY);
                if (n < static_cast<int>(next.size())) return -1;
                // Each callback writes one message, so another is requested for the next message
                // or the waiting close.
                if (more || ask != Ask::None) lws_callback_on_writable(wsi);
                break;
            }
            if (ask == Ask::Abort) return -1;  // no close frame: a lost network sends none
            if (ask == Ask::Close) {
                // This only stores the code and reason; the close frame goes out once the callback
                // returns -1. The own fields keep the same values for run() to report.
                lws_close_reason(wsi, static_cast<lws_close_status>(code),
                                 reinterpret_cast<unsigned char*>(text.data()), text.size());
                s->ownCode = code;
                s->ownReason = text;
                return -1;
            }
            break;
        }
        case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE:
            if (len >= 2) {
                const auto* b = static_cast<const unsigned char*>(in);
                // The code is two bytes, high byte first: 0x03 0xE8 gives 3 * 256 + 232 = 1000.
                // The rest of the payload is the reason.
                s->peerCode = (b[0] << 8) | b[1];
                s->peerReason.assign(reinterpret_cast<const char*>(b + 2), len - 2);
            } else {
                s->peerCode = 1005;  // a close frame without a code
            }
            break;
        case LWS_CALLBACK_CLIENT_CLOSED:
            s->closed = true;
            break;
        default:
            break;
    }
    return 0;
}

// The per-session size is 0 because the state hangs on the context instead. Messages longer than
// the 65536-byte receive buffer arrive in pieces. The null entry ends the list.
const lws_protocols kProtocols[] = {
    {"quorvel", callback, 0, 64 * 1024, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

// The whole life of the socket's thread: create a context, serve it until the socket closes,
// destroy it, then post one ending. A context that cannot be created also posts its one error.
void run(const std::shared_ptr<Shared>& shared, const std::shared_ptr<SocketChannel>& channel,
         const SocketUrl& url, std::size_t maxMessageBytes) {
    static std::once_flag logOnce;
    // The log level belongs to the whole process, while run() may be active on several threads.
    std::call_once(logOnce, [] {
        lws_set_log_level(LLL_ERR,
                          [](int, const char* line) { log::warn("net: libwebsockets: ", line); });
    });
    Session session;
    session.shared = shared.get();
    session.channel = channel.get();
    session.maxMessageBytes = maxMessageBytes;

    lws_context_creation_info info{};
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = kProtocols;
    // -1 keeps the process's own group and user.
    info.gid = static_cast<gid_t>(-1);
    info.uid = static_cast<uid_t>(-1);
    info.user = &session;
    if (url.secure) info.options |= LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
    lws_context* ctx = lws_create_context(&info);
    if (!ctx) {
        channel->postError("libwebsockets could not start");
        return;
    }
    {
        // A wake() before this point does nothing, but its message or request stays in shared,
        // where the loop finds it after a service call.
        std::lock_guard lock(shared->mutex);
        shared->context = ctx;
    }
    lws_client_connect_info ci{};
    ci.context = ctx;
    ci.address = url.host.c_str();
    ci.port = url.port;
    ci.path = url.path.c_str();
    ci.host = url.host.c_str();
    ci.origin = url.host.c_str();
    ci.ssl_connection = url.secure ? LCCSCF_USE_SSL : 0;
    // The name ties the connection to callback. ci.protocol stays null, so the handshake asks for
    // no subprotocol.
    ci.local_protocol_name = kProtocols[0].name;
    lws* wsi = nullptr;
    ci.pwsi = &wsi;
    if (!lws_client_connect_via_info(&ci)) {
        // Skips the loop but not the teardown, and the error is posted at the end.
        session.closed = true;
        session.connectError = "the socket could not connect to " + url.host;
    }

    while (!session.closed) {
        lws_service(ctx, 100);
        bool wantWrite = false;
        {
            std::lock_guard lock(shared->mutex);
            wantWrite = !shared->outbox.empty() || shared->ask != Ask::None;
            // Closed or cut before it opened: the attempt simply stops.
            if ((shared->stop || shared->ask != Ask::None) && !session.established) break;
        }
        // The main thread only leaves work and wakes the loop; the writable callback must be
        // requested from this thread.
        if (wantWrite && wsi && session.established) lws_callback_on_writable(wsi);
    }
    {
        // Cleared before the destroy, under the mutex wake() relies on, so no wake reaches a
        // destroyed context.
        std::lock_guard lock(shared->mutex);
        shared->context = nullptr;
    }
    lws_context_destroy(ctx);

    Ask ask;
    {
        std::lock_guard lock(shared->mutex);
        ask = shared->ask;
    }
    if (!session.established) {
        if (ask == Ask::Close)
            channel->postError("the socket was closed before it opened");
        else if (ask == Ask::Abort)
            channel->postError("the socket was cut before it opened");
        else
            channel->postError(session.connectError.empty() ? "the socket closed before it opened"
                                                            : session.connectError);
        return;
    }
    // The peer's code wins when both sides closed. An abort() that follows our own close is
    // reported as a cut, not with our code.
    if (session.peerCode)
        channel->postClose(*session.peerCode, session.peerReason);
    else if (session.ownCode && ask != Ask::Abort)
        channel->postClose(*session.ownCode, session.ownReason);
    else
        channel->postClose(kCloseAbnormal, ask == Ask::Abort ? "cut" : "the connection was lost");
}

class LwsWorker : public NetWorker {
  public:
    LwsWorker(std::shared_ptr<SocketChannel> channel, const std::string& url,
              std::size_t maxMessageBytes)
        : channel_(std::move(channel)) {
        std::string why;
        const auto parsed = parseSocketUrl(url, why);
        if (!parsed) {
            // No thread starts here. The error still travels through the queue, and finish() finds
            // nothing to join.
            channel_->postError(why);
            return;
        }
        // The lambda copies what it needs and does not capture this, so the thread touches no
        // member of the worker.
        thread_ = std::thread([shared = shared_, channel = channel_, u = *parsed, maxMessageBytes] {
            run(shared, channel, u, maxMessageBytes);
        });
    }
    ~LwsWorker() override { finish(); }

    void finish() override {
        // Detached first, so nothing the thread posts while it stops can reach a handler.
        channel_->detach();
        {
            std::lock_guard lock(shared_->mutex);
            shared_->stop = true;
            if (shared_->ask == Ask::None) shared_->ask = Ask::Abort;
            shared_->wake();
        }
        // Joined outside the lock, because the thread takes the mutex on its way out. A second
        // call finds the thread no longer joinable.
        if (thread_.joinable()) thread_.join();
    }

    void send(std::vector<std::uint8_t> message) {
        std::lock_guard lock(shared_->mutex);
        // Once an end has been asked for, later messages are dropped.
        if (shared_->ask != Ask::None || shared_->stop) return;
        shared_->outbox.push_back(std::move(message));
        shared_->wake();
    }

    void close(int code, const std::string& reason) {
        std::lock_guard lock(shared_->mutex);
        if (shared_->ask != Ask::None || shared_->stop) return;
        shared_->ask = Ask::Close;
        shared_->closeCode = code;
        // A close frame carries at most 125 bytes and the code takes 2, which leaves 123.
        shared_->closeReason = reason.substr(0, 123);
        shared_->wake();
    }

    void abort() {
        std::lock_guard lock(shared_->mutex);
        if (shared_->stop) return;
        shared_->ask = Ask::Abort;
        // Cleared so that the writable callback finds no message and goes straight to the cut.
        shared_->outbox.clear();
        shared_->wake();
    }

  private:
    std::shared_ptr<SocketChannel> channel_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::thread thread_;
};

class LwsSocket : public WebSocket {
  public:
    explicit LwsSocket(std::shared_ptr<LwsWorker> worker) : worker_(std::move(worker)) {}
    // Stops the thread here, whoever else holds the worker at that moment.
    ~LwsSocket() override { worker_->finish(); }
    void send(std::vector<std::uint8_t> message) override { worker_->send(std::move(message)); }
    void close(int code, const std::string& reason) override { worker_->close(code, reason); }
    void abort() override { worker_->abort(); }

  private:
    std::shared_ptr<LwsWorker> worker_;
};

}  // namespace

std::unique_ptr<WebSocket> openLwsSocket(MainThreadQueue& queue, NetWorkers& workers,
                                         const std::string& url, WebSocketEvents events,
                                         WebSocketOptions options) {
    auto channel = std::make_shared<SocketChannel>(queue, std::move(events));
    // The thread may start inside this constructor, but its events wait in the main thread's
    // queue, so no handler runs before the caller has its handle.
    auto worker = std::make_shared<LwsWorker>(std::move(channel), url, options.maxMessageBytes);
    workers.add(worker);
    return std::make_unique<LwsSocket>(std::move(worker));
}

}  // namespace engine
