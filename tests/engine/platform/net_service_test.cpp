// The contract of the network interface (net_service.h), held by the scripted implementation the
// game's tests use and by the browser build's unreachable one: events only at a drain of the
// main-thread queue and in order, one end per socket (an error before it opened, a close with
// its code after), nothing after a handle is gone, also when it goes from inside its own handler.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/main_thread_queue.h"
#include "engine/platform/net/scripted_net.h"
#include "engine/platform/net/unreachable_net.h"
#include "engine/platform/platform.h"
#include "engine/platform/test_platform.h"

namespace {

using engine::ScriptedNet;
using Bytes = std::vector<std::uint8_t>;

// What a socket's handlers saw, one line per event.
struct Seen {
    std::vector<std::string> events;

    // The handlers capture this object by address, so a Seen has to stay in place for as long as
    // one of them may still run. The tests declare it before the socket handle, or as a fixture
    // member, so the handle goes first.
    engine::WebSocketEvents handlers() {
        engine::WebSocketEvents e;
        e.onOpen = [this] { events.push_back("open"); };
        e.onMessage = [this](std::span<const std::uint8_t> m) {
            events.push_back("message " + std::string(m.begin(), m.end()));
        };
        e.onClose = [this](int code, const std::string& reason) {
            events.push_back("close " + std::to_string(code) + " " + reason);
        };
        e.onError = [this](const std::string& why) { events.push_back("error " + why); };
        return e;
    }
};

// Turns text into its raw bytes without a terminator, so bytes("one") is three bytes long.
Bytes bytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

class NetContract : public ::testing::Test {
  protected:
    // Declared before net_, which is built on it: members are constructed in this order and
    // destroyed in reverse, so the queue is there for the whole life of the net.
    engine::MainThreadQueue queue_;
    ScriptedNet net_{queue_};
    Seen seen_;
};

TEST_F(NetContract, ASocketOpensCarriesMessagesInOrderAndClosesWithThePeersCode) {
    auto socket = net_.openWebSocket("ws://server/room", seen_.handlers(), {});
    // The peer calls name a socket by index, and 0 is the first one opened on this net.
    net_.peerOpen(0);
    net_.peerSend(0, bytes("one"));
    net_.peerSend(0, bytes("two"));
    net_.peerClose(0, 4000, "consented");
    // Nothing runs inside the calls: only the queue's drain delivers, on this (the main) thread.
    EXPECT_TRUE(seen_.events.empty());
    // The drain returns how many events it ran: the open, two messages and the close make four.
    EXPECT_EQ(queue_.drain(), 4u);
    EXPECT_EQ(seen_.events, (std::vector<std::string>{"open", "message one", "message two",
                                                      "close 4000 consented"}));
    // After the end nothing more comes, whatever the other side does.
    net_.peerSend(0, bytes("late"));
    // A message and a failure after the close must both be dropped, so the count stays at four
    // after another drain.
    net_.peerFail(0, "gone");
    queue_.drain();
    EXPECT_EQ(seen_.events.size(), 4u);
}

TEST_F(NetContract, MessagesSentBeforeTheOpenAreWrittenAtItInOrder) {
    auto socket = net_.openWebSocket("ws://server/room", seen_.handlers(), {});
    socket->send(bytes("a"));
    socket->send(bytes("b"));
    EXPECT_TRUE(net_.socket(0).sent.empty());
    // There is no drain in this test. The held messages are written inside peerOpen itself, as
    // only the handlers' events wait for the queue. Then "c" is sent on an open socket and lands
    // behind "a" and "b".
    net_.peerOpen(0);
    socket->send(bytes("c"));
    EXPECT_EQ(net_.socket(0).sent, (std::vector<Bytes>{bytes("a"), bytes("b"), bytes("c")}));
}

TEST_F(NetContract, OurCloseIsReportedWithItsCodeAfterWhatWasSentBeforeIt) {
    auto socket = net_.openWebSocket("ws://server/room", seen_.handlers(), {});
    net_.peerOpen(0);
    // Delivers the open now, so that the check after the close can tell whether the close ran
    // inside the call or waited for the next drain.
    queue_.drain();
    socket->send(bytes("last words"));
    socket->close(1000, "leaving");
    // A send after our own close is dropped without an error: the sent list ends up holding "last
    // words" alone.
    socket->send(bytes("too late"));
    EXPECT_EQ(seen_.events, (std::vector<std::string>{"open"}));
    queue_.drain();
    EXPECT_EQ(seen_.events, (std::vector<std::string>{"open", "close 1000 leaving"}));
    EXPECT_EQ(net_.socket(0).sent, (std::vector<Bytes>{bytes("last words")}));
    EXPECT_EQ(net_.socket(0).closeCode, 1000);
}

// Every way a socket can end, before and after it opened: exactly one end, an error before the
// open and a close with its code after.
TEST_F(NetContract, EveryEndIsOneErrorBeforeTheOpenAndOneCloseWithItsCodeAfter) {
    struct Case {
        const char* name;
        bool openFirst;
        // Gets both sides, because some ends come from our handle and others from the scripted
        // peer; each case uses just one of the two.
        std::function<void(ScriptedNet&, engine::WebSocket&)> end;
        std::string expected;
    };
    // After the open an end without a close handshake still needs a code: a cut or lost connection
    // gives 1006 and an oversized message 1009. Before the open no code is reported, so the
    // refused upgrade's 1002 disappears and its reason alone becomes the error text.
    const std::vector<Case> cases = {
        {"our close", true, [](auto&, auto& s) { s.close(4100, "bye"); }, "close 4100 bye"},
        {"our cut", true, [](auto&, auto& s) { s.abort(); }, "close 1006 cut"},
        {"the peer's close", true, [](auto& n, auto&) { n.peerClose(0, 4010, "later"); },
         "close 4010 later"},
        {"a lost connection", true, [](auto& n, auto&) { n.peerFail(0, "reset"); },
         "close 1006 reset"},
        {"a message too long", true, [](auto& n, auto&) { n.peerSend(0, Bytes(65, 'x')); },
         "close 1009 message too big"},
        {"our close before the open", false, [](auto&, auto& s) { s.close(1000, "x"); },
         "error the socket was closed before it opened"},
        {"our cut before the open", false, [](auto&, auto& s) { s.abort(); },
         "error the socket was cut before it opened"},
        {"no connection", false, [](auto& n, auto&) { n.peerFail(0, "connection refused"); },
         "error connection refused"},
        {"a refused upgrade", false, [](auto& n, auto&) { n.peerClose(0, 1002, "HS: not 101"); },
         "error HS: not 101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own queue, net and record, so index 0 means this case's socket and no
        // event leaks in from the case before.
        engine::MainThreadQueue queue;
        ScriptedNet net(queue);
        Seen seen;
        engine::WebSocketOptions options;
        // The message in the "too long" case has 65 bytes, one over this limit.
        options.maxMessageBytes = 64;
        auto socket = net.openWebSocket("ws://server/room", seen.handlers(), options);
        // The open is not drained before the end follows. Whether an end is an error or a close
        // therefore depends on peerOpen having been called, not on onOpen having run.
        if (c.openFirst) net.peerOpen(0);
        c.end(net, *socket);
        // A second end of any kind is not reported.
        socket->abort();
        net.peerClose(0, 1000, "again");
        net.peerFail(0, "again");
        queue.drain();
        // "our cut" expects "open" and then "close 1006 cut", while "no connection" expects the
        // single line "error connection refused". The three extra ends above must add nothing to
        // either.
        std::vector<std::string> expected;
        if (c.openFirst) expected.push_back("open");
        expected.push_back(c.expected);
        EXPECT_EQ(seen.events, expected);
        EXPECT_TRUE(net.socket(0).ended);
    }
}

TEST_F(NetContract, NothingArrivesOnceTheHandleIsGoneEvenWhatWasAlreadyQueued) {
    auto socket = net_.openWebSocket("ws://server/room", seen_.handlers(), {});
    net_.peerOpen(0);
    net_.peerSend(0, bytes("queued"));
    // Two events, the open and the message, are waiting in the queue at this point. Destroying the
    // handle also counts as a cut, so the other side sees the socket aborted, but no handler hears
    // of it.
    socket.reset();
    EXPECT_TRUE(net_.socket(0).handleGone);
    EXPECT_TRUE(net_.socket(0).aborted);
    queue_.drain();
    EXPECT_TRUE(seen_.events.empty());

    // The same rule for a request: its answer is already queued when the handle goes, and the
    // callback must still not run.
    bool answered = false;
    auto call = net_.request({}, [&](const engine::HttpResponse&) { answered = true; });
    net_.answer(0, {200, "{}", ""});
    call.reset();
    queue_.drain();
    EXPECT_FALSE(answered);
}

TEST_F(NetContract, AHandlerMayDestroyItsOwnSocketAndTheRestIsNotDelivered) {
    // Declared ahead of the handlers, which capture it by reference. It is still empty when they
    // are made and is filled when openWebSocket returns, before a drain can run one of them.
    std::unique_ptr<engine::WebSocket> socket;
    std::vector<std::string> got;
    engine::WebSocketEvents e;
    e.onMessage = [&](std::span<const std::uint8_t> m) {
        // The text is copied out before the socket is given up, because the span only views bytes
        // it does not own.
        got.emplace_back(m.begin(), m.end());
        socket.reset();  // the owner gives the socket up on its first message
    };
    e.onClose = [&](int, const std::string&) { got.push_back("close"); };
    socket = net_.openWebSocket("ws://server/room", std::move(e), {});
    net_.peerOpen(0);
    net_.peerSend(0, bytes("first"));
    net_.peerSend(0, bytes("second"));
    net_.peerClose(0, 1000, "");
    // The queue holds the open, two messages and the close. The first message's handler destroys
    // the socket in the middle of this drain, so the second message and the close must be skipped.
    queue_.drain();
    EXPECT_EQ(got, (std::vector<std::string>{"first"}));
}

TEST_F(NetContract, ARequestIsAnsweredOnceAtTheNextDrain) {
    std::vector<engine::HttpResponse> answers;
    engine::HttpRequest r;
    r.url = "http://server:2567/matchmake/joinOrCreate/mumbai";
    r.body = R"({"name":"A"})";
    auto call = net_.request(r, [&](const engine::HttpResponse& a) { answers.push_back(a); });
    ASSERT_EQ(net_.requestCount(), 1u);
    EXPECT_EQ(net_.request(0).request.url, r.url);
    // The test sets no method, so POST is what a request gets by default.
    EXPECT_EQ(net_.request(0).request.method, "POST");
    EXPECT_EQ(net_.request(0).request.body, r.body);
    net_.answer(0, {201, "made", ""});
    // The first answer wins. This second one, given before the drain, must neither replace it nor
    // call the callback again.
    net_.answer(0, {500, "again", ""});
    EXPECT_TRUE(answers.empty());
    queue_.drain();
    // An assert rather than an expect, since the lines below index answers[0].
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, 201);
    EXPECT_EQ(answers[0].body, "made");
    EXPECT_TRUE(answers[0].error.empty());
}

TEST_F(NetContract, HandlesOutlivingTheServiceAreSafeAndQuiet) {
    auto net = std::make_unique<ScriptedNet>(queue_);
    auto socket = net->openWebSocket("ws://server/room", seen_.handlers(), {});
    bool answered = false;
    auto call = net->request({}, [&](const engine::HttpResponse&) { answered = true; });
    net->peerOpen(0);
    // The service goes first, with an open event still queued and both handles alive. The queue
    // belongs to the fixture and outlives them all. From here the handles' calls and destructors
    // must do nothing, and the queued open must not be delivered.
    net.reset();
    socket->send(bytes("x"));
    socket->close(1000, "");
    socket.reset();
    call.reset();
    queue_.drain();
    EXPECT_TRUE(seen_.events.empty());
    EXPECT_FALSE(answered);
}

TEST(UnreachableNet, EveryRequestAndSocketFailsAtTheNextDrainSayingWhy) {
    engine::MainThreadQueue queue;
    engine::UnreachableNet net(queue, "this build cannot reach a game server");
    std::vector<engine::HttpResponse> answers;
    auto call = net.request({}, [&](const engine::HttpResponse& a) { answers.push_back(a); });
    Seen seen;
    auto socket = net.openWebSocket("ws://server/room", seen.handlers(), {});
    // Sending on a socket that will fail is accepted quietly; the failure is still reported once,
    // at the drain.
    socket->send(bytes("x"));
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(seen.events.empty());
    queue.drain();
    ASSERT_EQ(answers.size(), 1u);
    // Status 0 means that no HTTP answer came; the reason is in the error text.
    EXPECT_EQ(answers[0].status, 0);
    EXPECT_EQ(answers[0].error, "this build cannot reach a game server");
    EXPECT_EQ(seen.events,
              (std::vector<std::string>{"error this build cannot reach a game server"}));
}

TEST(PlatformNet, TheTestPlatformScriptsTheNetworkAndDeliversInItsUpdate) {
    engine::TestPlatform platform;
    Seen seen;
    auto socket = platform.net().openWebSocket("ws://server/room", seen.handlers(), {});
    platform.scriptedNet().peerOpen(0);
    EXPECT_TRUE(seen.events.empty());
    // The test drains no queue itself: the platform's update does it, so a game sees network
    // events once per frame.
    platform.update(1.0f / 60.0f);
    EXPECT_EQ(seen.events, (std::vector<std::string>{"open"}));
}

}  // namespace
