/*
 * Hands requests and sockets to startCurlRequest and openLwsSocket, giving both the same queue and
 * the same worker list. The list refers to the workers without owning them, and destroying the
 * service finishes those still alive.
 */
#include "engine/platform/net/desktop_net.h"

#include <algorithm>

#include "engine/platform/net/system_net.h"

namespace engine {

void NetWorkers::add(const std::shared_ptr<NetWorker>& worker) {
    // Expired entries go out on each add, so the list does not grow with every request ever made.
    std::erase_if(workers_, [](const std::weak_ptr<NetWorker>& w) { return w.expired(); });
    workers_.push_back(worker);
}

void NetWorkers::finishAll() {
    // A worker already destroyed fails to lock and is skipped.
    for (auto& w : workers_)
        if (auto worker = w.lock()) worker->finish();
    workers_.clear();
}

namespace {

class DesktopNet : public NetService {
  public:
    explicit DesktopNet(MainThreadQueue& queue) : queue_(queue) {}
    ~DesktopNet() override { workers_.finishAll(); }

    std::unique_ptr<HttpCall> request(HttpRequest request,
                                      std::function<void(const HttpResponse&)> done) override {
        return startCurlRequest(queue_, workers_, std::move(request), std::move(done));
    }
    std::unique_ptr<WebSocket> openWebSocket(const std::string& url, WebSocketEvents events,
                                             WebSocketOptions options) override {
        return openLwsSocket(queue_, workers_, url, std::move(events), options);
    }

  private:
    MainThreadQueue& queue_;
    NetWorkers workers_;
};

}  // namespace

std::unique_ptr<NetService> makeSystemNet(MainThreadQueue& queue) {
    return std::make_unique<DesktopNet>(queue);
}

}  // namespace engine
