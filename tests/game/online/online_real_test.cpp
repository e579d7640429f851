// The window's screens of real online play against a game server played by the scripted
// transport (so the server says exactly what a test needs, when it needs it): "Play a friend" on
// the Online screen (a friend's code typed and joined, every refusal in the server's words, the
// back key), a code of our own shown, shared and made anew when it runs out, a name the server
// refuses, and matches that end with no result or move to the player's other device.
//
// A real match's frames keep to the wall clock, so these tests take real seconds.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/net/scripted_net.h"
#include "engine/platform/platform.h"
#include "engine/platform/share_service.h"
#include "engine/render/input.h"
#include "engine/ui/input_field.h"
#include "game/online/finding_opponent.h"
#include "game/online/friend_popup.h"
#include "game/online/net/online_session.h"
#include "game/online/net_match.h"
#include "game/online/referee/referee_service.h"
#include "game/player/constants.h"
#include "game/striker/striker_controller.h"
#include "tests/game/online/net/scripted_server.h"
#include "tests/game/online/online_test_support.h"

namespace {

using namespace online_net_test;
using quorvel::net::OnlineSession;

constexpr const char* kUrl = "ws://game.test:2567";

class RealOnline : public online_test::OnlineFixture {
  protected:
    void TearDown() override {
        // The link to the server outlives scenes, not the App.
        quorvel::netLink::forgetServer();
        online_test::OnlineFixture::TearDown();
    }
    // The home screen with a server named, its network and share played by the test.
    void openWithServer(const std::string& name = "Mirabel",
                        const std::function<void()>& beforeLaunch = {}) {
        quorvel::netLink::configure(*quorvel::net::parseEndpoint(kUrl), kUrl);
        openHome({}, [&] {
            onNetwork();
            auto net = std::make_unique<engine::ScriptedNet>(app().platform().mainThread());
            net_ = net.get();
            app().platform().setNet(std::move(net));
            auto share = std::make_unique<engine::RecordingShare>();
            share_ = share.get();
            app().platform().setShare(std::move(share));
            prefs().setString(quorvel::Constants::KEY_PLAYER_NAME, name);
            if (beforeLaunch) beforeLaunch();
        });
        server_ = std::make_unique<ScriptedServer>(*net_, [this] { stepFrames(1); });
    }
    void openFriendPopup() {
        if (!shown("MultiplayerPanel")) openRooms();
        tapOn("FriendButton");
        stepSeconds(0.4f);
        ASSERT_TRUE(shown("FriendPopup"));
    }
    // Typed as a player types: the field taken, what it held erased, the code typed.
    void typeCode(const std::string& code) {
        tapOn("CodeInput");
        auto* field = find("CodeInput")->getComponent<engine::InputField>();
        for (std::size_t i = field->text().size(); i > 0; --i) app().input().keyBackspace();
        app().input().textInput(code);
        stepFrames(1);
    }
    std::string hint() { return textOf("FriendPopup/Bg/CodeHint"); }
    std::string reason() {
        return shown("ReasonText") ? textOf(std::string(online_test::kPanel) + "/ReasonText") : "";
    }

    // What a match's `start` says, for seat `seat` against `other`.
    static json startFor(int seat, const std::string& other, bool isPrivate) {
        const auto board = quorvel::referee::openingBoard(7, 1, true);
        json players = json::array({{{"name", "Mirabel"}, {"avatar", 1}}});
        players.insert(seat == 1 ? players.end() : players.begin(),
                       json{{"name", other}, {"avatar", 4}});
        return {{"matchId", "R1"},     {"seat", seat},
                {"seed", 7},           {"first", 1},
                {"players", players},  {"board", quorvel::referee::boardJson(board)},
                {"turnSeconds", 30},   {"friendly", true},
                {"private", isPrivate}};
    }

    // Seated as `seat` in a friendly room's match against Boris, the board up, seat 1 to shoot.
    void seatedInAMatch(int seat) {
        openWithServer();
        openRooms();
        pickRoom(1);
        server().seat("tok");
        server().send("start", startFor(seat, "Boris", false));
        server().send("turn", {{"seat", 1}, {"shotNo", 0}, {"secondsLeft", 30}});
        ASSERT_TRUE(stepUntil([&] { return onBoard(); }, 6.0f));
        stepSeconds(1.0f);
    }

    ScriptedServer& server() { return *server_; }
    engine::ScriptedNet* net_ = nullptr;
    engine::RecordingShare* share_ = nullptr;
    std::unique_ptr<ScriptedServer> server_;
};

TEST_F(RealOnline, AFriendsCodeIsTypedAndJoinedAndEveryRefusalIsShownInTheServersWords) {
    openWithServer();
    openFriendPopup();
    const std::vector<std::pair<int, std::string>> refusals = {
        {400, "a code is 6 letters and digits"},
        {404, "no room has this code: check it with your friend"},
        {410, "this code has expired: ask your friend for a new one"},
        {410, "the friend who made this code left before you came"},
        {409, "this room already has two players"},
        {525, "name has invisible characters"},
    };
    for (const auto& [status, error] : refusals) {
        SCOPED_TRACE(error);
        typeCode("zzzz22");
        tapOn("JoinCodeButton");
        EXPECT_EQ(hint(), quorvel::FriendPopup::kJoiningLine);
        const engine::HttpRequest& r = server().lastRequest();
        EXPECT_EQ(r.url, "http://game.test:2567/private/join");
        const json body = json::parse(r.body);
        EXPECT_EQ(body["code"], "zzzz22") << "sent as typed: the server reads it";
        EXPECT_EQ(body["name"], "Mirabel");
        server().answer(refusal(status, error));
        stepFrames(2);
        EXPECT_EQ(hint(), error);
        EXPECT_TRUE(shown("FriendPopup")) << "it stays for another try";
        EXPECT_FALSE(shown(online_test::kPanel));
    }
    // The right code: the seat is ours, and the matchmaking screen names the friend.
    typeCode("k7p x3m");
    tapOn("JoinCodeButton");
    EXPECT_EQ(json::parse(server().lastRequest().body)["code"], "k7p x3m");
    server().seat("tok");
    stepSeconds(0.5f);
    EXPECT_FALSE(shown("FriendPopup"));
    ASSERT_TRUE(shown(online_test::kPanel));
    server().send("start", startFor(2, "Asha", true));
    ASSERT_TRUE(stepUntil([&] { return found(); }, 2.0f)) << title();
    EXPECT_TRUE(textVisible("Asha"));
    EXPECT_FALSE(shown("CodeCard")) << "a friend's room shows no code of ours";
    // The back key on the matchmaking screen is its Home: before the board opens, the seat is
    // given up (the match would otherwise start without us).
    app().input().pressBack();
    stepFrames(3);
    EXPECT_FALSE(shown(online_test::kPanel));
    EXPECT_EQ(net_->socket(server().lastSocket()).sent.back(), (Bytes{0x0C}));
    stepSeconds(3.5f);
    EXPECT_NE(scene(), "Game2") << "no board after Home";
    EXPECT_FALSE(OnlineSession::hasStoredSeat(kUrl));
}

TEST_F(RealOnline, TheBackKeyClosesThePlayAFriendPopupAndGivesUpAJoinUnderWay) {
    openWithServer();
    openFriendPopup();
    typeCode("K7PX3M");
    tapOn("JoinCodeButton");
    const std::size_t asked = server().requests() - 1;
    app().input().pressBack();
    stepSeconds(0.5f);
    EXPECT_FALSE(shown("FriendPopup"));
    EXPECT_TRUE(shown("MultiplayerPanel")) << "one press closes the popup, not the screen";
    EXPECT_TRUE(net_->request(asked).cancelled) << "the seat asked for is given up";
    EXPECT_EQ(net_->socketCount(), 0u);
    // Close does the same; and the popup opens again on a blank hint.
    openFriendPopup();
    EXPECT_EQ(hint(), "");
    tapOn("CloseFriendButton");
    stepSeconds(0.5f);
    EXPECT_FALSE(shown("FriendPopup"));
    app().input().pressBack();
    stepFrames(3);
    EXPECT_TRUE(shown("HomePanel"));
}

TEST_F(RealOnline, ACodeOfOurOwnIsShownSharedAndMadeAnewWhenItRunsOut) {
    openWithServer();
    openFriendPopup();
    tapOn("MakeCodeButton");
    stepSeconds(0.5f);
    EXPECT_FALSE(shown("FriendPopup"));
    ASSERT_TRUE(shown(online_test::kPanel));
    EXPECT_EQ(title(), "PLAY A FRIEND");
    EXPECT_EQ(status(), "MAKING A CODE");
    EXPECT_EQ(server().lastRequest().url, "http://game.test:2567/private/create");
    EXPECT_EQ(json::parse(server().lastRequest().body)["name"], "Mirabel");
    server().seat("tok", {{"code", "K7PX3M"}, {"codeSeconds", 600}});
    stepFrames(2);
    ASSERT_TRUE(shown("CodeCard"));
    EXPECT_EQ(textOf("CodeText"), "K7PX3M");
    EXPECT_EQ(status(), "SHARE YOUR CODE");
    EXPECT_NE(textOf("CodeLife").find("Good for 10:00"), std::string::npos) << textOf("CodeLife");
    stepSeconds(2.2f);
    EXPECT_NE(textOf("CodeLife").find("Good for 9:58"), std::string::npos) << textOf("CodeLife");

    tapOn("ShareCodeButton");
    ASSERT_EQ(share_->shared().size(), 1u);
    EXPECT_NE(share_->shared()[0].text.find("K7PX3M"), std::string::npos);
    EXPECT_TRUE(textVisible(quorvel::FindingOpponent::kCopiedLine));
    stepSeconds(2.2f);
    EXPECT_FALSE(textVisible(quorvel::FindingOpponent::kCopiedLine)) << "said for a moment";

    // Nobody came: the maker is told, and makes another.
    server().send("expired", {{"code", "K7PX3M"}});
    server().close(4000);
    stepFrames(2);
    EXPECT_EQ(title(), "CODE EXPIRED");
    EXPECT_NE(reason().find("K7PX3M"), std::string::npos) << reason();
    EXPECT_FALSE(shown("ShareCodeButton"));
    ASSERT_TRUE(shown("NewCodeButton"));
    const std::size_t asked = server().requests();
    tapOn("NewCodeButton");
    ASSERT_EQ(server().requests(), asked + 1);
    EXPECT_EQ(server().lastRequest().url, "http://game.test:2567/private/create");
    server().seat("tok2", {{"code", "Q9RS2T"}, {"codeSeconds", 600}});
    stepFrames(2);
    EXPECT_EQ(textOf("CodeText"), "Q9RS2T");
    EXPECT_TRUE(shown("ShareCodeButton"));
    EXPECT_EQ(reason(), "");
    // The friend comes.
    server().send("start", startFor(1, "Boris", true));
    ASSERT_TRUE(stepUntil([&] { return found(); }, 2.0f)) << title();
    EXPECT_FALSE(shown("CodeCard"));
    EXPECT_TRUE(textVisible("Boris"));
}

TEST_F(RealOnline, ANameTheServerRefusesIsShownInItsWordsAndABusyServerIsAskedAgain) {
    openWithServer();
    openRooms();
    pickRoom(1);
    ASSERT_TRUE(shown(online_test::kPanel));
    EXPECT_EQ(server().lastRequest().url, "http://game.test:2567/matchmake/joinOrCreate/mumbai");
    server().answer(refusal(429,
                            "too many seats asked for at once from this address (3); try "
                            "again in a few seconds"));
    stepFrames(2);
    EXPECT_EQ(title(), "FINDING OPPONENT") << "still looking";
    ASSERT_TRUE(stepUntil([&] { return server().requests() == 2; }, 1.5f));
    server().answer(refusal(525, "name has control characters"));
    stepFrames(2);
    EXPECT_EQ(title(), "NO OPPONENT");
    EXPECT_EQ(status(), "THE SERVER SAID NO");
    EXPECT_EQ(reason(), "name has control characters");
    // No server at all says so too.
    tapOn("FindingHomeButton");
    stepFrames(3);
    if (!shown("PlayRoomButton1")) openRooms();
    pickRoom(1);
    server().answer({0, "", "could not connect to game.test"});
    stepFrames(2);
    EXPECT_EQ(status(), "SERVER UNREACHABLE");
    EXPECT_EQ(reason(), "could not connect to game.test");
}

TEST_F(RealOnline, ANameIsCutBetweenCharactersForTheServerAndNeverBreaksTheRequest) {
    struct Case {
        std::string stored;
        std::string sent;
    };
    const std::string a16 =
        "\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84"
        "\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84";
    const std::vector<Case> cases = {
        {a16, a16},  // 16 letters of two bytes each: all of them
        {"ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOP"},
        {"Bob", "Bob_"},
        {"Ab\xFF\xFE"
         "cd",
         "Ab\xEF\xBF\xBD\xEF\xBF\xBD"
         "cd"},  // broken UTF-8 goes as U+FFFD
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sent);
        openWithServer(k.stored);
        openRooms();
        pickRoom(1);
        ASSERT_GE(server().requests(), 1u);
        const json body = json::parse(server().lastRequest().body, nullptr, false);
        ASSERT_TRUE(body.is_object()) << server().lastRequest().body;
        EXPECT_EQ(body["name"], k.sent);
        quorvel::netLink::forgetServer();
        endRun();
    }
}

// A match on the board that ends with no winner, or goes on on another device: the result screen
// says which, and the seat is not kept.
TEST_F(RealOnline, AMatchWithNoResultOrMovedToAnotherDeviceSaysSoOnTheResultScreen) {
    struct Case {
        const char* name;
        std::function<void(ScriptedServer&)> end;
        std::string title;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"nobody played",
         [](ScriptedServer& s) {
             s.send("end", {{"winner", 0}, {"reason", "abandoned"}, {"tallies", {0, 0}}});
             s.close(4000);
         },
         "NO RESULT", "Match abandoned: nobody played"},
        {"the server stopping",
         [](ScriptedServer& s) {
             s.send("end", {{"winner", 0}, {"reason", "aborted"}, {"tallies", {0, 0}}});
             s.close(4001);
         },
         "NO RESULT", "Match stopped by the server: no result"},
        {"taken by our other device", [](ScriptedServer& s) { s.close(4101); }, "MATCH MOVED",
         "This match goes on on your other device"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_NO_FATAL_FAILURE(seatedInAMatch(1));
        ASSERT_TRUE(OnlineSession::hasStoredSeat(kUrl));
        const std::size_t asked = server().requests();
        k.end(server());
        ASSERT_TRUE(
            stepUntil([&] { return shown(online_test::kPanel) && title() == k.title; }, 5.0f))
            << title() << " / " << status();
        EXPECT_EQ(status(), k.status);
        EXPECT_FALSE(textVisible("YOU WON!"));
        EXPECT_FALSE(textVisible("YOU LOST.."));
        EXPECT_FALSE(OnlineSession::hasStoredSeat(kUrl));
        stepSeconds(2.0f);
        EXPECT_EQ(server().requests(), asked) << "the seat is not asked for again";
        quorvel::netLink::forgetServer();
        endRun();
    }
}

// The server's end of a match played out waits for its last shot to be shown here; a board that
// never shows it (here: the shot's own message never came) still reaches the result, on the
// server's word and its board.
TEST_F(RealOnline, AMatchTheServerEndedReachesTheResultWhenItsLastShotIsNeverShown) {
    ASSERT_NO_FATAL_FAILURE(seatedInAMatch(1));
    auto board = quorvel::referee::openingBoard(7, 1, true);
    board.over = quorvel::MatchEnd{2, quorvel::EndReason::Score};
    const json outcome = {{"potted", json::array()}, {"foul", "none"}, {"frames", 60}};
    server().send("outcome", {{"seat", 2},
                              {"shotNo", 0},
                              {"outcome", outcome},
                              {"board", quorvel::referee::boardJson(board)}});
    server().send("end", {{"winner", 2},
                          {"reason", "score"},
                          {"tallies", {0, 0}},
                          {"board", quorvel::referee::boardJson(board)}});
    stepSeconds(3.0f);
    EXPECT_FALSE(textVisible("YOU LOST..")) << "the last shot has its time to be shown first";
    ASSERT_TRUE(stepUntil([&] { return textVisible("YOU LOST.."); }, 16.0f))
        << "the result never came: " << title() << " / " << status();
}

// A stored seat that is no seat (the store damaged, or written by hand) is named in the log as a
// warning, without its text, and forgotten as the home screen opens; no seat is asked for, and
// the rooms still find a match.
TEST_F(RealOnline, AGarbageStoredSeatIsLoggedAndForgottenAtTheHomeScreen) {
    const std::string damaged[] = {
        "not json at all {",
        "",
        "[1,2,3]",
        R"({"server":5,"token":7,"seat":"two"})",
        std::string(R"({"server":")") + kUrl + R"(","token":"no-colon-here","seat":1})",
    };
    for (const std::string& seat : damaged) {
        SCOPED_TRACE(seat);
        engine::log::clearRecent();
        openWithServer("Mirabel", [&] { prefs().setString(quorvel::net::kSeatKey, seat); });
        stepSeconds(0.5f);
        const std::string log = engine::log::recent();
        EXPECT_NE(log.find("[warning] online: the stored seat is damaged"), std::string::npos)
            << log;
        if (!seat.empty()) {
            EXPECT_EQ(log.find(seat), std::string::npos) << "its text is not logged";
        }
        EXPECT_FALSE(prefs().hasKey(quorvel::net::kSeatKey));
        EXPECT_EQ(server().requests(), 0u) << "no seat was asked for";
        EXPECT_TRUE(shown("HomePanel"));
        quorvel::netLink::forgetServer();
        endRun();
    }
}

// A real match over, the next match the player starts is their own: a computer match has no
// remote side, whatever the last real match left behind.
TEST_F(RealOnline, AfterARealMatchAComputerMatchIsAPlainOne) {
    ASSERT_NO_FATAL_FAILURE(seatedInAMatch(2));
    server().send("end", {{"winner", 1}, {"reason", "forfeit"}, {"tallies", {0, 0}}});
    server().close(4000);
    ASSERT_TRUE(
        stepUntil([&] { return shown(online_test::kPanel) && textVisible("YOU LOST.."); }, 5.0f));
    tapOn("FindingHomeButton");
    ASSERT_TRUE(stepUntil([&] { return scene() == "Home2" && shown("HomePanel"); }, 5.0f));
    tapOn("ComputerCard");
    tapOn("PlayCpuButton");
    ASSERT_TRUE(stepUntil([&] { return onBoard(); }, 5.0f));
    stepSeconds(1.0f);
    EXPECT_EQ(quorvel::netMatch(), nullptr) << "a computer match took the last real match's seat";
    EXPECT_TRUE(striker(2).isControllerAI);
    EXPECT_FALSE(striker(1).isControllerAI);
    EXPECT_FALSE(striker(1).isRemote);
}

// Our shot refused by the referee never happened: the pucks stand where they were and the turn
// is ours again; after the server's cap it takes no more, and the board waits for the turn's end.
TEST_F(RealOnline, ARefusedShotGivesTheTurnBackUntilTheServerClosesTheTurn) {
    openWithServer();
    openRooms();
    pickRoom(1);
    server().seat("tok");
    server().send("start", startFor(1, "Boris", false));
    server().send("turn", {{"seat", 1}, {"shotNo", 0}, {"secondsLeft", 30}});
    ASSERT_TRUE(stepUntil([&] { return onBoard(); }, 6.0f));
    const auto opening = quorvel::referee::openingBoard(7, 1, true);
    auto standsAsTheReferee = [&](const quorvel::referee::Board& b) {
        for (std::size_t i = 0; i < coins().size(); ++i) {
            const glm::vec3 p = coins()[i]->transform().position();
            if (p.x != b.pos[i].x || p.z != b.pos[i].y) return false;
        }
        return true;
    };
    ASSERT_TRUE(waitStrikerReady(1, 5.0f));
    auto shootAndRefuse = [&](const std::vector<std::string>& reasons) {
        const int sent = server().sentOfType("shoot");
        shoot(1, 1.2f);
        ASSERT_TRUE(stepUntil([&] { return server().sentOfType("shoot") == sent + 1; }, 1.0f));
        for (const std::string& why : reasons)
            server().send("refused", {{"what", "shoot"}, {"reason", why}});
    };
    shootAndRefuse({"referee: the striker sits on a puck"});
    ASSERT_TRUE(waitStrikerReady(1, 15.0f)) << "the turn is ours again";
    EXPECT_TRUE(standsAsTheReferee(opening)) << "the refused shot never happened";
    EXPECT_EQ(gm().turnPhase(), quorvel::TurnPhase::Aiming);

    shootAndRefuse({"referee: the striker sits on a puck", "too many refused shots this turn (5)"});
    ASSERT_TRUE(stepUntil([&] { return gm().turnPhase() == quorvel::TurnPhase::Scoring; }, 15.0f));
    stepSeconds(1.0f);
    EXPECT_FALSE(strikerReady(1)) << "no more shots this turn";
    EXPECT_TRUE(standsAsTheReferee(opening));
    EXPECT_TRUE(bannerShown());
    EXPECT_EQ(bannerText(), "Too many refused shots: the turn runs out");
    EXPECT_TRUE(quorvel::netLink::session()->shotsClosed());
    // The server's clock ends the turn; the other seat has it.
    auto skipped = opening;
    quorvel::referee::applySkip(skipped);
    server().send("skipped", {{"seat", 1}, {"board", quorvel::referee::boardJson(skipped)}});
    server().send("turn", {{"seat", 2}, {"shotNo", 1}, {"secondsLeft", 30}});
    ASSERT_TRUE(
        stepUntil([&] { return gm().currentPlayerTurn() == quorvel::TURN::PLAYER_2; }, 5.0f));
    EXPECT_FALSE(quorvel::netLink::session()->shotsClosed());
}

}  // namespace
