#pragma once
// Inside the engine: the desktop's transport, libcurl for HTTP and libwebsockets for sockets,
// each request and each socket on a thread of its own that hands its events to the main thread
// through a SocketChannel or HttpChannel.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/main_thread_queue.h"
#include "engine/platform/net/net_service.h"

namespace engine {

// The thread behind one request or socket. finish() stops it and waits for it (main thread; it
// may be called more than once).
class NetWorker {
  public:
    virtual ~NetWorker() = default;
    virtual void finish() = 0;
};

// The workers of one service, so that the service can end those still running when it goes
// away, before the queue they post to does.
class NetWorkers {
  public:
    void add(const std::shared_ptr<NetWorker>& worker);
    void finishAll();

  private:
    std::vector<std::weak_ptr<NetWorker>> workers_;
};

std::unique_ptr<HttpCall> startCurlRequest(MainThreadQueue& queue, NetWorkers& workers,
                                           HttpRequest request,
                                           std::function<void(const HttpResponse&)> done);
std::unique_ptr<WebSocket> openLwsSocket(MainThreadQueue& queue, NetWorkers& workers,
                                         const std::string& url, WebSocketEvents events,
                                         WebSocketOptions options);

}  // namespace engine
