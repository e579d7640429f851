// The room protocol on the engine's network interface, with the scripted transport playing the
// server: matchmaking's request and its answer, the seat's socket with the acknowledgement before
// anything queued, how each end of the socket is read (a seat dropped and still held, or left for
// good), seats refused before they were ours, a dropped seat taken back with its token, and the
// browser build's transport that reaches no server.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/platform/main_thread_queue.h"
#include "engine/platform/net/scripted_net.h"
#include "engine/platform/net/unreachable_net.h"
#include "engine/storage/pref_store.h"
#include "game/online/net/colyseus_wire.h"
#include "game/online/net/online_session.h"
#include "game/online/net/room_connection.h"
#include "support/scratch.h"
#include "tests/game/online/net/scripted_server.h"

namespace {

using quorvel::net::OnlineSession;
using quorvel::net::RoomConnection;
using quorvel::net::RoomEvent;
using Bytes = std::vector<std::uint8_t>;
using json = nlohmann::json;
using online_net_test::errorFrame;

// The server's welcome on the room's socket: its code, the reconnection token, the serializer.
Bytes joinFrame(const std::string& token) {
    Bytes b{0x0A, static_cast<std::uint8_t>(token.size())};
    for (char c : token) b.push_back(static_cast<std::uint8_t>(c));
    b.push_back(4);
    for (char c : std::string("none")) b.push_back(static_cast<std::uint8_t>(c));
    return b;
}

const Bytes kAck{0x0A};
const Bytes kLeave{0x0C};

std::string seatAnswer(const std::string& roomId = "R1") {
    return json{{"name", "mumbai"}, {"roomId", roomId}, {"sessionId", "S1"}, {"processId", "P1"}}
        .dump();
}

class RoomProtocol : public ::testing::Test {
  public:  // the cases' lambdas play the server through it
    void SetUp() override {
        engine::PrefStore::resetForTests();
        ASSERT_TRUE(engine::PrefStore::instance().open(dir_.path()));
    }
    void TearDown() override { engine::PrefStore::resetForTests(); }

    // A new transport (and no events), so a case's sockets and requests count from 0.
    void fresh() {
        events_.clear();
        net_ = std::make_unique<engine::ScriptedNet>(queue_);
    }
    engine::ScriptedNet& net() { return *net_; }

    std::unique_ptr<RoomConnection> connection() {
        return std::make_unique<RoomConnection>(
            server_, *net_, [this](const RoomEvent& e) { events_.push_back(e); });
    }
    // A connection whose seat is ours: matchmaking answered, the socket open, the welcome read.
    std::unique_ptr<RoomConnection> joined() {
        auto c = connection();
        c->joinOrCreate("mumbai", {{"name", "Alice"}});
        queue_.drain();
        net_->answer(net_->requestCount() - 1, {200, seatAnswer(), ""});
        queue_.drain();
        const std::size_t s = net_->socketCount() - 1;
        net_->peerOpen(s);
        net_->peerSend(s, joinFrame("tok"));
        queue_.drain();
        return c;
    }
    std::size_t lastSocket() const { return net_->socketCount() - 1; }

    quorvel::net::Endpoint server_ = *quorvel::net::parseEndpoint("ws://game.test:2567");
    scratch::TempDir dir_{"room-protocol"};
    engine::MainThreadQueue queue_;
    std::unique_ptr<engine::ScriptedNet> net_ = std::make_unique<engine::ScriptedNet>(queue_);
    std::vector<RoomEvent> events_;
};

TEST_F(RoomProtocol, ASeatIsAskedForThenTakenOnItsSocketWithTheAcknowledgementFirst) {
    auto c = connection();
    c->joinOrCreate("mumbai", {{"name", "Alice"}, {"avatar", 3}});
    c->send("chat", {{"smiley", 1}});  // before the seat is ours: it waits
    ASSERT_EQ(net_->requestCount(), 1u);
    const engine::HttpRequest& r = net_->request(0).request;
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.url, "http://game.test:2567/matchmake/joinOrCreate/mumbai");
    EXPECT_EQ(json::parse(r.body), (json{{"name", "Alice"}, {"avatar", 3}}));
    EXPECT_EQ(r.maxResponseBytes, quorvel::net::kMaxSeatAnswerBytes);

    net_->answer(0, {200, seatAnswer(), ""});
    EXPECT_EQ(net_->socketCount(), 0u);  // the answer arrives with the next drain, not before
    queue_.drain();
    ASSERT_EQ(net_->socketCount(), 1u);
    EXPECT_EQ(net_->socket(0).url, "ws://game.test:2567/P1/R1?sessionId=S1");
    EXPECT_EQ(net_->socket(0).options.maxMessageBytes, quorvel::net::kMaxFrameBytes);

    net_->peerOpen(0);
    queue_.drain();
    EXPECT_TRUE(events_.empty());  // open is not joined: the server's welcome is
    EXPECT_TRUE(net_->socket(0).sent.empty());

    net_->peerSend(0, joinFrame("tok"));
    queue_.drain();
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].kind, RoomEvent::Kind::Joined);
    EXPECT_TRUE(c->joined());
    EXPECT_EQ(c->reconnectionToken(), "R1:tok");
    ASSERT_EQ(net_->socket(0).sent.size(), 2u);
    EXPECT_EQ(net_->socket(0).sent[0], kAck);
    EXPECT_EQ(net_->socket(0).sent[1], quorvel::net::encodeRoomData("chat", {{"smiley", 1}}));

    net_->peerSend(0, quorvel::net::encodeRoomData("turn", {{"seat", 2}, {"shotNo", 0}}));
    c->send("shoot", {{"shotNo", 0}});
    queue_.drain();
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[1].kind, RoomEvent::Kind::Message);
    EXPECT_EQ(events_[1].type, "turn");
    EXPECT_EQ(events_[1].payload, (json{{"seat", 2}, {"shotNo", 0}}));
    EXPECT_EQ(net_->socket(0).sent.back(), quorvel::net::encodeRoomData("shoot", {{"shotNo", 0}}));
}

TEST_F(RoomProtocol, HowTheSocketEndsDecidesBetweenASeatDroppedAndOneLeft) {
    struct Case {
        const char* name;
        std::function<void(RoomProtocol&, RoomConnection&)> end;
        RoomEvent::Kind kind;
        int code;
    };
    using K = RoomEvent::Kind;
    const std::vector<Case> cases = {
        {"the server consents", [](auto& t, auto&) { t.net().peerClose(t.lastSocket(), 4000, ""); },
         K::Left, 4000},
        {"a normal close", [](auto& t, auto&) { t.net().peerClose(t.lastSocket(), 1000, ""); },
         K::Left, 1000},
        {"a server error", [](auto& t, auto&) { t.net().peerClose(t.lastSocket(), 4002, ""); },
         K::Left, 4002},
        {"the server may take us back",
         [](auto& t, auto&) { t.net().peerClose(t.lastSocket(), 4010, ""); }, K::Dropped, 4010},
        {"cut for too many frames: the seat is held",
         [](auto& t, auto&) { t.net().peerClose(t.lastSocket(), 4100, ""); }, K::Dropped, 4100},
        {"taken by another connection of ours",
         [](auto& t, auto&) { t.net().peerClose(t.lastSocket(), 4101, ""); }, K::Left, 4101},
        {"the server shutting down",
         [](auto& t, auto&) { t.net().peerClose(t.lastSocket(), 4001, ""); }, K::Left, 4001},
        {"the server going away",
         [](auto& t, auto&) { t.net().peerClose(t.lastSocket(), 1001, ""); }, K::Dropped, 1001},
        {"a lost connection", [](auto& t, auto&) { t.net().peerFail(t.lastSocket(), "reset"); },
         K::Dropped, 1006},
        {"a frame over our limit",
         [](auto& t, auto&) {
             t.net().peerSend(t.lastSocket(), Bytes(quorvel::net::kMaxFrameBytes + 1, 0x0D));
         },
         K::Dropped, 1009},
        {"our own drop", [](auto&, auto& c) { c.drop(); }, K::Dropped, 1006},
        {"our own leave", [](auto&, auto& c) { c.leave(); }, K::Left, 1000},
        {"the server lets us go", [](auto& t, auto&) { t.net().peerSend(t.lastSocket(), kLeave); },
         K::Left, 1000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        events_.clear();
        auto c = joined();
        ASSERT_EQ(events_.size(), 1u);
        k.end(*this, *c);
        // (our answer to the server's leave is reported a frame later)
        while (queue_.drain() > 0) {
        }
        ASSERT_EQ(events_.size(), 2u);
        EXPECT_EQ(events_[1].kind, k.kind);
        EXPECT_EQ(events_[1].code, k.code);
        EXPECT_TRUE(c->finished());
        EXPECT_FALSE(c->joined());
        c->send("chat", {{"smiley", 1}});  // nothing is written after the end
        EXPECT_TRUE(net_->socket(lastSocket()).ended);
    }
    // A leave says so on the wire before the close: the server frees the seat at once.
    events_.clear();
    auto c = joined();
    c->leave();
    EXPECT_EQ(net_->socket(lastSocket()).sent.back(), kLeave);
    EXPECT_EQ(net_->socket(lastSocket()).closeCode, 1000);
    // A drop writes nothing: to the server it is a lost network.
    auto d = joined();
    const std::size_t before = net_->socket(lastSocket()).sent.size();
    d->drop();
    EXPECT_EQ(net_->socket(lastSocket()).sent.size(), before);
    EXPECT_TRUE(net_->socket(lastSocket()).aborted);
}

TEST_F(RoomProtocol, ASeatRefusedBeforeItIsOursFailsSayingWhy) {
    struct Case {
        const char* name;
        std::function<void(RoomProtocol&, RoomConnection&)> play;
        std::string text;
        int code;
    };
    const std::vector<Case> cases = {
        {"no answer",
         [](auto& t, auto&) {
             t.net().answer(0, {0, "", "no answer from http://game.test"});
         },
         "no answer from http://game.test", 0},
        {"the seat expired",
         [](auto& t, auto&) {
             t.net().answer(0, {400, R"({"code":524,"error":"seat expired"})", ""});
         },
         "seat expired", 524},
        {"a code that is no whole number",
         [](auto& t, auto&) {
             t.net().answer(0, {400, R"({"code":1e300,"error":"odd answer"})", ""});
         },
         "odd answer", 0},
        {"an answer that is no seat",
         [](auto& t, auto&) {
             t.net().answer(0, {200, R"({"roomId":"R1"})", ""});
         },
         "the server's seat names no room, session or process", 0},
        {"an answer that is not JSON",
         [](auto& t, auto&) {
             t.net().answer(0, {502, "<html>", ""});
         },
         "the server's answer (HTTP 502) is not JSON", 0},
        {"the socket cannot connect",
         [](auto& t, auto&) {
             t.net().answer(0, {200, seatAnswer(), ""});
             t.queue_.drain();
             t.net().peerFail(0, "connection refused");
         },
         "connection refused", 0},
        {"the room refuses the seat",
         [](auto& t, auto&) {
             t.net().answer(0, {200, seatAnswer(), ""});
             t.queue_.drain();
             t.net().peerOpen(0);
             t.net().peerSend(0, errorFrame(4212, "room is full"));
             t.net().peerClose(0, 4002, "");
         },
         "room is full", 4212},
        {"given up while matchmaking",
         [](auto& t, auto& c) {
             c.leave();
             t.net().answer(0, {200, seatAnswer(), ""});
         },
         "the seat was given up before it was taken", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fresh();
        auto c = connection();
        c->joinOrCreate("mumbai", {{"name", "Alice"}});
        k.play(*this, *c);
        queue_.drain();
        ASSERT_EQ(events_.size(), 1u);
        EXPECT_EQ(events_[0].kind, RoomEvent::Kind::Failed);
        EXPECT_EQ(events_[0].text, k.text);
        EXPECT_EQ(events_[0].code, k.code);
        EXPECT_TRUE(c->finished());
    }
    // A seat given up while matchmaking never gets its socket.
    EXPECT_EQ(net_->socketCount(), 0u);
}

// The session over the same transport: a dropped connection is taken back with the stored token,
// the match goes on, and a seat the server no longer holds is lost to inactivity.
TEST_F(RoomProtocol, ADroppedSeatIsTakenBackWithItsTokenAndTheMatchGoesOn) {
    OnlineSession session(server_, "ws://game.test:2567", *net_);
    std::vector<std::string> messages;
    session.onMessage([&](const std::string& type, const json&) { messages.push_back(type); });
    session.find("mumbai", {{"name", "Alice"}});
    queue_.drain();
    net_->answer(0, {200, seatAnswer(), ""});
    queue_.drain();
    net_->peerOpen(0);
    net_->peerSend(0, joinFrame("tok"));
    net_->peerSend(0, quorvel::net::encodeRoomData("start", {{"seat", 2}, {"matchId", "M1"}}));
    queue_.drain();
    ASSERT_EQ(session.state(), OnlineSession::State::Playing);
    EXPECT_EQ(session.seat(), 2);
    EXPECT_TRUE(OnlineSession::hasStoredSeat("ws://game.test:2567"));

    net_->peerFail(0, "reset");
    queue_.drain();
    EXPECT_EQ(session.state(), OnlineSession::State::Reconnecting);
    EXPECT_EQ(net_->requestCount(), 1u);
    session.update(0.6f);  // the first try comes half a second after the drop
    ASSERT_EQ(net_->requestCount(), 2u);
    const engine::HttpRequest& r = net_->request(1).request;
    EXPECT_EQ(r.url, "http://game.test:2567/matchmake/reconnect/R1");
    EXPECT_EQ(json::parse(r.body), (json{{"reconnectionToken", "tok"}}));
    net_->answer(1, {200, seatAnswer(), ""});
    queue_.drain();
    ASSERT_EQ(net_->socketCount(), 2u);
    EXPECT_EQ(net_->socket(1).url, "ws://game.test:2567/P1/R1?sessionId=S1&reconnectionToken=tok");
    net_->peerOpen(1);
    net_->peerSend(1, joinFrame("tok2"));
    net_->peerSend(1, quorvel::net::encodeRoomData("turn", {{"seat", 2}}));
    queue_.drain();
    EXPECT_EQ(session.state(), OnlineSession::State::Playing);
    EXPECT_EQ(session.reconnects(), 1);
    EXPECT_EQ(session.matchId(), "M1");
    EXPECT_EQ(messages, (std::vector<std::string>{"start", "turn"}));
    // The newest token is the one kept for a restart.
    const json stored =
        json::parse(engine::PrefStore::instance().getString(quorvel::net::kSeatKey));
    EXPECT_EQ(stored["token"], "R1:tok2");
    // The player's shot goes out on the new socket.
    session.shoot(4, 0.5, 90.0, 8000.0);
    EXPECT_EQ(net_->socket(1).sent.back(),
              quorvel::net::encodeRoomData(
                  "shoot", {{"shotNo", 4}, {"place", 0.5}, {"heading", 90.0}, {"thrust", 8000.0}}));

    // Dropped again, and this time the server no longer holds the seat.
    net_->peerFail(1, "reset");
    queue_.drain();
    session.update(0.6f);
    ASSERT_EQ(net_->requestCount(), 3u);
    net_->answer(2, {400, R"({"code":524,"error":"seat reservation expired"})", ""});
    queue_.drain();
    EXPECT_EQ(session.state(), OnlineSession::State::Failed);
    EXPECT_TRUE(session.lostToInactivity());
    EXPECT_FALSE(OnlineSession::hasStoredSeat("ws://game.test:2567"));
}

// The browser build's transport until it has its own: a seat asked for there fails at the next
// frame, saying that this build reaches no game server.
TEST_F(RoomProtocol, WithATransportThatReachesNoServerASeatFailsAtOnceSayingSo) {
    engine::UnreachableNet unreachable(
        queue_, "this build cannot reach a game server (real online play needs the app)");
    OnlineSession session(server_, "ws://game.test:2567", unreachable);
    std::vector<OnlineSession::State> states;
    session.onState([&](OnlineSession::State s) { states.push_back(s); });
    session.find("mumbai", {{"name", "Alice"}});
    EXPECT_EQ(session.state(), OnlineSession::State::Searching);
    queue_.drain();
    EXPECT_EQ(session.state(), OnlineSession::State::Failed);
    EXPECT_EQ(session.failure(),
              "this build cannot reach a game server (real online play needs the app)");
    EXPECT_EQ(states, (std::vector<OnlineSession::State>{OnlineSession::State::Searching,
                                                         OnlineSession::State::Failed}));
    EXPECT_FALSE(session.lostToInactivity());
}

}  // namespace
