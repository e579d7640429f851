#include "engine/platform/net/net_channel.h"

#include <span>

namespace engine {

namespace {

// Counts a handler running, also when it throws (the queue catches and goes on).
struct Running {
    int& depth;
    explicit Running(int& d) : depth(d) { ++depth; }
    ~Running() { --depth; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
};

}  // namespace

void SocketChannel::post(std::function<void(SocketChannel&)> deliver) {
    queue_.post([self = shared_from_this(), deliver = std::move(deliver)] {
        if (self->detached_ || self->state_ == State::Ended) return;
        {
            Running running(self->delivering_);
            deliver(*self);
        }
        if (self->detached_ && self->delivering_ == 0) self->dropHandlers();
    });
}

void SocketChannel::postOpen() {
    post([](SocketChannel& c) {
        if (c.state_ != State::Connecting) return;
        c.state_ = State::Open;
        if (c.events_.onOpen) c.events_.onOpen();
    });
}

void SocketChannel::postMessage(std::vector<std::uint8_t> message) {
    post([message = std::move(message)](SocketChannel& c) {
        if (c.state_ == State::Connecting) {
            // A message means the connection is up, even if the implementation did not say.
            c.state_ = State::Open;
            if (c.events_.onOpen) c.events_.onOpen();
            if (c.detached_ || c.state_ == State::Ended) return;
        }
        if (c.events_.onMessage) c.events_.onMessage(std::span<const std::uint8_t>(message));
    });
}

void SocketChannel::postClose(int code, std::string reason) {
    post([code, reason = std::move(reason)](SocketChannel& c) {
        // A socket that never opened ends with an error, whatever the implementation reports.
        const bool wasOpen = c.state_ == State::Open;
        c.state_ = State::Ended;
        if (wasOpen) {
            if (c.events_.onClose) c.events_.onClose(code, reason);
        } else if (c.events_.onError) {
            c.events_.onError(reason.empty() ? "the socket closed before it opened" : reason);
        }
    });
}

void SocketChannel::postError(std::string why) {
    post([why = std::move(why)](SocketChannel& c) {
        const bool wasOpen = c.state_ == State::Open;
        c.state_ = State::Ended;
        if (!wasOpen) {
            if (c.events_.onError) c.events_.onError(why);
        } else if (c.events_.onClose) {
            c.events_.onClose(kCloseAbnormal, why);  // an open socket that broke was lost
        }
    });
}

void SocketChannel::detach() {
    detached_ = true;
    if (delivering_ == 0) dropHandlers();
}

void SocketChannel::dropHandlers() {
    // Moved out first: a handler's captures may own something whose destruction comes back here.
    WebSocketEvents gone = std::move(events_);
    events_ = {};
}

void HttpChannel::postAnswer(HttpResponse response) {
    queue_.post([self = shared_from_this(), response = std::move(response)] {
        if (self->detached_ || self->answered_) return;
        self->answered_ = true;
        self->delivering_ = true;
        // The handler is dropped once it returns (or throws), here on the main thread.
        struct Done {
            HttpChannel& c;
            ~Done() {
                c.delivering_ = false;
                auto gone = std::move(c.done_);
                c.done_ = nullptr;
            }
        } done{*self};
        if (self->done_) self->done_(response);
    });
}

void HttpChannel::detach() {
    detached_ = true;
    if (!delivering_) {
        auto gone = std::move(done_);
        done_ = nullptr;
    }
}

}  // namespace engine
