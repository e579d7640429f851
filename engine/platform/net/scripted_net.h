#pragma once
// A NetService for tests: nothing leaves the process, and the test plays the other side. It keeps
// every request and socket the code under test made, answers a request when the test says, and
// opens, feeds, closes or breaks a socket when the test says. Whatever the test does reaches the
// code's handlers as the desktop's would: at the next drain of the main-thread queue, in order.
//
//   engine::ScriptedNet& net = platform.scriptedNet();
//   session.find("mumbai", options);                   // the code asks for a seat
//   platform.update(0);                                // (nothing is answered by itself)
//   EXPECT_EQ(net.request(0).url, "http://h:2567/matchmake/joinOrCreate/mumbai");
//   net.answer(0, {200, R"({"roomId":"r", ...})", ""});
//   platform.update(0);                                // the seat's answer arrives: a socket opens
//   net.peerOpen(0);
//   net.peerSend(0, joinRoomFrame);
//   platform.update(0);
//   EXPECT_EQ(net.socket(0).sent.front(), ack);
//
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/main_thread_queue.h"
#include "engine/platform/net/net_service.h"

namespace engine {

class ScriptedNet : public NetService {
  public:
    struct Request {
        HttpRequest request;
        bool answered = false;
        bool cancelled = false;  // its handle was destroyed before an answer was delivered
    };
    struct Socket {
        std::string url;
        WebSocketOptions options;
        bool open = false;   // the test opened it (and its end has not come)
        bool ended = false;  // closed, cut or failed, from either side
        std::vector<std::vector<std::uint8_t>> sent;    // what the code wrote, once open, in order
        std::vector<std::vector<std::uint8_t>> unsent;  // sent before open, written at open
        std::optional<int> closeCode;  // the code's close(), or kCloseTooBig for a long message
        std::string closeReason;
        bool aborted = false;     // the code cut it
        bool handleGone = false;  // the code destroyed its handle
    };

    explicit ScriptedNet(MainThreadQueue& queue);
    ~ScriptedNet() override;

    std::unique_ptr<HttpCall> request(HttpRequest request,
                                      std::function<void(const HttpResponse&)> done) override;
    std::unique_ptr<WebSocket> openWebSocket(const std::string& url, WebSocketEvents events,
                                             WebSocketOptions options) override;

    // ---- what the code did ----
    std::size_t requestCount() const;
    const Request& request(std::size_t i) const;
    std::size_t socketCount() const;
    const Socket& socket(std::size_t i) const;

    // ---- the other side (delivered at the next drain) ----
    void answer(std::size_t request, HttpResponse response);
    void peerOpen(std::size_t socket);
    void peerSend(std::size_t socket, std::vector<std::uint8_t> message);
    // The peer's closing handshake: onClose(code, reason).
    void peerClose(std::size_t socket, int code, const std::string& reason);
    // The connection breaks: onError before it opened, onClose(kCloseAbnormal) after.
    void peerFail(std::size_t socket, const std::string& why);

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace engine
