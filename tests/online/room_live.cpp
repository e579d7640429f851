// The client's transport against the real game server (started by online_match_test.sh, which
// passes its address in QUORVEL_TEST_SERVER): two seats of one match, shots and chat through the
// server's checks, hostile frames refused without reaching the other player, a dropped socket
// taking its seat back, and a consented leave ending the match.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/main_thread_queue.h"
#include "engine/platform/net/system_net.h"
#include "engine/storage/pref_store.h"
#include "game/online/net/colyseus_wire.h"
#include "game/online/net/online_session.h"
#include "tests/support/scratch.h"

namespace {

using quorvel::net::OnlineSession;
using json = nlohmann::json;

// An unset variable makes getenv return null, and a std::string can't be built from null, so it
// becomes an empty string, which SetUp turns into a failure.
std::string serverUrl() {
    const char* s = std::getenv("QUORVEL_TEST_SERVER");
    return s ? s : "";
}

// One seat of a match: its session and the messages that session has received, oldest first. The
// message callback keeps a raw pointer to this object, so a Player must not move once seat() has
// made it.
struct Player {
    std::unique_ptr<OnlineSession> session;
    std::vector<std::pair<std::string, json>> got;

    // Adds each comparison as 0 or 1. The log is not cleared during a test, so counts only grow:
    // to wait for a further message, take the count first and wait for a larger one.
    int count(const std::string& type) const {
        int n = 0;
        for (const auto& [t, p] : got) n += t == type;
        return n;
    }
    // Searches from the newest entry back and gives null when no such message has come. The
    // pointer leads into `got`, so a message arriving in a later pumpUntil may reallocate the
    // vector and leave it dangling.
    const json* last(const std::string& type) const {
        for (auto it = got.rbegin(); it != got.rend(); ++it)
            if (it->first == type) return &it->second;
        return nullptr;
    }
};

class RoomLive : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here makes the test framework skip the test body, so no test goes on to
        // parse an empty address.
        ASSERT_FALSE(serverUrl().empty())
            << "QUORVEL_TEST_SERVER is not set: run tests/online/online_match_test.sh";
        // The store is one per process, so it is reset and opened on this test's own directory; a
        // seat kept by an earlier test can't be picked up.
        engine::PrefStore::resetForTests();
        ASSERT_TRUE(engine::PrefStore::instance().open(dir_.path()));
    }
    void TearDown() override { engine::PrefStore::resetForTests(); }

    // Opens a session and asks for a seat in `room`. This only starts the request; the answers
    // arrive while pumpUntil runs. The returned reference holds until the test ends, because
    // players_ owns each Player through a pointer and may grow without moving it.
    Player& seat(const std::string& room, const std::string& name) {
        auto p = std::make_unique<Player>();
        p->session = std::make_unique<OnlineSession>(*quorvel::net::parseEndpoint(serverUrl()),
                                                     serverUrl(), *net_);
        Player* raw = p.get();
        // Registered before find(), so that even the first message of the room is logged.
        p->session->onMessage(
            [raw](const std::string& t, const json& j) { raw->got.emplace_back(t, j); });
        p->session->find(room, {{"name", name}, {"avatar", 1}, {"build", "room-live"}});
        players_.push_back(std::move(p));
        return *raw;
    }

    // Runs the frame loop (drain, session updates) until `done` or `seconds` of real time.
    bool pumpUntil(const std::function<bool()>& done, double seconds = 15.0) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            queue_.drain();
            // Each pass tells the sessions that 1/60 s went by, though it may last little more
            // than the 5 ms sleep. Time counted from these updates can therefore run up to about
            // three times as fast as the clock that limits the loop (16.7 ms against 5 ms).
            for (auto& p : players_) p->session->update(1.0f / 60.0f);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Decides the result when the time is up, and also when `seconds` is 0 and the loop never
        // ran.
        return done();
    }

    // Both players seated in a fresh match: [shooter, waiter].
    std::pair<Player*, Player*> match(const std::string& room) {
        // The number is how many players exist already, so the names differ within a test: the
        // first match seats Alice0 and Bobby1.
        Player& a = seat(room, "Alice" + std::to_string(players_.size()));
        Player& b = seat(room, "Bobby" + std::to_string(players_.size()));
        // Not an ASSERT, which can't be used in a function that returns a value. After a timeout
        // the pair may hold nulls, so callers assert both pointers before using them.
        EXPECT_TRUE(pumpUntil([&] { return a.count("turn") && b.count("turn"); }));
        const json* sa = a.last("start");
        const json* ta = a.last("turn");
        if (!sa || !ta) return {nullptr, nullptr};
        const int turn = (*ta)["seat"].get<int>();
        // Joining first doesn't decide who shoots. If a's start message says seat 1 and the turn
        // message names seat 0, b is returned as the shooter.
        return (*sa)["seat"].get<int>() == turn ? std::pair{&a, &b} : std::pair{&b, &a};
    }

    // Builds a shot the server should accept from what it last told this player: the shot number
    // of the latest turn and the middle of the thrust band, so a band of 2 to 6 gives 4. Needs a
    // start and a turn message already received.
    json validShot(const Player& p) {
        const json& bands = (*p.last("start"))["bands"];
        return {{"shotNo", (*p.last("turn"))["shotNo"]},
                {"place", 0.0},
                {"heading", 0.0},
                {"thrust",
                 0.5 * (bands["thrust"][0].get<double>() + bands["thrust"][1].get<double>())}};
    }

    scratch::TempDir dir_{"room-live"};
    engine::MainThreadQueue queue_;
    // The desktop's own transport (libcurl and libwebsockets), as the game uses it.
    std::unique_ptr<engine::NetService> net_ = engine::makeSystemNet(queue_);
    // Declared last so that it is destroyed first: the sessions use net_, which in turn was built
    // on queue_.
    std::vector<std::unique_ptr<Player>> players_;
};

TEST_F(RoomLive, TwoPlayersAreSeatedInOneFriendlyMatch) {
    const auto seats = match("moscow");
    Player* shooter = seats.first;
    Player* waiter = seats.second;
    ASSERT_TRUE(shooter && waiter);
    const json& s1 = *shooter->last("start");
    const json& s2 = *waiter->last("start");
    EXPECT_EQ(s1["matchId"], s2["matchId"]);
    EXPECT_NE(s1["seat"], s2["seat"]);
    EXPECT_EQ(s1["friendly"], true);
    EXPECT_EQ(s1["board"]["posBits"], s2["board"]["posBits"]);
    ASSERT_EQ(s1["players"].size(), 2u);
    EXPECT_EQ(shooter->session->state(), OnlineSession::State::Playing);
    // The seat and its token are on disk, for a restart.
    EXPECT_TRUE(OnlineSession::hasStoredSeat(serverUrl()));
    // Closing and reopening makes the read below come from the directory and not from values still
    // held in memory.
    engine::PrefStore::instance().close();
    ASSERT_TRUE(engine::PrefStore::instance().open(dir_.path()));
    const json stored =
        json::parse(engine::PrefStore::instance().getString(quorvel::net::kSeatKey));
    EXPECT_EQ(stored["matchId"], s1["matchId"]);
    EXPECT_NE(stored["token"].get<std::string>().find(':'), std::string::npos);
}

TEST_F(RoomLive, AShotReachesBothPlayersWithTheRefereesOutcome) {
    const auto seats = match("mumbai");
    Player* shooter = seats.first;
    Player* waiter = seats.second;
    ASSERT_TRUE(shooter && waiter);
    const json shot = validShot(*shooter);
    shooter->session->shoot(shot["shotNo"], shot["place"], shot["heading"], shot["thrust"]);
    ASSERT_TRUE(pumpUntil([&] { return shooter->count("outcome") && waiter->count("outcome"); }));
    for (const Player* p : {shooter, waiter}) {
        const json& s = *p->last("shot");
        EXPECT_EQ(s["shotNo"], shot["shotNo"]);
        EXPECT_DOUBLE_EQ(s["thrust"].get<double>(), shot["thrust"].get<double>());
    }
    EXPECT_EQ((*shooter->last("outcome"))["board"]["posBits"],
              (*waiter->last("outcome"))["board"]["posBits"]);
    // The board in an outcome already carries the number of the next shot: after shot 7 it says 8.
    EXPECT_EQ((*shooter->last("outcome"))["board"]["shotNo"].get<int>(),
              shot["shotNo"].get<int>() + 1);
}

TEST_F(RoomLive, HostileFramesAreRefusedAndNeverReachTheOtherPlayer) {
    const auto seats = match("washington");
    Player* shooter = seats.first;
    Player* waiter = seats.second;
    ASSERT_TRUE(shooter && waiter);
    const json good = validShot(*shooter);
    json outOfBand = good;
    outOfBand["thrust"] = 1e9;
    json notANumber = good;
    notANumber["place"] = "left";
    auto* raw = waiter->session->connection();
    // Out of turn, out of band, wrong fields, unknown type, not msgpack, oversized.
    waiter->session->shoot(good["shotNo"], good["place"], good["heading"], good["thrust"]);
    // Sent on the connection itself, because shoot() takes separate values and the text in `place`
    // has to go out unchanged.
    shooter->session->connection()->send("shoot", outOfBand);
    shooter->session->connection()->send("shoot", notANumber);
    raw->send("teleport", {{"x", 1}});
    raw->sendRaw({0x0D, 0xA4, 'c', 'h', 'a', 't', 0xC1, 0xC1});
    raw->send("chat", {{"smiley", std::string(2000, 'x')}});
    // The waiter sent four bad frames and the shooter two, and each must be answered with its own
    // refusal.
    ASSERT_TRUE(
        pumpUntil([&] { return waiter->count("refused") >= 4 && shooter->count("refused") >= 2; }));
    // A played shot is announced to both seats, so both logs are checked.
    EXPECT_EQ(waiter->count("shot"), 0);
    EXPECT_EQ(shooter->count("shot"), 0);
    // The match goes on: the shooter's good shot is played.
    shooter->session->shoot(good["shotNo"], good["place"], good["heading"], good["thrust"]);
    ASSERT_TRUE(pumpUntil([&] { return waiter->count("outcome") == 1; }));
    EXPECT_EQ(waiter->count("shot"), 1);
    // A second shot for the same turn is refused.
    const int refusedBefore = shooter->count("refused");
    // Repeats the shot number that has just been played.
    shooter->session->shoot(good["shotNo"], good["place"], good["heading"], good["thrust"]);
    ASSERT_TRUE(pumpUntil([&] { return shooter->count("refused") > refusedBefore; }));
    EXPECT_EQ(waiter->count("shot"), 1);
    EXPECT_EQ(shooter->session->state(), OnlineSession::State::Playing);
    EXPECT_EQ(waiter->session->state(), OnlineSession::State::Playing);
}

TEST_F(RoomLive, AChatFloodIsCutToTheRateAndTheRestRefused) {
    const auto seats = match("thailand");
    Player* shooter = seats.first;
    Player* waiter = seats.second;
    ASSERT_TRUE(shooter && waiter);
    // i % 6 stays within 0 to 5, all valid smileys, so only the rate can cause a refusal here.
    for (int i = 0; i < 10; ++i) shooter->session->chat(i % 6);
    // Each message ends either as a refusal to the shooter or as a chat at the waiter, so a sum of
    // 10 means all are accounted for. With at most 4 let through, at least 6 must be refused.
    ASSERT_TRUE(pumpUntil([&] { return shooter->count("refused") + waiter->count("chat") >= 10; }));
    EXPECT_GE(waiter->count("chat"), 1);
    EXPECT_LE(waiter->count("chat"), 4);
    EXPECT_GE(shooter->count("refused"), 6);
    // A smiley outside the box is refused too.
    const int before = waiter->count("chat");
    shooter->session->chat(6);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // An absence gives no event to wait for, so the frames simply run for half a second and the
    // result is ignored.
    pumpUntil([] { return false; }, 0.5);
    EXPECT_EQ(waiter->count("chat"), before);
}

TEST_F(RoomLive, ADroppedSocketTakesItsSeatBackInTheSameMatch) {
    const auto seats = match("mumbai");
    Player* shooter = seats.first;
    Player* waiter = seats.second;
    ASSERT_TRUE(shooter && waiter);
    const std::string matchId = shooter->session->matchId();
    // The server sends a start message again when the seat is taken back, so the return shows as a
    // count above this one.
    const int starts = shooter->count("start");
    shooter->session->dropConnection();
    // Waiting for "away" first proves the server noticed the drop before the return is looked for.
    ASSERT_TRUE(pumpUntil([&] { return waiter->count("away") == 1; }));
    ASSERT_TRUE(
        pumpUntil([&] { return shooter->count("start") > starts && waiter->count("back") == 1; }));
    EXPECT_EQ(shooter->session->reconnects(), 1);
    EXPECT_EQ(shooter->session->matchId(), matchId);
    EXPECT_EQ(shooter->session->state(), OnlineSession::State::Playing);
    // And it still holds the turn: its shot is played.
    const json shot = validShot(*shooter);
    shooter->session->shoot(shot["shotNo"], shot["place"], shot["heading"], shot["thrust"]);
    ASSERT_TRUE(pumpUntil([&] { return waiter->count("outcome") == 1; }));
}

TEST_F(RoomLive, LeavingForfeitsTheMatchToTheOtherPlayer) {
    const auto seats = match("moscow");
    Player* shooter = seats.first;
    Player* waiter = seats.second;
    ASSERT_TRUE(shooter && waiter);
    const int waiterSeat = (*waiter->last("start"))["seat"];
    shooter->session->leave();
    ASSERT_TRUE(pumpUntil([&] { return waiter->count("end") == 1; }));
    const json& end = *waiter->last("end");
    EXPECT_EQ(end["winner"].get<int>(), waiterSeat);
    EXPECT_EQ(end["reason"], "forfeit");
    EXPECT_EQ(waiter->session->state(), OnlineSession::State::Over);
    // Both sessions share the one store in this process, so this holds only when neither has left
    // a seat behind.
    EXPECT_FALSE(OnlineSession::hasStoredSeat(serverUrl()));
}

}  // namespace
