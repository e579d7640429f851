#pragma once
// The network of real online play: HTTP requests and WebSockets behind one interface, so that each
// platform brings its own (the desktop's on libcurl and libwebsockets; the browser's fetch and
// WebSocket; a phone's) and tests script one.
//
//   auto call = platform.net().request({.url = base + "/matchmake/joinOrCreate/mumbai",
//                                       .body = options.dump()},
//                                      [this](const engine::HttpResponse& r) { seat(r); });
//   socket_ = platform.net().openWebSocket(url, {.onOpen = ..., .onMessage = ...,
//                                                .onClose = ..., .onError = ...});
//
// Delivery: every answer and socket event reaches its handler on the main thread, through the
// platform's main-thread queue (so inside Platform::update, before the frame's input), in the
// order it happened, and never from inside the call that caused it (request, openWebSocket, send,
// close). Threads, if an implementation has any, are its own business.
//
// Lifetime: destroying an HttpCall or a WebSocket ends it at once, and none of its handlers runs
// after that, not even one already waiting in the queue. A handle may be destroyed from inside
// one of its own handlers. The service ends every call and socket still under way when it goes
// away; their handles then stay safe to use and to destroy, and do nothing.
//
// A socket's events, in order:
//   onOpen     once, when the connection is up; messages sent before it are written then, in order
//   onMessage  each whole message (binary or text, as bytes), in arrival order
//   and exactly one end:
//   onError    (why) when it never opened: no connection, refused, or closed before it opened
//   onClose    (code, reason) once it had opened: the peer's close code, or the one we closed
//              with, kCloseAbnormal when the connection was lost or cut without a close frame,
//              kCloseTooBig when a message was over the limit (the socket then closes with it)
//
// Implementations: the desktop's (system_net.h, libcurl and libwebsockets, a thread per request
// and per socket), UnreachableNet (every request and socket fails at once, saying why: the
// browser build until its own comes) and ScriptedNet (tests play the server's side).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Close codes of RFC 6455 that the transport itself gives.
inline constexpr int kCloseNormal = 1000;
inline constexpr int kCloseGoingAway = 1001;
inline constexpr int kCloseAbnormal = 1006;  // never sent: the connection ended without a close
inline constexpr int kCloseTooBig = 1009;

struct HttpRequest {
    std::string method = "POST";
    std::string url;  // http:// or https://
    std::vector<std::pair<std::string, std::string>> headers{{"Content-Type", "application/json"},
                                                             {"Accept", "application/json"}};
    std::string body;
    int timeoutMs = 10000;  // the whole request, connection included
    // A longer answer is not read: the response is an error.
    std::size_t maxResponseBytes = std::size_t(1) << 20;
};

struct HttpResponse {
    int status = 0;  // the HTTP status of the answer; 0 when none came
    std::string body;
    // Why no answer came (no connection, timed out, too long); empty when one came, whatever its
    // status.
    std::string error;
};

// A request under way; destroying it cancels it and its handler never runs.
class HttpCall {
  public:
    virtual ~HttpCall() = default;
};

struct WebSocketEvents {
    std::function<void()> onOpen;
    std::function<void(std::span<const std::uint8_t> message)> onMessage;
    std::function<void(int code, const std::string& reason)> onClose;
    std::function<void(const std::string& why)> onError;
};

struct WebSocketOptions {
    // A longer message from the peer closes the socket with kCloseTooBig.
    std::size_t maxMessageBytes = std::size_t(1) << 20;
};

class WebSocket {
  public:
    // Ends the socket as abort() does, with no event.
    virtual ~WebSocket() = default;

    // One binary message. Before onOpen it waits to be written; after the end it is dropped.
    virtual void send(std::vector<std::uint8_t> message) = 0;
    // The closing handshake: the messages sent before go first, then a close frame with `code`
    // (1000, or 3000 to 4999: what every platform may send) and `reason` (up to 123 bytes).
    // onClose follows with that code (or the peer's, when its close crossed ours). Before onOpen
    // the attempt stops instead and onError follows.
    virtual void close(int code, const std::string& reason) = 0;
    // Cuts the connection as a lost network would (no close frame, where the platform allows
    // it); messages not written yet are dropped. onClose follows with kCloseAbnormal, or onError
    // before onOpen.
    virtual void abort() = 0;
};

class NetService {
  public:
    virtual ~NetService() = default;

    // `done` runs once with the answer, or with an error when none came.
    [[nodiscard]] virtual std::unique_ptr<HttpCall> request(
        HttpRequest request, std::function<void(const HttpResponse&)> done) = 0;
    // url: ws:// or wss://, with its path and query.
    [[nodiscard]] virtual std::unique_ptr<WebSocket> openWebSocket(
        const std::string& url, WebSocketEvents events, WebSocketOptions options = {}) = 0;
};

}  // namespace engine
