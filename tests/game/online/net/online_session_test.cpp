// The session against the hardened server's rules, with the scripted transport playing the
// server: how each close of a seated socket is read (taken over by another connection, a flood, a
// shutdown, the end), busy seat requests asked again a bounded number of times, a dropped seat
// taken back through the server's 5xx answers, and a turn closed to our shots after the refusal
// cap.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/platform/main_thread_queue.h"
#include "engine/platform/net/scripted_net.h"
#include "engine/storage/pref_store.h"
#include "game/online/net/online_session.h"
#include "support/scratch.h"
#include "tests/game/online/net/scripted_server.h"

namespace {

using namespace online_net_test;
using quorvel::net::OnlineSession;
using State = OnlineSession::State;
using Loss = OnlineSession::Loss;

// Used both to connect and to look up the stored seat. The matchmaking requests expected below go
// to the same host and port over http.
constexpr const char* kUrl = "ws://game.test:2567";

// Runs a real session on a scripted transport. Time passes only through run(), and queued work is
// run by draining the queue, so the tests need neither a network nor real waiting.
class Session : public ::testing::Test {
  protected:
    void SetUp() override {
        // The preference store is one object for the whole process, so it is cleared before being
        // opened on this test's own directory; otherwise a seat from an earlier test could be
        // found.
        engine::PrefStore::resetForTests();
        ASSERT_TRUE(engine::PrefStore::instance().open(dir_.path()));
    }
    void TearDown() override {
        // The session ends before the store it keeps its seat in is reset.
        session_.reset();
        engine::PrefStore::resetForTests();
    }

    // A fresh transport and session (a case of a table starts from nothing).
    OnlineSession& fresh() {
        // The old session holds a reference to the old transport, so it has to go before the
        // transport is replaced. The queue and the preference store are not renewed: cases within
        // one test share them.
        session_.reset();
        net_ = std::make_unique<engine::ScriptedNet>(queue_);
        server_ = std::make_unique<ScriptedServer>(*net_, [this] { queue_.drain(); });
        session_ = std::make_unique<OnlineSession>(*quorvel::net::parseEndpoint(kUrl), kUrl, *net_);
        session_->onMessage([this](const std::string& t, const json&) { messages_.push_back(t); });
        messages_.clear();
        return *session_;
    }
    // Seated in a match under way: `start` and `turn` read.
    OnlineSession& playing() {
        // Leaves one request made (the seat request from find), seat 1 as ours, and shot 0 due.
        // The tests below count requests and number their shots from there.
        OnlineSession& s = fresh();
        s.find("mumbai", {{"name", "Alice"}});
        server_->seat("tok");
        server_->send("start", {{"seat", 1}, {"matchId", "M1"}});
        server_->send("turn", {{"seat", 1}, {"shotNo", 0}, {"secondsLeft", 30}});
        // These are EXPECT and not ASSERT because an ASSERT returns from the function without a
        // value, which a function returning a reference cannot do.
        EXPECT_EQ(s.state(), State::Playing);
        EXPECT_TRUE(OnlineSession::hasStoredSeat(kUrl));
        return s;
    }
    // Seconds of frames at 1/60 s.
    void run(float seconds) {
        // Whole frames: run(3.0f) makes 180 updates. Draining after each one lets its queued
        // results arrive before the next frame, as they would in a game loop.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            session_->update(1.0f / 60.0f);
            queue_.drain();
        }
    }
    ScriptedServer& server() { return *server_; }

    // Members are destroyed in reverse order, so the session and the server go before the
    // transport they refer to, and the transport before the queue it was built on. Keep this order
    // when adding a member.
    scratch::TempDir dir_{"online-session"};
    engine::MainThreadQueue queue_;
    std::unique_ptr<engine::ScriptedNet> net_;
    std::unique_ptr<ScriptedServer> server_;
    std::unique_ptr<OnlineSession> session_;
    std::vector<std::string> messages_;
};

TEST_F(Session, EachCloseOfASeatedSocketIsReadAsTheServerMeansIt) {
    struct Case {
        const char* name;
        bool endFirst;  // the server said `end` before closing
        int code;
        State state;
        Loss loss;
        bool takenBack;  // the session asks for the seat again
        std::string failure;
    };
    // The code alone does not decide the outcome: 4001 is a lost match while playing but changes
    // nothing once `end` was read. An empty failure text means that the text is not checked for
    // that row.
    const std::vector<Case> cases = {
        {"taken by our other device", false, 4101, State::Failed, Loss::MovedAway, false,
         "This match goes on on your other device"},
        {"flooded: a drop, the seat is held", false, 4100, State::Reconnecting, Loss::None, true,
         ""},
        {"a lost connection", false, 1006, State::Reconnecting, Loss::None, true, ""},
        {"the server stopping", false, 4001, State::Failed, Loss::ServerStopped, false,
         "the server is stopping"},
        {"the server stopping after the end", true, 4001, State::Over, Loss::None, false, ""},
        {"the room closing after the end", true, 4000, State::Over, Loss::None, false, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        OnlineSession& s = playing();
        // Taken before the close, so that a request sent at once would be counted as well as one
        // sent after a wait.
        const std::size_t before = server().requests();
        if (k.endFirst) server().send("end", {{"winner", 0}, {"reason", "aborted"}});
        // 1006 is reserved for a connection that ended without a close frame and is never sent by
        // a peer, so it is played as a transport failure instead of a close.
        if (k.code == 1006)
            net_->peerFail(server().lastSocket(), "reset");
        else
            net_->peerClose(server().lastSocket(), k.code, "");
        // The close reaches the session through the queue, so the state is read only after
        // draining it.
        queue_.drain();
        EXPECT_EQ(s.state(), k.state);
        EXPECT_EQ(s.loss(), k.loss);
        if (!k.failure.empty()) {
            EXPECT_EQ(s.failure(), k.failure);
        }
        // Long enough for a reconnect request to go out, and also for a wrong one to show up in
        // the rows where the seat is gone.
        run(3.0f);
        EXPECT_EQ(server().requests() > before, k.takenBack);
        if (k.takenBack) {
            EXPECT_EQ(server().lastRequest().url, "http://game.test:2567/matchmake/reconnect/R1");
            EXPECT_TRUE(OnlineSession::hasStoredSeat(kUrl)) << "a held seat stays in the store";
        } else {
            EXPECT_FALSE(OnlineSession::hasStoredSeat(kUrl)) << "a seat gone for good is forgotten";
        }
    }
}

TEST_F(Session, ABusySeatRequestIsAskedAgainAFewTimesThenSaysWhy) {
    struct Case {
        const char* name;
        // Plays one refusal of the request now pending. It runs again for every retry, so it must
        // not depend on how often it was called.
        std::function<void(ScriptedServer&)> refuse;
        bool askedAgain;
        int code;
        std::string text;
    };
    const std::string tooMany =
        "too many seats asked for at once from this address (3); try again in a few seconds";
    const std::vector<Case> cases = {
        {"too many unused seats (429)", [&](ScriptedServer& s) { s.answer(refusal(429, tooMany)); },
         true, 429, tooMany},
        {"Redis away (523)",
         [](ScriptedServer& s) { s.answer(refusal(523, "presence unreachable")); }, true, 523,
         "presence unreachable"},
        {"the reserved seat went to another player (523 on the socket)",
         [](ScriptedServer& s) {
             // Here matchmaking succeeds and the refusal comes later, on the opened socket: an
             // error frame, then a close. The session is expected to report the frame's 523 and
             // "match full", not the close code 4002, and to treat it as busy like the HTTP
             // refusals.
             s.answer({200, seatAnswer(), ""});
             s.net().peerOpen(s.lastSocket());
             s.net().peerSend(s.lastSocket(), errorFrame(523, "match full"));
             s.close(4002);
         },
         true, 523, "match full"},
        {"a name refused (525) is not asked again",
         [](ScriptedServer& s) { s.answer(refusal(525, "name has control characters")); }, false,
         525, "name has control characters"},
        {"no such room type (520) is not asked again",
         [](ScriptedServer& s) { s.answer(refusal(520, "no such room type")); }, false, 520,
         "no such room type"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        OnlineSession& s = fresh();
        s.find("mumbai", {{"name", "Alice"}});
        // find() has already sent the first request, so the count starts at one.
        int asked = 1;
        for (;;) {
            k.refuse(server());
            // A refusal that will be retried keeps the session in Searching. Leaving that state is
            // how both a final refusal and the last allowed try end the loop.
            if (s.state() != State::Searching) break;
            // Nothing is asked again at once: a second, then a second more each time.
            const std::size_t before = server().requests();
            // The wait grows with the number of tries. After the second refusal, for example,
            // nothing may go out by 1.8 seconds and one request must have gone out by 2.2.
            run(0.9f * static_cast<float>(asked));
            EXPECT_EQ(server().requests(), before) << "asked again too soon, try " << asked;
            run(0.2f * static_cast<float>(asked));
            ASSERT_EQ(server().requests(), before + 1) << "not asked again, try " << asked;
            EXPECT_EQ(server().lastRequest().url,
                      "http://game.test:2567/matchmake/joinOrCreate/mumbai");
            ++asked;
            // Also bounds the loop itself: a session that kept on asking would stop the test here
            // instead of hanging it.
            ASSERT_LE(asked, OnlineSession::kSeatTries) << "asked for ever";
        }
        EXPECT_EQ(s.state(), State::Failed);
        // The limit counts the first request too, so kSeatTries is the total number of requests
        // and not the number of repeats.
        EXPECT_EQ(asked, k.askedAgain ? OnlineSession::kSeatTries : 1);
        EXPECT_EQ(s.seatTries(), asked);
        EXPECT_EQ(s.failure(), k.text) << "the server's words as they stand";
        EXPECT_EQ(s.failureCode(), k.code);
        // Failed is final. The request total must still equal the tries counted above after ten
        // more seconds of frames.
        run(10.0f);
        EXPECT_EQ(server().requests(), static_cast<std::size_t>(asked)) << "nothing after the end";
    }
}

TEST_F(Session, ABusyServerThatComesBackGivesTheSeat) {
    OnlineSession& s = fresh();
    s.find("mumbai", {{"name", "Alice"}});
    server().answer(refusal(523, "presence unreachable"));
    // Just past the one-second wait that follows a first refusal.
    run(1.1f);
    ASSERT_EQ(server().requests(), 2u);
    server().seat("tok");
    // Waiting and not Playing, because the server has given a seat but has not sent `start`.
    EXPECT_EQ(s.state(), State::Waiting);
    EXPECT_EQ(s.seatTries(), 2);
}

TEST_F(Session, ADroppedSeatIsAskedForThroughTheServersOtherAnswersUntilItSaysTheSeatIsGone) {
    struct Case {
        const char* name;
        engine::HttpResponse answer;
        bool triedAgain;
    };
    // Taking back a held seat is more patient than asking for a new one. 525 ends a first seat
    // request at once but is tried again here; of these answers only 522 and 524 say that the seat
    // itself is gone.
    const std::vector<Case> cases = {
        {"500", refusal(500, "the request could not be handled"), true},
        {"502 from a proxy, not JSON", {502, "<html>bad gateway</html>", ""}, true},
        {"503", refusal(503, "unavailable"), true},
        {"523 with Redis away", refusal(523, "presence unreachable"), true},
        {"525", refusal(525, "odd"), true},
        {"no answer at all", {0, "", "connection refused"}, true},
        {"522: the room is gone", refusal(522, "room not found"), false},
        {"524: the hold ran out", refusal(524, "reconnection token invalid or expired"), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        OnlineSession& s = playing();
        net_->peerFail(server().lastSocket(), "reset");
        queue_.drain();
        // Enough for the first reconnect request, which comes sooner than the retry after it. The
        // count of two is the original seat request plus this one.
        run(0.6f);
        ASSERT_EQ(server().requests(), 2u);
        server().answer(k.answer);
        // Covers the one-second wait before the next try. In the final rows the same time shows
        // that no third request follows.
        run(1.2f);
        if (k.triedAgain) {
            EXPECT_EQ(s.state(), State::Reconnecting);
            ASSERT_EQ(server().requests(), 3u) << "asked again a second later";
            EXPECT_EQ(server().lastRequest().url, "http://game.test:2567/matchmake/reconnect/R1");
            // And this time the server has it.
            server().seat("tok2");
            // The match resumes from the seat alone: no new `start` or `turn` is sent before this
            // check.
            EXPECT_EQ(s.state(), State::Playing);
            // Counts seats taken back, not requests: two were needed here and the count is one.
            EXPECT_EQ(s.reconnects(), 1);
        } else {
            EXPECT_EQ(s.state(), State::Failed);
            // A seat that could not be taken back is reported as lost to inactivity, and the
            // stored seat is dropped so that a later start does not ask for it again.
            EXPECT_TRUE(s.lostToInactivity());
            EXPECT_EQ(server().requests(), 2u);
            EXPECT_FALSE(OnlineSession::hasStoredSeat(kUrl));
        }
    }
}

TEST_F(Session, AfterTheRefusalCapNoShotIsSentUntilTheNextTurn) {
    OnlineSession& s = playing();
    EXPECT_TRUE(s.shoot(0, 0.0, 0.0, 9000.0));
    server().send("refused",
                  {{"what", "shoot"}, {"reason", "referee: the striker sits on a puck"}});
    EXPECT_FALSE(s.shotsClosed()) << "a referee's refusal alone leaves the turn open";
    // The refused shot did not use up its number, so the next attempt goes out as shot 0 again.
    EXPECT_TRUE(s.shoot(0, 0.5, 0.0, 9000.0));
    server().send("refused",
                  {{"what", "shoot"}, {"reason", "too many refused shots this turn (5)"}});
    // Both messages are refusals of a shot and differ only in their reason text, so that text is
    // what closes the turn.
    EXPECT_TRUE(s.shotsClosed());
    // Counted after the turn closed, so the comparisons below concern only shots tried from here
    // on.
    const int sent = server().sentOfType("shoot");
    EXPECT_FALSE(s.shoot(0, 0.25, 10.0, 9000.0));
    // The board sent again for the same turn keeps it closed.
    server().send("turn", {{"seat", 1}, {"shotNo", 0}, {"secondsLeft", 12}});
    EXPECT_FALSE(s.shoot(0, 0.25, 10.0, 9000.0));
    EXPECT_EQ(server().sentOfType("shoot"), sent) << "nothing went out while the turn was closed";
    // The turn ran out; the other seat shot; ours again: open.
    server().send("skipped", {{"seat", 1}});
    server().send("turn", {{"seat", 2}, {"shotNo", 1}, {"secondsLeft", 30}});
    // The other seat's turn already lifts the closure; it does not wait for our own turn to come
    // round.
    EXPECT_FALSE(s.shotsClosed());
    server().send("turn", {{"seat", 1}, {"shotNo", 2}, {"secondsLeft", 30}});
    EXPECT_TRUE(s.shoot(2, 0.25, 10.0, 9000.0));
    EXPECT_EQ(server().sentOfType("shoot"), sent + 1);
    // The last message the server received is the new shot, carrying the number of the turn now
    // due and not the 0 that was refused.
    EXPECT_EQ(server().received().back().second["shotNo"], 2);
}

TEST_F(Session, OtherRefusalsOfAShotLeaveTheTurnOpen) {
    for (const char* why :
         {"not your turn", "one shot per turn", "shotNo 3 is not the shot due (2)",
          "the turn's time is up", "referee: place out of band"}) {
        SCOPED_TRACE(why);
        // A new match for each reason, so a turn closed by one of them could not affect the next.
        OnlineSession& s = playing();
        server().send("refused", {{"what", "shoot"}, {"reason", why}});
        EXPECT_FALSE(s.shotsClosed());
        // Sent under the same shot number, without a new `turn` from the server.
        EXPECT_TRUE(s.shoot(0, 0.0, 0.0, 9000.0));
    }
    // A chat refused with the cap's words is no shot.
    OnlineSession& s = playing();
    // The refusal has to name a shot as well as carry the cap's words. Matching on the reason
    // alone would close the turn here.
    server().send("refused",
                  {{"what", "chat"}, {"reason", "too many refused shots this turn (5)"}});
    EXPECT_FALSE(s.shotsClosed());
}

}  // namespace
