/*
 * Each call makes a channel, posts a single failure carrying why_ to it and hands back a handle
 * that only keeps the channel and detaches it when destroyed.
 */
#include "engine/platform/net/unreachable_net.h"

#include "engine/platform/net/net_channel.h"

namespace engine {

namespace {

class Call : public HttpCall {
  public:
    explicit Call(std::shared_ptr<HttpChannel> channel) : channel_(std::move(channel)) {}
    ~Call() override { channel_->detach(); }

  private:
    std::shared_ptr<HttpChannel> channel_;
};

class Socket : public WebSocket {
  public:
    explicit Socket(std::shared_ptr<SocketChannel> channel) : channel_(std::move(channel)) {}
    ~Socket() override { channel_->detach(); }
    // No socket made here opens, so there is nothing to write, close or cut. The error posted in
    // openWebSocket is its only event; close() and abort() add no second one.
    void send(std::vector<std::uint8_t>) override {}
    void close(int, const std::string&) override {}
    void abort() override {}

  private:
    std::shared_ptr<SocketChannel> channel_;
};

}  // namespace

std::unique_ptr<HttpCall> UnreachableNet::request(HttpRequest,
                                                  std::function<void(const HttpResponse&)> done) {
    auto channel = std::make_shared<HttpChannel>(queue_, std::move(done));
    HttpResponse none;
    none.error = why_;
    // Posted before the handle exists, which works because the answer waits in the queue instead
    // of calling done here.
    channel->postAnswer(std::move(none));
    return std::make_unique<Call>(std::move(channel));
}

std::unique_ptr<WebSocket> UnreachableNet::openWebSocket(const std::string&, WebSocketEvents events,
                                                         WebSocketOptions) {
    auto channel = std::make_shared<SocketChannel>(queue_, std::move(events));
    channel->postError(why_);
    return std::make_unique<Socket>(std::move(channel));
}

}  // namespace engine
