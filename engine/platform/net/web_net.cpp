// The browser's transport: the page's own WebSocket and fetch (web/net_library.js), each socket
// and request known to the page by a number. The page's events come on the browser's main thread
// but at any moment between frames; they go through a SocketChannel or HttpChannel like every
// other implementation's, so the game sees them in Platform::update, in order.
//
// What a browser cannot do, and what stands in for it:
//   - a close code other than 1000 or 3000..4999 cannot be sent: a message over the limit closes
//     the socket with 1000 ("message too big") and is reported as kCloseTooBig;
//   - a connection cannot be cut without a close frame: abort() closes with 1000 ("cut"), which
//     the server takes as a drop (it holds the seat for anything but its own leave code), and is
//     reported as kCloseAbnormal at once;
//   - nothing is sent before the socket opens: what is sent meanwhile waits here.
#include <emscripten.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/net/net_channel.h"
#include "engine/platform/net/system_net.h"

extern "C" {
// web/net_library.js
void quorvel_net_ws_open(int id, const char* url);
void quorvel_net_ws_send(int id, const std::uint8_t* data, int length);
void quorvel_net_ws_close(int id, int code, const char* reason, int forget);
void quorvel_net_fetch(int id, const char* method, const char* url, const char* headers,
                       const std::uint8_t* body, int length, int timeoutMs, int maxBytes);
void quorvel_net_fetch_cancel(int id);
}

namespace engine {

namespace {

struct SocketState {
    int id = 0;
    std::shared_ptr<SocketChannel> channel;
    std::size_t maxMessageBytes = 0;
    std::deque<std::vector<std::uint8_t>> unsent;
    bool open = false;
    bool ended = false;    // reported (or its handle gone): the page's later events are ignored
    bool closing = false;  // our close is under way; its code is the one reported
    int ownCode = kCloseNormal;
    std::string ownReason;
};

struct CallState {
    int id = 0;
    std::shared_ptr<HttpChannel> channel;
};

// What the page's callbacks reach: the live service's sockets and requests by number. One
// service at a time lives in a page (the platform's).
struct Registry {
    int next = 1;
    std::map<int, std::shared_ptr<SocketState>> sockets;
    std::map<int, std::shared_ptr<CallState>> calls;
};
Registry* registry = nullptr;

// The socket's end, told to the page (which forgets it) unless the page already ended it.
void endSocket(SocketState& s, bool tellPage) {
    if (s.ended) return;
    s.ended = true;
    s.unsent.clear();
    if (tellPage) quorvel_net_ws_close(s.id, kCloseNormal, "", 1);
    if (registry) registry->sockets.erase(s.id);
}

class WebSocketHandle : public WebSocket {
  public:
    explicit WebSocketHandle(std::shared_ptr<SocketState> state) : state_(std::move(state)) {}
    ~WebSocketHandle() override {
        endSocket(*state_, true);
        state_->channel->detach();
    }

    void send(std::vector<std::uint8_t> message) override {
        SocketState& s = *state_;
        if (s.ended || s.closing) return;
        if (!s.open) {
            s.unsent.push_back(std::move(message));
            return;
        }
        quorvel_net_ws_send(s.id, message.data(), static_cast<int>(message.size()));
    }

    void close(int code, const std::string& reason) override {
        SocketState& s = *state_;
        if (s.ended || s.closing) return;
        if (!s.open) {
            endSocket(s, true);
            s.channel->postError("the socket was closed before it opened");
            return;
        }
        s.closing = true;
        s.ownCode = code;
        s.ownReason = reason.substr(0, 123);
        quorvel_net_ws_close(s.id, code, s.ownReason.c_str(), 0);
    }

    void abort() override {
        SocketState& s = *state_;
        if (s.ended) return;
        const bool wasOpen = s.open;
        if (s.open) quorvel_net_ws_close(s.id, kCloseNormal, "cut", 1);
        endSocket(s, !wasOpen);
        if (wasOpen)
            s.channel->postClose(kCloseAbnormal, "cut");
        else
            s.channel->postError("the socket was cut before it opened");
    }

  private:
    std::shared_ptr<SocketState> state_;
};

class WebHttpCall : public HttpCall {
  public:
    explicit WebHttpCall(std::shared_ptr<CallState> state) : state_(std::move(state)) {}
    ~WebHttpCall() override {
        if (registry && registry->calls.erase(state_->id)) quorvel_net_fetch_cancel(state_->id);
        state_->channel->detach();
    }

  private:
    std::shared_ptr<CallState> state_;
};

class WebNet : public NetService {
  public:
    explicit WebNet(MainThreadQueue& queue) : queue_(queue) { registry = &registry_; }
    ~WebNet() override {
        // Whatever is under way ends here; the handles stay, inert.
        for (auto& [id, s] : registry_.sockets) {
            s->ended = true;
            quorvel_net_ws_close(id, kCloseNormal, "", 1);
        }
        for (auto& [id, c] : registry_.calls) quorvel_net_fetch_cancel(id);
        registry_.sockets.clear();
        registry_.calls.clear();
        registry = nullptr;
    }

    std::unique_ptr<HttpCall> request(HttpRequest request,
                                      std::function<void(const HttpResponse&)> done) override {
        auto state = std::make_shared<CallState>();
        state->id = registry_.next++;
        state->channel = std::make_shared<HttpChannel>(queue_, std::move(done));
        registry_.calls[state->id] = state;
        nlohmann::json headers = nlohmann::json::array();
        for (const auto& [name, value] : request.headers) headers.push_back({name, value});
        const std::string headerText = headers.dump();
        quorvel_net_fetch(state->id, request.method.c_str(), request.url.c_str(),
                          headerText.c_str(),
                          reinterpret_cast<const std::uint8_t*>(request.body.data()),
                          static_cast<int>(request.body.size()), request.timeoutMs,
                          static_cast<int>(std::min<std::size_t>(request.maxResponseBytes,
                                                                 std::size_t(1) << 30)));
        return std::make_unique<WebHttpCall>(std::move(state));
    }

    std::unique_ptr<WebSocket> openWebSocket(const std::string& url, WebSocketEvents events,
                                             WebSocketOptions options) override {
        auto state = std::make_shared<SocketState>();
        state->id = registry_.next++;
        state->channel = std::make_shared<SocketChannel>(queue_, std::move(events));
        state->maxMessageBytes = options.maxMessageBytes;
        if (!url.starts_with("ws://") && !url.starts_with("wss://")) {
            state->ended = true;
            state->channel->postError("not a ws:// or wss:// address: " + url);
        } else {
            registry_.sockets[state->id] = state;
            quorvel_net_ws_open(state->id, url.c_str());
        }
        return std::make_unique<WebSocketHandle>(std::move(state));
    }

  private:
    MainThreadQueue& queue_;
    Registry registry_;
};

std::shared_ptr<SocketState> socketOf(int id) {
    if (!registry) return nullptr;
    auto it = registry->sockets.find(id);
    return it == registry->sockets.end() ? nullptr : it->second;
}

}  // namespace

std::unique_ptr<NetService> makeSystemNet(MainThreadQueue& queue) {
    return std::make_unique<WebNet>(queue);
}

}  // namespace engine

// The page's events (web/net_library.js calls these between frames).
extern "C" {

EMSCRIPTEN_KEEPALIVE void quorvel_net_ws_opened(int id) {
    auto s = engine::socketOf(id);
    if (!s || s->ended || s->open) return;
    s->open = true;
    // What was sent before the open goes first, in order.
    while (!s->unsent.empty() && !s->ended) {
        const auto message = std::move(s->unsent.front());
        s->unsent.pop_front();
        quorvel_net_ws_send(id, message.data(), static_cast<int>(message.size()));
    }
    s->channel->postOpen();
}

EMSCRIPTEN_KEEPALIVE void quorvel_net_ws_message(int id, const std::uint8_t* data, int length) {
    auto s = engine::socketOf(id);
    if (!s || s->ended || s->closing || length < 0) return;
    if (static_cast<std::size_t>(length) > s->maxMessageBytes) {
        engine::log::warn("net: a message of ", length, " bytes is over the socket's limit of ",
                          s->maxMessageBytes, "; closing it");
        quorvel_net_ws_close(id, engine::kCloseNormal, "message too big", 1);
        engine::endSocket(*s, false);
        s->channel->postClose(engine::kCloseTooBig, "message too big");
        return;
    }
    s->channel->postMessage(std::vector<std::uint8_t>(data, data + length));
}

// The page's socket ended with the close event's code and reason; `why` is the page's account of
// a socket that never opened.
EMSCRIPTEN_KEEPALIVE void quorvel_net_ws_closed(int id, int code, const char* reason,
                                                const char* why) {
    auto s = engine::socketOf(id);
    if (!s || s->ended) return;
    const bool wasOpen = s->open;
    const bool ours = s->closing;
    const int ownCode = s->ownCode;
    const std::string ownReason = s->ownReason;
    engine::endSocket(*s, false);
    if (!wasOpen) {
        s->channel->postError(why && *why ? why : "the socket could not connect");
    } else if (ours) {
        s->channel->postClose(ownCode, ownReason);
    } else {
        s->channel->postClose(code, reason ? reason : "");
    }
}

// A request's end: an answer (status, body) or, with `error` set, none.
EMSCRIPTEN_KEEPALIVE void quorvel_net_fetch_done(int id, int status, const std::uint8_t* body,
                                                 int length, const char* error) {
    if (!engine::registry) return;
    auto it = engine::registry->calls.find(id);
    if (it == engine::registry->calls.end()) return;
    auto call = it->second;
    engine::registry->calls.erase(it);
    engine::HttpResponse r;
    if (error && *error) {
        r.error = error;
    } else {
        r.status = status;
        if (length > 0) r.body.assign(reinterpret_cast<const char*>(body), length);
    }
    call->channel->postAnswer(std::move(r));
}

}  // extern "C"
