#pragma once
// Inside the engine: how every NetService implementation hands its answers and socket events to
// the main thread, holding them to the contract of net_service.h whatever the implementation
// does: a socket opens at most once and before its first message, ends exactly once, and nothing
// reaches a handler after the end or once its handle has been destroyed.
//
// The post* calls are safe from any thread; detach() is for the main thread (the handle's
// destructor). Handlers are dropped on the main thread, never on a worker.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/main_thread_queue.h"
#include "engine/platform/net/net_service.h"

namespace engine {

class SocketChannel : public std::enable_shared_from_this<SocketChannel> {
  public:
    SocketChannel(MainThreadQueue& queue, WebSocketEvents events)
        : queue_(queue), events_(std::move(events)) {}

    void postOpen();
    void postMessage(std::vector<std::uint8_t> message);
    void postClose(int code, std::string reason);
    void postError(std::string why);
    void detach();

  private:
    enum class State { Connecting, Open, Ended };
    void post(std::function<void(SocketChannel&)> deliver);
    void dropHandlers();

    MainThreadQueue& queue_;
    WebSocketEvents events_;
    State state_ = State::Connecting;
    bool detached_ = false;
    int delivering_ = 0;  // handlers running now (one may destroy the handle)
};

class HttpChannel : public std::enable_shared_from_this<HttpChannel> {
  public:
    HttpChannel(MainThreadQueue& queue, std::function<void(const HttpResponse&)> done)
        : queue_(queue), done_(std::move(done)) {}

    void postAnswer(HttpResponse response);
    void detach();

  private:
    MainThreadQueue& queue_;
    std::function<void(const HttpResponse&)> done_;
    bool answered_ = false;
    bool detached_ = false;
    bool delivering_ = false;
};

}  // namespace engine
