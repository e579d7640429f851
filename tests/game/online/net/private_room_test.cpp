// Private rooms from the client's side, with the scripted transport playing the server: a room of
// our own asked for with the player's join options and its code read off the seat's answer, a
// friend's room joined by the code as typed, every refusal kept in the server's own words, the
// code that runs out with nobody answering it, and what a typed code may look like.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/main_thread_queue.h"
#include "engine/platform/net/scripted_net.h"
#include "engine/storage/pref_store.h"
#include "game/online/net/matchmaker.h"
#include "game/online/net/online_session.h"
#include "support/scratch.h"
#include "tests/game/online/net/scripted_server.h"

namespace {

using namespace online_net_test;
using quorvel::net::OnlineSession;
using State = OnlineSession::State;
using Loss = OnlineSession::Loss;

// Plays private-room sessions from request to failure or match, checking what the client sends,
// the state it reaches and what it reports. A case gets a session from fresh(), starts it with
// createPrivate or joinPrivate, then answers as the server. The server's answers, messages and
// closes each drain the shared queue, so the client's reaction can be checked on the very next
// line. Only behaviour that depends on time, such as a retry, needs run(). The last case calls
// readCode directly and needs no session.
constexpr const char* kUrl = "ws://game.test:2567";
const json kJoin = {{"name", "Asha"}, {"avatar", 3}, {"build", "quorvel"}};

class PrivateRoom : public ::testing::Test {
  protected:
    // The store is reached through one shared instance, so a seat left by an earlier case would
    // still be there without this reset. Each case opens it on its own temporary directory.
    void SetUp() override {
        engine::PrefStore::resetForTests();
        ASSERT_TRUE(engine::PrefStore::instance().open(dir_.path()));
    }
    // The session goes first, while the transport and the opened store it works with are still
    // there.
    void TearDown() override {
        session_.reset();
        engine::PrefStore::resetForTests();
    }
    // Gives a case a new transport, so its request and socket counts start at 0. The old session
    // is destroyed before the transport it refers to is replaced. A reference from an earlier call
    // dangles after the next one. The preference store is not reset here, so stored seats carry
    // over within a case.
    OnlineSession& fresh() {
        session_.reset();
        net_ = std::make_unique<engine::ScriptedNet>(queue_);
        server_ = std::make_unique<ScriptedServer>(*net_, [this] { queue_.drain(); });
        session_ = std::make_unique<OnlineSession>(*quorvel::net::parseEndpoint(kUrl), kUrl, *net_);
        return *session_;
    }
    // Steps time in frames of 1/60 second, draining after each so that answers arrive between
    // updates. A part of a frame is cut off: run(6.0f) makes 360 updates.
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            session_->update(1.0f / 60.0f);
            queue_.drain();
        }
    }
    ScriptedServer& server() { return *server_; }

    // Members are destroyed in reverse order, so this order matters: the session goes before the
    // transport, and the transport before the queue it was built on.
    scratch::TempDir dir_{"private-room"};
    engine::MainThreadQueue queue_;
    std::unique_ptr<engine::ScriptedNet> net_;
    std::unique_ptr<ScriptedServer> server_;
    std::unique_ptr<OnlineSession> session_;
};

TEST_F(PrivateRoom, ARoomOfOurOwnIsAskedForAndItsCodeReadOffTheSeat) {
    OnlineSession& s = fresh();
    s.createPrivate(kJoin);
    ASSERT_EQ(server().requests(), 1u);
    EXPECT_EQ(server().lastRequest().method, "POST");
    EXPECT_EQ(server().lastRequest().url, "http://game.test:2567/private/create");
    EXPECT_EQ(json::parse(server().lastRequest().body), kJoin);
    EXPECT_TRUE(s.isPrivate());
    server().seat("tok", {{"code", "K7PX3M"}, {"codeSeconds", 600}});
    EXPECT_EQ(s.state(), State::Waiting);
    EXPECT_EQ(s.privateCode(), "K7PX3M");
    EXPECT_EQ(s.codeSeconds(), 600);
    // The path and query come from the seat answer: process P1, room R1, session S1. The request
    // went out over http, but the socket keeps the endpoint's ws scheme.
    EXPECT_EQ(net_->socket(0).url, "ws://game.test:2567/P1/R1?sessionId=S1");
    // The friend comes: a match like any other, its seat stored for a restart.
    server().send("start", {{"seat", 1}, {"matchId", "R1"}, {"private", true}});
    EXPECT_EQ(s.state(), State::Playing);
    const json stored =
        json::parse(engine::PrefStore::instance().getString(quorvel::net::kSeatKey));
    // The seat answer names its room "mumbai", so this value does not come from there.
    EXPECT_EQ(stored["room"], "private");
    EXPECT_EQ(stored["token"], "R1:tok");
}

TEST_F(PrivateRoom, ASeatAnswerWithoutAGoodCodeIsNoRoomOfOurs) {
    // In turn: no code at all, one character short, a 0 that codes never contain, lower case, and
    // a number. Lower case is fine when a player types it, but not in the server's answer.
    for (const json& code : {json(), json("K7PX3"), json("K7PX30"), json("k7px3m"), json(7)}) {
        SCOPED_TRACE(code.dump());
        OnlineSession& s = fresh();
        s.createPrivate(kJoin);
        json extra = {{"codeSeconds", 600}};
        if (!code.is_null()) extra["code"] = code;
        // Uses answer() rather than seat(), which would go on to open the newest socket; here
        // there must be none.
        server().answer({200, seatAnswer("R1", extra), ""});
        EXPECT_EQ(s.state(), State::Failed);
        EXPECT_EQ(s.failure(), "the server's private room came without a code");
        EXPECT_EQ(net_->socketCount(), 0u) << "no socket to a room whose code cannot be given";
    }
    // A life the server does not give (or one past a day) is not shown as one.
    for (const json& life : {json(), json(-5), json(1e9), json("600")}) {
        SCOPED_TRACE(life.dump());
        OnlineSession& s = fresh();
        s.createPrivate(kJoin);
        json extra = {{"code", "K7PX3M"}};
        if (!life.is_null()) extra["codeSeconds"] = life;
        server().seat("tok", extra);
        EXPECT_EQ(s.privateCode(), "K7PX3M");
        EXPECT_EQ(s.codeSeconds(), 0);
    }
}

TEST_F(PrivateRoom, AFriendsRoomIsJoinedByTheCodeAsTyped) {
    OnlineSession& s = fresh();
    s.joinPrivate("k7p x3m", kJoin);
    EXPECT_EQ(server().lastRequest().url, "http://game.test:2567/private/join");
    json body = kJoin;
    // The space and lower case go out untouched: the client does not tidy the code before sending
    // it.
    body["code"] = "k7p x3m";
    EXPECT_EQ(json::parse(server().lastRequest().body), body);
    server().seat("tok");
    EXPECT_EQ(s.state(), State::Waiting);
    EXPECT_TRUE(s.privateCode().empty()) << "the code is the friend's, not a room of ours";
    server().send("start", {{"seat", 2}, {"matchId", "R1"}, {"private", true}});
    EXPECT_EQ(s.state(), State::Playing);
    EXPECT_EQ(s.seat(), 2);
}

TEST_F(PrivateRoom, EveryRefusalOfACodeIsKeptInTheServersWords) {
    struct Case {
        int status;
        std::string error;
    };
    // Two refusals share status 410, so only the text tells them apart. That is why the wording
    // must reach the player unchanged.
    const std::vector<Case> cases = {
        {400, "a code is 6 letters and digits"},
        {404, "no room has this code: check it with your friend"},
        {410, "this code has expired: ask your friend for a new one"},
        {410, "the friend who made this code left before you came"},
        {409, "this room already has two players"},
        {525, "name has direction-changing characters"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.error);
        OnlineSession& s = fresh();
        s.joinPrivate("ZZZZ22", kJoin);
        server().answer(refusal(k.status, k.error));
        EXPECT_EQ(s.state(), State::Failed);
        EXPECT_EQ(s.failure(), k.error);
        EXPECT_EQ(s.failureCode(), k.status);
        EXPECT_EQ(s.loss(), Loss::None);
        // Six seconds is well past the time the busy answer below needs for its retry, so a wrong
        // retry would show in the count.
        run(6.0f);
        EXPECT_EQ(server().requests(), 1u) << "a refused code is not asked again";
    }
    // Too many seats from this address is busy, not a refusal of the code: asked again.
    OnlineSession& s = fresh();
    s.joinPrivate("ZZZZ22", kJoin);
    server().answer(refusal(429,
                            "too many seats asked for at once from this address (3); try "
                            "again in a few seconds"));
    EXPECT_EQ(s.state(), State::Searching);
    // 1.1 seconds is 66 frames, and exactly one retry must fall within them, to the same address
    // with the same code.
    run(1.1f);
    ASSERT_EQ(server().requests(), 2u);
    EXPECT_EQ(server().lastRequest().url, "http://game.test:2567/private/join");
    EXPECT_EQ(json::parse(server().lastRequest().body)["code"], "ZZZZ22");
}

TEST_F(PrivateRoom, ACodeThatRunsOutWithNobodyAnsweringEndsTheWaitSayingSo) {
    OnlineSession& s = fresh();
    s.createPrivate(kJoin);
    server().seat("tok", {{"code", "K7PX3M"}, {"codeSeconds", 3}});
    ASSERT_EQ(s.state(), State::Waiting);
    // The message alone changes no state; it is the close after it that ends the wait, and having
    // had the message makes the loss CodeExpired.
    server().send("expired", {{"code", "K7PX3M"}});
    EXPECT_EQ(s.state(), State::Waiting) << "the room closes the socket after it";
    server().close(4000);
    EXPECT_EQ(s.state(), State::Failed);
    EXPECT_EQ(s.loss(), Loss::CodeExpired);
    EXPECT_EQ(s.failure(), "the code K7PX3M ran out before a friend joined");
    EXPECT_FALSE(OnlineSession::hasStoredSeat(kUrl));
    run(3.0f);
    EXPECT_EQ(server().requests(), 1u) << "a closed room is not asked for again";
    // A room that closes without the word is no expiry.
    OnlineSession& t = fresh();
    t.createPrivate(kJoin);
    // Same seat and same close code 4000 as above, with only the "expired" message left out, so
    // the message alone accounts for the different result.
    server().seat("tok", {{"code", "K7PX3M"}, {"codeSeconds", 3}});
    server().close(4000);
    EXPECT_EQ(t.loss(), Loss::None);
    EXPECT_EQ(t.failure(), "the server closed the seat (4000)");
}

TEST(FriendsCode, ATypedCodeIsReadAsTheServerReadsIt) {
    struct Case {
        const char* typed;
        std::optional<std::string> code;
    };
    // Spaces and hyphens are dropped and letters raised to upper case, then exactly six allowed
    // characters must remain. The \xC3\x84 entry is five good characters and one two-byte UTF-8
    // letter. The last entry would come down to a good code without its spaces, but is refused for
    // its length as typed.
    const std::vector<Case> cases = {
        {"K7PX3M", "K7PX3M"},
        {"k7px3m", "K7PX3M"},
        {"k7p x3m", "K7PX3M"},
        {" K7P-X3M ", "K7PX3M"},
        {"k-7-p-x-3-m", "K7PX3M"},
        {"", std::nullopt},
        {"12", std::nullopt},
        {"K7PX3", std::nullopt},
        {"K7PX3MM", std::nullopt},
        {"K7PX0M", std::nullopt},  // no 0, O, 1 or I
        {"K7PXOM", std::nullopt},
        {"K7PX1M", std::nullopt},
        {"K7PXIM", std::nullopt},
        {"K7PX3\xC3\x84", std::nullopt},
        {"K7PX3M                                 ", std::nullopt},  // longer than a typing slip
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        EXPECT_EQ(quorvel::net::readCode(k.typed), k.code);
    }
}

}  // namespace
