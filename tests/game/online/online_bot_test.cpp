// The headless client against a server played by the scripted transport: a shot the referee
// refuses tried again until the server closes the turn, its private room's code said once, and its
// result line for a seat taken by another device, a code that ran out and a friend's code refused.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/platform/main_thread_queue.h"
#include "engine/platform/net/scripted_net.h"
#include "engine/storage/pref_store.h"
#include "game/online/online_bot.h"
#include "game/online/referee/referee_service.h"
#include "support/scratch.h"
#include "tests/game/online/net/scripted_server.h"

namespace {

using namespace online_net_test;
using quorvel::OnlineBot;

// Plays a scripted server against a real OnlineBot and checks what the bot sends, announces and
// reports. Each call of bot() builds a new transport, server and bot; the case then speaks as the
// server through seat, send, answer and close. The bot shoots only as its clock moves, so run()
// must step it before a count is read. The checks look at the server's record of received
// messages, the announced lines and the bot's result().
constexpr const char* kUrl = "ws://game.test:2567";

class HeadlessClient : public ::testing::Test {
  public:  // the cases' lambdas play the server through it
    // The store is one instance shared by the whole program, so each case empties it and opens it
    // in its own scratch directory.
    void SetUp() override {
        engine::PrefStore::resetForTests();
        ASSERT_TRUE(engine::PrefStore::instance().open(dir_.path()));
    }
    void TearDown() override {
        bot_.reset();
        engine::PrefStore::resetForTests();
    }
    OnlineBot& bot(OnlineBot::Options o = {}) {
        // The old bot was built on the transport that the next line replaces, so it has to go
        // first. A case may therefore call bot() several times.
        bot_.reset();
        net_ = std::make_unique<engine::ScriptedNet>(queue_);
        server_ = std::make_unique<ScriptedServer>(*net_, [this] { queue_.drain(); });
        o.serverUrl = kUrl;
        // A tenth of a second is 6 frames, so a run of 0.3 s (18 frames) leaves time for a shot.
        o.thinkSeconds = 0.1f;
        o.announceCode = [this](const json& line) { announced_.push_back(line); };
        bot_ = std::make_unique<OnlineBot>(*quorvel::net::parseEndpoint(kUrl), o, *net_);
        bot_->start();
        return *bot_;
    }
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            // The queue is drained after each update, so what a frame posted has run before the
            // next frame begins.
            bot_->update(1.0f / 60.0f);
            queue_.drain();
        }
    }
    // Seated as seat 1 with the turn, on the opening board.
    void seatedWithTheTurn() {
        server_->seat("tok");
        const auto board = quorvel::referee::openingBoard(7, 1, true);
        server_->send(
            "start",
            {{"matchId", "M1"}, {"seat", 1}, {"board", quorvel::referee::boardJson(board)}});
        server_->send("turn", {{"seat", 1}, {"shotNo", 0}, {"secondsLeft", 30}});
    }
    ScriptedServer& server() { return *server_; }

    scratch::TempDir dir_{"headless-client"};
    engine::MainThreadQueue queue_;
    std::unique_ptr<engine::ScriptedNet> net_;
    std::unique_ptr<ScriptedServer> server_;
    std::unique_ptr<OnlineBot> bot_;
    std::vector<json> announced_;
};

TEST_F(HeadlessClient, ARefusedShotIsTriedAgainUntilTheServerClosesTheTurn) {
    OnlineBot& b = bot();
    seatedWithTheTurn();
    run(0.3f);
    ASSERT_EQ(server().sentOfType("shoot"), 1);
    // Refusals 1 to 4 each bring one more shot, taking the count from 1 to 5.
    for (int refused = 1; refused < 5; ++refused) {
        server().send("refused",
                      {{"what", "shoot"}, {"reason", "referee: the striker sits on a puck"}});
        run(0.3f);
        ASSERT_EQ(server().sentOfType("shoot"), refused + 1) << "tried again";
    }
    // The fifth refusal and the closing one arrive with no frame between them, so the bot gets no
    // chance at a sixth shot.
    server().send("refused",
                  {{"what", "shoot"}, {"reason", "referee: the striker sits on a puck"}});
    server().send("refused",
                  {{"what", "shoot"}, {"reason", "too many refused shots this turn (5)"}});
    // Ten times the thinking time: a retry would have shown by now.
    run(1.0f);
    EXPECT_EQ(server().sentOfType("shoot"), 5) << "nothing after the turn was closed";
    // The board sent again for the same turn keeps it closed.
    server().send("turn", {{"seat", 1}, {"shotNo", 0}, {"secondsLeft", 20}});
    run(0.3f);
    EXPECT_EQ(server().sentOfType("shoot"), 5);
    // Its next turn is open again; a refusal that is not the referee's is not tried again.
    auto board = quorvel::referee::openingBoard(7, 1, true);
    // One skip for each seat brings the turn back to seat 1 with shotNo 2, as the messages below
    // say.
    quorvel::referee::applySkip(board);
    quorvel::referee::applySkip(board);
    server().send("skipped", {{"seat", 2}, {"board", quorvel::referee::boardJson(board)}});
    server().send("turn", {{"seat", 1}, {"shotNo", 2}, {"secondsLeft", 30}});
    run(0.3f);
    ASSERT_EQ(server().sentOfType("shoot"), 6);
    EXPECT_EQ(server().received().back().second["shotNo"], 2);
    server().send("refused", {{"what", "shoot"}, {"reason", "the turn's time is up"}});
    run(0.5f);
    EXPECT_EQ(server().sentOfType("shoot"), 6);
    // Four refusals in the loop, the fifth, the one that closed the turn and the late one: 4 + 1 +
    // 1 + 1 = 7. Those that bring no retry count too.
    EXPECT_EQ(b.result()["refused"], 7);
}

TEST_F(HeadlessClient, ItsPrivateRoomsCodeIsSaidOnceAsAJsonLine) {
    OnlineBot::Options o;
    o.privateRoom = OnlineBot::Options::Private::Create;
    OnlineBot& b = bot(o);
    // The room is asked for over http at the host and port of the ws address, and the request is
    // already out before any frame has run.
    EXPECT_EQ(server().lastRequest().url, "http://game.test:2567/private/create");
    server().seat("tok", {{"code", "K7PX3M"}, {"codeSeconds", 600}});
    // Thirty frames, so a line repeated on every update would fail the count below.
    run(0.5f);
    ASSERT_EQ(announced_.size(), 1u);
    EXPECT_EQ(announced_[0], (json{{"privateCode", "K7PX3M"}, {"codeSeconds", 600}}));
    EXPECT_EQ(b.result()["code"], "K7PX3M");
    EXPECT_EQ(b.result()["private"], true);
}

TEST_F(HeadlessClient, ItsResultLineSaysHowTheSeatWasLost) {
    struct Case {
        const char* name;
        OnlineBot::Options::Private kind;
        // Plays the server's side once the bot has started; the fixture is passed in because the
        // table's lambdas capture nothing.
        std::function<void(HeadlessClient&)> play;
        std::string error;
        const char* flag;  // the result's mark, or nullptr
        // A socket close code (4101, 4000) or, when no seat was given, the HTTP status of the
        // refusal (409).
        int status;
    };
    const std::vector<Case> cases = {
        {"taken by our other device", OnlineBot::Options::Private::No,
         [](HeadlessClient& t) {
             t.seatedWithTheTurn();
             t.server().close(4101);
         },
         "This match goes on on your other device", "movedAway", 4101},
        {"the code ran out", OnlineBot::Options::Private::Create,
         [](HeadlessClient& t) {
             t.server().seat("tok", {{"code", "K7PX3M"}, {"codeSeconds", 2}});
             // The message ends the code here, not the clock: codeSeconds is 2 but the case runs
             // for only 0.2 s.
             t.server().send("expired", {{"code", "K7PX3M"}});
             t.server().close(4000);
         },
         "the code K7PX3M ran out before a friend joined", "codeExpired", 4000},
        {"a friend's code refused", OnlineBot::Options::Private::Join,
         [](HeadlessClient& t) {
             t.server().answer(refusal(409, "this room already has two players"));
         },
         "this room already has two players", nullptr, 409},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        OnlineBot::Options o;
        o.privateRoom = k.kind;
        o.code = "K7PX3M";
        OnlineBot& b = bot(o);
        k.play(*this);
        run(0.2f);
        EXPECT_TRUE(b.finished());
        const json r = b.result();
        // A missing key reads as the default, so it fails the comparison instead of throwing.
        EXPECT_EQ(r.value("error", ""), k.error);
        EXPECT_EQ(r.value("status", 0), k.status);
        if (k.flag) {
            EXPECT_EQ(r.value(k.flag, false), true);
        }
        // The key itself must be absent, even as false: losing the seat is reported as neither a
        // win nor a loss.
        EXPECT_FALSE(r.contains("lost"));
        EXPECT_FALSE(r.contains("winner"));
    }
}

}  // namespace
