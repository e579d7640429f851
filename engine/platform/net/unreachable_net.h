#pragma once
// A NetService that reaches nothing: every request is answered with an error and every socket
// fails, each at the next drain of the main-thread queue and with the same reason. It is the
// browser build's until that build has a transport of its own.
#include <string>

#include "engine/platform/main_thread_queue.h"
#include "engine/platform/net/net_service.h"

namespace engine {

class UnreachableNet : public NetService {
  public:
    UnreachableNet(MainThreadQueue& queue, std::string why) : queue_(queue), why_(std::move(why)) {}

    std::unique_ptr<HttpCall> request(HttpRequest request,
                                      std::function<void(const HttpResponse&)> done) override;
    std::unique_ptr<WebSocket> openWebSocket(const std::string& url, WebSocketEvents events,
                                             WebSocketOptions options) override;

  private:
    MainThreadQueue& queue_;
    std::string why_;
};

}  // namespace engine
