// The desktop's transport (libcurl and libwebsockets, with threads of their own) holds the same
// contract as the scripted one, against servers on loopback inside the test: every event on the
// main thread and only at a drain, in order, a close with its code, nothing once a handle is gone.
#include <gtest/gtest.h>
#include <libwebsockets.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/main_thread_queue.h"
#include "engine/platform/net/system_net.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A WebSocket server on a free loopback port. It echoes every message, and obeys a few:
// "close <code>" closes with that code, "cut" drops the connection without a close frame,
// "big <n>" answers with n bytes.
class EchoServer {
  public:
    // A failed start leaves port_ at 0 and no thread running, which the tests catch by asserting a
    // port above 0. The thread starts last, so context_ and port_ are settled before it runs.
    EchoServer() {
        lws_context_creation_info info{};
        info.port = 0;  // the kernel picks one
        info.iface = "127.0.0.1";
        info.protocols = kProtocols;
        // libwebsockets reads -1 as "keep the process's own group and user"; the zeroed struct
        // would otherwise hand it id 0.
        info.gid = static_cast<gid_t>(-1);
        info.uid = static_cast<uid_t>(-1);
        // The callback is a static function, so it finds its server again through this context
        // user pointer.
        info.user = this;
        lws_set_log_level(0, nullptr);
        context_ = lws_create_context(&info);
        if (!context_) return;
        port_ = lws_get_vhost_listen_port(lws_get_vhost_by_name(context_, "default"));
        // Once the thread runs, connections are served inside lws_service on it, which is why
        // connections_ needs no lock while received_ does.
        thread_ = std::thread([this] {
            while (!stop_.load()) lws_service(context_, 20);
        });
    }
    // The order matters: raise the flag, wake lws_service so that it is seen, join, and only then
    // destroy the context, which must not go while another thread is servicing it. Callbacks fired
    // by the destruction itself still find the members alive.
    ~EchoServer() {
        stop_.store(true);
        if (context_) lws_cancel_service(context_);
        if (thread_.joinable()) thread_.join();
        if (context_) lws_context_destroy(context_);
    }
    int port() const { return port_; }
    std::string url() const { return "ws://127.0.0.1:" + std::to_string(port_) + "/room?x=1"; }
    std::vector<std::string> received() {
        std::lock_guard lock(mutex_);
        return received_;
    }

  private:
    // Replies wait in out until the socket can take them; message gathers the pieces of the one
    // still arriving.
    struct Connection {
        std::vector<Bytes> out;
        std::string message;
    };

    // Runs for each libwebsockets event. Returning 0 keeps the connection, and a non-zero value
    // makes the library close it.
    static int callback(lws* wsi, lws_callback_reasons reason, void*, void* in, std::size_t len) {
        auto* server = static_cast<EchoServer*>(lws_context_user(lws_get_context(wsi)));
        if (!server) return 0;
        switch (reason) {
            case LWS_CALLBACK_CLOSED:
                server->connections_.erase(wsi);
                break;
            case LWS_CALLBACK_RECEIVE: {
                // The entry is made by the first message, so a client that has sent nothing has
                // none; the writable case therefore looks it up with find.
                Connection& c = server->connections_[wsi];
                c.message.append(static_cast<const char*>(in), len);
                // One message can come as several frames, and one frame in several pieces. Nothing
                // is acted on until the final frame has no payload left.
                if (!lws_is_final_fragment(wsi) || lws_remaining_packet_payload(wsi) > 0) break;
                const std::string m = std::move(c.message);
                // A moved-from string has an unspecified value, so it is emptied explicitly before
                // the next message is appended to it.
                c.message.clear();
                {
                    std::lock_guard lock(server->mutex_);
                    server->received_.push_back(m);
                }
                // A prefix test: rfind from position 0 can match only at the start. "close 4002"
                // leaves "4002" after the six characters, so the code is 4002.
                if (m.rfind("close ", 0) == 0) {
                    static char text[] = "server says bye";
                    lws_close_reason(wsi, static_cast<lws_close_status>(std::stoi(m.substr(6))),
                                     reinterpret_cast<unsigned char*>(text), std::strlen(text));
                    // The non-zero return is what triggers the close; the code and text set just
                    // above go out in the close frame.
                    return -1;
                }
                if (m == "cut") {
                    // As a lost network: the connection goes, no close frame is sent.
                    ::shutdown(lws_get_socket_fd(wsi), SHUT_RDWR);
                    // No reply is queued. The map entry goes later, when the library reports the
                    // connection closed.
                    break;
                }
                c.out.push_back(m.rfind("big ", 0) == 0 ? Bytes(std::stoul(m.substr(4)), 'b')
                                                        : Bytes(m.begin(), m.end()));
                // libwebsockets wants writes made from the writable callback, so a reply is queued
                // here and the callback asked for.
                lws_callback_on_writable(wsi);
                break;
            }
            case LWS_CALLBACK_SERVER_WRITEABLE: {
                auto it = server->connections_.find(wsi);
                if (it == server->connections_.end() || it->second.out.empty()) break;
                // One message per callback, from the front, so echoes leave in the order they
                // arrived. If more are waiting, another callback is requested below.
                Bytes next = std::move(it->second.out.front());
                it->second.out.erase(it->second.out.begin());
                // lws_write builds the frame header in the LWS_PRE bytes before the payload, so
                // that room has to belong to the buffer.
                std::vector<unsigned char> buf(LWS_PRE + next.size());
                std::memcpy(buf.data() + LWS_PRE, next.data(), next.size());
                lws_write(wsi, buf.data() + LWS_PRE, next.size(), LWS_WRITE_BINARY);
                if (!it->second.out.empty()) lws_callback_on_writable(wsi);
                break;
            }
            default:
                break;
        }
        return 0;
    }

    // The list ends with a null entry, as the library expects. The receive buffer is 1 << 20, or
    // 1048576 bytes; longer payloads arrive in pieces.
    static constexpr lws_protocols kProtocols[] = {
        {"echo", callback, 0, 1 << 20, 0, nullptr, 0},
        {nullptr, nullptr, 0, 0, 0, nullptr, 0},
    };

    lws_context* context_ = nullptr;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::map<lws*, Connection> connections_;  // the server's thread only
    std::mutex mutex_;
    std::vector<std::string> received_;
};

// One HTTP answer on a free loopback port, to one request, read whole.
class OneAnswerServer {
  public:
    // The port is known and listening before the constructor returns, so a client may connect
    // before the thread reaches accept. If bind or listen fails, port_ stays 0 and no thread
    // starts.
    explicit OneAnswerServer(std::string answer) : answer_(std::move(answer)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        // The address still has port 0, so the kernel chooses a free one; getsockname then reads
        // back which.
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(fd_, 1) != 0) return;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // The thread may still be blocked in accept if no client ever came. On Linux the shutdown
    // makes that call return, so the join can finish.
    ~OneAnswerServer() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        if (thread_.joinable()) thread_.join();
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::string request() {
        std::lock_guard lock(mutex_);
        return request_;
    }

  private:
    void serve() {
        const int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        std::string got;
        char buf[4096];
        // The full request length is unknown until the blank line after the headers has arrived;
        // npos stands for that.
        std::size_t want = std::string::npos;
        while (want == std::string::npos || got.size() < want) {
            const ssize_t r = ::read(c, buf, sizeof buf);
            if (r <= 0) break;
            got.append(buf, static_cast<std::size_t>(r));
            const auto end = got.find("\r\n\r\n");
            if (end != std::string::npos && want == std::string::npos) {
                const auto cl = got.find("Content-Length: ");
                // Headers, the 4 bytes of the blank line, then the body. With the blank line found
                // at 100 and "Content-Length: 16", want is 100 + 4 + 16 = 120. Without that header
                // the request ends with its headers.
                want = end + 4 + (cl == std::string::npos ? 0 : std::stoul(got.substr(cl + 16)));
            }
        }
        {
            // Stored before the answer is written, so a test that has received the answer can rely
            // on request() being filled in.
            std::lock_guard lock(mutex_);
            request_ = got;
        }
        std::size_t off = 0;
        // write may accept only part of the answer, so it goes on from the offset reached.
        while (off < answer_.size()) {
            const ssize_t w = ::write(c, answer_.data() + off, answer_.size() - off);
            if (w <= 0) break;
            off += static_cast<std::size_t>(w);
        }
        ::close(c);
    }

    std::string answer_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::string request_;
};

// Handlers turn each event into a line in events_, so comparing that one list checks content,
// order and count together.
class DesktopNet : public ::testing::Test {
  protected:
    // Drains like the frame loop until `done`, noting whether any handler ever ran elsewhere than
    // inside a drain on this thread.
    bool pumpUntil(const std::function<bool()>& done, double seconds = 10.0) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            // The flag is up only during the drain, so a handler called straight from send or
            // close on the main thread counts as out of place too.
            draining_ = true;
            queue_.drain();
            draining_ = false;
            // Checked after each drain. A condition that is always false turns the call into
            // draining for a fixed time, which is how the tests check that nothing more arrives.
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    void note(std::string event) {
        if (!draining_ || std::this_thread::get_id() != main_) outOfPlace_ = true;
        events_.push_back(std::move(event));
    }
    engine::WebSocketEvents handlers() {
        engine::WebSocketEvents e;
        e.onOpen = [this] { note("open"); };
        e.onMessage = [this](std::span<const std::uint8_t> m) {
            // Long messages are noted by size alone: 5000 bytes become "message of 5000".
            note(m.size() > 64 ? "message of " + std::to_string(m.size())
                               : "message " + std::string(m.begin(), m.end()));
        };
        e.onClose = [this](int code, const std::string& reason) {
            note("close " + std::to_string(code) + " " + reason);
        };
        e.onError = [this](const std::string&) { note("error"); };
        return e;
    }
    // Looks at the last event only. An echoed "close ..." is noted as "message close ...", so it
    // is not taken for the end.
    bool ended() const {
        return !events_.empty() &&
               (events_.back().rfind("close", 0) == 0 || events_.back() == "error");
    }
    static Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

    std::thread::id main_ = std::this_thread::get_id();
    bool draining_ = false;
    bool outOfPlace_ = false;
    std::vector<std::string> events_;
    engine::MainThreadQueue queue_;
    // Declared after queue_, which it is built on, so it is also destroyed before it.
    std::unique_ptr<engine::NetService> net_ = engine::makeSystemNet(queue_);
};

TEST_F(DesktopNet, MessagesComeBackInOrderOnTheMainThreadAndThePeersCloseCodeEndsTheSocket) {
    EchoServer server;
    ASSERT_GT(server.port(), 0);
    auto socket = net_->openWebSocket(server.url(), handlers(), {});
    // Sent before the connection is up: written once it is, in order.
    for (const char* m : {"one", "two", "three"}) socket->send(bytes(m));
    // Four events: the open and three echoes. Waiting for them keeps the close command from
    // overtaking an echo.
    ASSERT_TRUE(pumpUntil([&] { return events_.size() >= 4; }));
    socket->send(bytes("close 4002"));
    ASSERT_TRUE(pumpUntil([&] { return ended(); }));
    EXPECT_EQ(events_, (std::vector<std::string>{"open", "message one", "message two",
                                                 "message three", "close 4002 server says bye"}));
    EXPECT_FALSE(outOfPlace_) << "a handler ran outside a drain of the main-thread queue";
}

TEST_F(DesktopNet, EachEndOfAnOpenSocketIsOneCloseWithItsCode) {
    struct Case {
        const char* name;
        std::function<void(engine::WebSocket&)> end;
        std::string expected;
    };
    // Code 1006 is reserved by the WebSocket protocol for a connection lost without a close frame
    // and is never sent, so the client side has to supply it.
    const std::vector<Case> cases = {
        {"our close", [](engine::WebSocket& s) { s.close(4100, "leaving"); }, "close 4100 leaving"},
        {"our cut", [](engine::WebSocket& s) { s.abort(); }, "close 1006 cut"},
        {"the server's cut", [](engine::WebSocket& s) { s.send(bytes("cut")); },
         "close 1006 the connection was lost"},
        {"a message over the limit", [](engine::WebSocket& s) { s.send(bytes("big 5000")); },
         "close 1009 message too big"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EchoServer server;
        ASSERT_GT(server.port(), 0);
        // The cases share one fixture, so the previous case's events must go first.
        events_.clear();
        engine::WebSocketOptions options;
        // Set below the 5000 bytes of the last case, while the short "cut" command fits easily.
        options.maxMessageBytes = 4096;
        auto socket = net_->openWebSocket(server.url(), handlers(), options);
        ASSERT_TRUE(pumpUntil([&] { return !events_.empty(); }));
        c.end(*socket);
        ASSERT_TRUE(pumpUntil([&] { return ended(); }));
        pumpUntil([] { return false; }, 0.2);  // nothing else comes after the end
        EXPECT_EQ(events_, (std::vector<std::string>{"open", c.expected}));
    }
    EXPECT_FALSE(outOfPlace_);
}

TEST_F(DesktopNet, ASocketThatCannotConnectEndsWithOneError) {
    int port = 0;
    {
        // The inner scope destroys this server, which frees its port before the socket tries it.
        OneAnswerServer closedSoon("");  // a port that was free a moment ago
        port = closedSoon.port();
    }
    auto socket =
        net_->openWebSocket("ws://127.0.0.1:" + std::to_string(port) + "/", handlers(), {});
    ASSERT_TRUE(pumpUntil([&] { return ended(); }));
    EXPECT_EQ(events_, (std::vector<std::string>{"error"}));
    auto bad = net_->openWebSocket("http://not-a-socket/", handlers(), {});
    // The total of exactly two also shows that the first socket reported nothing further.
    ASSERT_TRUE(pumpUntil([&] { return events_.size() == 2; }));
    EXPECT_EQ(events_.back(), "error");
}

TEST_F(DesktopNet, ASocketGoneMidwayDeliversNothingMore) {
    EchoServer server;
    auto socket = net_->openWebSocket(server.url(), handlers(), {});
    ASSERT_TRUE(pumpUntil([&] { return !events_.empty(); }));
    socket->send(bytes("echo me"));
    // The echo waits in the queue, undelivered, when the handle goes.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Only watches the queue. Draining here would deliver the echo and leave nothing to test.
    while (queue_.pending() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(queue_.pending(), 1u);
    socket.reset();
    pumpUntil([] { return false; }, 0.3);
    EXPECT_EQ(events_, (std::vector<std::string>{"open"}));
    // The server did get the message, so the missing echo is down to the dropped handle and not to
    // a failed send.
    EXPECT_EQ(server.received(), (std::vector<std::string>{"echo me"}));
}

TEST_F(DesktopNet, ARequestPostsItsBodyAndGetsTheStatusAndAnswerOnTheMainThread) {
    OneAnswerServer server(
        "HTTP/1.1 201 Created\r\nContent-Type: application/json\r\n"
        "Content-Length: 11\r\nConnection: close\r\n\r\n{\"seat\":42}");
    std::vector<engine::HttpResponse> answers;
    engine::HttpRequest r;
    r.url = server.url("/matchmake/joinOrCreate/mumbai");
    r.body = R"({"name":"Alice"})";
    auto call = net_->request(r, [&](const engine::HttpResponse& a) {
        note("answer");
        answers.push_back(a);
    });
    ASSERT_TRUE(pumpUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers[0].status, 201);
    EXPECT_EQ(answers[0].body, "{\"seat\":42}");
    EXPECT_TRUE(answers[0].error.empty()) << answers[0].error;
    const std::string got = server.request();
    // The request sets no method, yet with a body it is expected to go out as a POST.
    EXPECT_EQ(got.rfind("POST /matchmake/joinOrCreate/mumbai HTTP/1.1\r\n", 0), 0u) << got;
    EXPECT_NE(got.find("Content-Type: application/json"), std::string::npos);
    EXPECT_EQ(got.substr(got.size() - r.body.size()), r.body);
    EXPECT_FALSE(outOfPlace_);
}

TEST_F(DesktopNet, AnAnswerOverTheLimitOrNoAnswerAtAllIsAnError) {
    OneAnswerServer server("HTTP/1.1 200 OK\r\nContent-Length: 3000\r\n\r\n" +
                           std::string(3000, 'x'));
    std::vector<engine::HttpResponse> answers;
    engine::HttpRequest r;
    r.url = server.url("/");
    r.maxResponseBytes = 1000;
    auto call = net_->request(r, [&](const engine::HttpResponse& a) { answers.push_back(a); });
    ASSERT_TRUE(pumpUntil([&] { return !answers.empty(); }));
    // The server did say 200, but an answer of 3000 bytes against a limit of 1000 is reported with
    // status 0 and an error text.
    EXPECT_EQ(answers[0].status, 0);
    EXPECT_NE(answers[0].error.find("over 1000 bytes"), std::string::npos) << answers[0].error;

    r.url = "http://127.0.0.1:1/";  // nothing listens there
    auto none = net_->request(r, [&](const engine::HttpResponse& a) { answers.push_back(a); });
    ASSERT_TRUE(pumpUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[1].status, 0);
    EXPECT_NE(answers[1].error.find("no answer from http://127.0.0.1:1/"), std::string::npos)
        << answers[1].error;
}

TEST_F(DesktopNet, TheServiceGoingFirstEndsWhatIsUnderWayAndLeavesItsHandlesQuiet) {
    EchoServer server;
    auto socket = net_->openWebSocket(server.url(), handlers(), {});
    ASSERT_TRUE(pumpUntil([&] { return !events_.empty(); }));
    // The socket handle outlives its service here. The calls that follow must do no harm, and the
    // ending is silent: no close event joins the "open".
    net_.reset();
    socket->send(bytes("after"));
    socket->close(1000, "");
    socket.reset();
    pumpUntil([] { return false; }, 0.2);
    EXPECT_EQ(events_, (std::vector<std::string>{"open"}));
}

}  // namespace
