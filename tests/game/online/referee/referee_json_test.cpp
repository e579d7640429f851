// The referee's JSON-lines mode through the real `quorvel --referee` process: whole seeded
// matches to their end, the same bits in every process whatever else it judged, and every kind
// of bad request answered with a reason and nothing changed.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "game/board/coin_controller.h"
#include "game/online/referee/referee_service.h"
#include "game/rules/match_rules.h"
#include "tests/game/online/referee/referee_test_support.h"

namespace {

using nlohmann::json;
using quorvel::CoinController;
using namespace quorvel::referee;
using referee_test::RefereeProcess;
using referee_test::Rng;

// Bounds both match loops, so a match that never ends fails its test instead of hanging it.
// playThrough counts shots against it; judgeHere counts requests, the opening "new" among them,
// which leaves at most 599 shots there.
constexpr int kShotLimit = 600;

// What must hold of every board the referee answers, whatever the shot did.
void expectBoardSound(const json& b, const std::string& where) {
    // The ASSERT lines leave this helper alone, not its caller: playThrough records the failure
    // and plays on with the same board.
    ASSERT_TRUE(b.is_object()) << where;
    ASSERT_EQ(b["pucks"].size(), 19u) << where;
    std::string why;
    // Parsing the answer back puts the board through the same reader a "load" depends on, and why
    // carries the parser's reason into the failure message.
    const auto parsed = boardFromJson(b, &why);
    ASSERT_TRUE(parsed.has_value()) << where << ": " << why;
    const Board& board = *parsed;
    // The places the JSON numbers say are the places the bits say.
    for (std::size_t i = 0; i < 19; ++i) {
        // Exact equality on purpose: the decimal number in the JSON must read back as the very
        // same float, so a tolerance here would hide a lost digit.
        EXPECT_EQ(b["pucks"][i][0].get<float>(), board.pos[i].x) << where << " puck " << i;
        EXPECT_EQ(b["pucks"][i][1].get<float>(), board.pos[i].y) << where << " puck " << i;
    }
    // Every puck is on the board, credited to a player, or the queen off it (waiting or won).
    int black = 0, white = 0;
    // Counts the black and white pucks that are off the board, to be set against what the two
    // players are credited with below.
    for (std::size_t i = 0; i < 19; ++i) {
        if (board.inPlay[i]) continue;
        const int kind = puckKind(static_cast<int>(i));
        if (kind == CoinController::COIN_BLACK) ++black;
        if (kind == CoinController::COIN_WHITE) ++white;
        if (kind == CoinController::COIN_QUEEN) {
            // Checked one way only: a queen that is off the board may not still be marked OnBoard.
            // A queen in play is skipped above, whatever her state says.
            EXPECT_NE(board.queen, Queen::OnBoard) << where;
        }
    }
    // No puck may be lost or credited twice. With three blacks off the board, tallies of 2 and 1
    // pass, while 2 and 2 fail.
    EXPECT_EQ(board.tally[0].blacks + board.tally[1].blacks, black) << where;
    EXPECT_EQ(board.tally[0].whites + board.tally[1].whites, white) << where;
    // The JSON "tallies" are scores, as score() works them out for seats 1 and 2, not the puck
    // counts held in board.tally. Index 0 belongs to seat 1.
    EXPECT_EQ(b["tallies"][0].get<int>(), score(board, 1)) << where;
    EXPECT_EQ(b["tallies"][1].get<int>(), score(board, 2)) << where;
}

struct MatchRecord {
    std::vector<std::string> answers;  // every answer line of the match, in order
    // Stays null when the "new" request got no answer, which the caller tests before it reads
    // anything from the board.
    json last;                         // the last board
    int shots = 0;
};

// Plays match `name` to its end through `referee`, the seeded player taking both seats.
MatchRecord playThrough(RefereeProcess& referee, const std::string& name, std::uint64_t seed,
                        bool freeStyle, int first) {
    MatchRecord r;
    // The same number seeds the match in the referee and the player here, so one seed fixes both
    // the opening and the choice of shots.
    Rng rng(seed);
    const auto started = referee.askLine(json{
        {"cmd", "new"}, {"match", name}, {"seed", seed}, {"first", first}, {"freeStyle", freeStyle}}
                                             .dump());
    // No answer at all: the empty record goes back with last still null.
    if (!started) return r;
    r.answers.push_back(*started);
    json board = json::parse(*started)["board"];
    // "over" is null while the match runs and an object with a winner and a reason once it has
    // ended. The loop can also stop at the limit or at a break, so the caller must look at "over"
    // again to know which it was.
    while (board["over"].is_null() && r.shots < kShotLimit) {
        const int seat = board["turn"].get<int>();
        // Read before "suggest" is sent, so the check for shotNo + 1 further down would also catch
        // a suggestion that was counted as a shot.
        const int shotNo = board["shotNo"].get<int>();
        const Board current = *boardFromJson(board);
        // The referee's own seeded player suggests the shot this process's would pick.
        const std::uint64_t pick = rng.next();
        Rng same(pick);
        const ShotNumbers mine = referee_test::botShot(current, same);
        const auto suggested = referee.ask({{"cmd", "suggest"}, {"match", name}, {"seed", pick}});
        if (!suggested) break;
        EXPECT_EQ((*suggested)["seat"], seat);
        EXPECT_EQ((*suggested)["shot"]["place"].get<float>(), mine.place);
        EXPECT_EQ((*suggested)["shot"]["heading"].get<float>(), mine.heading);
        EXPECT_EQ((*suggested)["shot"]["thrust"].get<float>(), mine.thrust);
        // The shot sent is the local one, not the suggestion. If the two differ, the checks above
        // report it and the match still goes on along the local player's line.
        const auto line = referee.askLine(referee_test::shotRequest(name, seat, mine).dump());
        if (!line) break;
        r.answers.push_back(*line);
        const json a = json::parse(*line);
        EXPECT_TRUE(a["ok"].get<bool>()) << *line;
        // Leaves before "outcome" and "board" are read from a refusal; r.last then holds the last
        // board that was accepted.
        if (!a["ok"].get<bool>()) break;
        ++r.shots;
        const json& o = a["outcome"];
        const json& next = a["board"];
        expectBoardSound(next, name + " shot " + std::to_string(r.shots));
        EXPECT_EQ(o["seat"].get<int>(), seat);
        EXPECT_EQ(next["shotNo"].get<int>(), shotNo + 1);
        if (next["over"].is_null()) {
            // Seats are 1 and 2, so 3 - seat is the other one: 3 - 1 = 2 and 3 - 2 = 1. The turn
            // is not checked on a finished board, where nobody shoots next.
            EXPECT_EQ(next["turn"].get<int>(), o["sameTurn"].get<bool>() ? seat : 3 - seat)
                << *line;
        }
        // A foul never keeps the turn.
        if (o["foul"] != "none") {
            EXPECT_FALSE(o["sameTurn"].get<bool>()) << *line;
        }
        EXPECT_GE(o["frames"].get<int>(), 60);
        // This has to be a copy, since next refers into the answer a, which is gone when this pass
        // of the loop ends.
        board = next;
    }
    r.last = board;
    return r;
}

// The parameters are whether the match is free style and which seat shoots first.
class RefereeWholeMatch : public ::testing::TestWithParam<std::tuple<bool, int>> {};

// Plays one match through a real process, checks the winner and the cleared board against the
// rules, then shows that the finished match takes no more shots and still answers with the same
// board.
TEST_P(RefereeWholeMatch, ASeededMatchIsPlayedToItsEndAndWonByTheHigherScore) {
    const auto [freeStyle, first] = GetParam();
    RefereeProcess referee;
    ASSERT_TRUE(referee.running());
    // The seed depends on the first seat, 12 for seat 1 and 13 for seat 2, and is shared by both
    // scorings.
    const MatchRecord m =
        playThrough(referee, "whole", 11 + static_cast<std::uint64_t>(first), freeStyle, first);
    ASSERT_FALSE(m.last.is_null());
    RecordProperty("shots", m.shots);
    // A match cut off by the shot limit, a refusal or a missing answer still has a null "over" and
    // stops here, before its winner is read.
    ASSERT_FALSE(m.last["over"].is_null()) << "no end after " << m.shots << " shots";
    // Nobody forfeits in this match, so the other endings, "inactivity" and "forfeit", would be
    // wrong here.
    EXPECT_EQ(m.last["over"]["reason"], "score");
    const int s1 = m.last["tallies"][0].get<int>(), s2 = m.last["tallies"][1].get<int>();
    // The winner is worked out again from the final scores with the game's own matchWinner and
    // turned into a seat number, so the referee cannot disagree with the game about who won.
    EXPECT_EQ(m.last["over"]["winner"].get<int>(),
              quorvel::matchWinner(s1, s2) == quorvel::TURN::PLAYER_1 ? 1 : 2);
    // The board is cleared the way the scoring says.
    const Board end = *boardFromJson(m.last);
    int black = 0, white = 0, any = 0;
    for (std::size_t i = 0; i < 19; ++i) {
        if (!end.inPlay[i]) continue;
        ++any;
        // Each comparison adds 1 or 0. The queen adds to neither colour and shows up only in any.
        black += puckKind(static_cast<int>(i)) == CoinController::COIN_BLACK;
        white += puckKind(static_cast<int>(i)) == CoinController::COIN_WHITE;
    }
    // Free style ends with all 19 pucks gone, the queen included. Otherwise one colour has to be
    // gone, and pucks of the other may remain.
    if (freeStyle) {
        EXPECT_EQ(any, 0);
    } else {
        EXPECT_TRUE(black == 0 || white == 0);
    }
    // A shot after the end is refused, and the board stays as it ended.
    const auto after = referee.ask(
        referee_test::shotRequest("whole", m.last["turn"].get<int>(), {0.0f, 0.0f, 9000.0f}));
    // The shot came from the seat the last board names, with numbers inside the bands (place 0,
    // heading 0, thrust 9000), so the end of the match is the reason left to refuse it.
    ASSERT_TRUE(after.has_value());
    EXPECT_FALSE((*after)["ok"].get<bool>());
    EXPECT_EQ((*after)["error"], "the match is over");
    const auto still = referee.ask({{"cmd", "board"}, {"match", "whole"}});
    ASSERT_TRUE(still.has_value());
    EXPECT_EQ((*still)["board"], m.last);
    // A missing answer becomes a null JSON value here, which fails the comparison instead of
    // reading an empty optional.
    EXPECT_EQ(referee.ask({{"cmd", "quit"}}).value_or(json())["ok"], true);
    EXPECT_EQ(referee.finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Scorings, RefereeWholeMatch,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(1, 2)),
                         [](const auto& info) {
                             // Builds names such as FreeStyle_seat1_first and
                             // BlackAndWhite_seat2_first, one for each of the four combinations.
                             return std::string(std::get<0>(info.param) ? "FreeStyle"
                                                                        : "BlackAndWhite") +
                                    "_seat" + std::to_string(std::get<1>(info.param)) + "_first";
                         });

}  // namespace

namespace {

// A seeded match judged by the library in this process: every shot request and the answer it
// got, in order.
struct Judged {
    // The two lists run in step: answers[i] is the reply to requests[i], and index 0 is the "new"
    // that opens the match.
    std::vector<json> requests;
    std::vector<json> answers;
};

Judged judgeHere(const std::string& name, std::uint64_t seed, bool freeStyle) {
    Judged j;
    // A new service on each call, so no match from an earlier call is still held in it.
    RefereeService here;
    Rng rng(seed);
    // No "first" is given, so the service draws the opening seat from the seed, and each shot
    // below takes its seat from the board's turn.
    j.requests.push_back(
        {{"cmd", "new"}, {"match", name}, {"seed", seed}, {"freeStyle", freeStyle}});
    j.answers.push_back(here.handle(j.requests.back().dump()));
    while (j.answers.back()["board"]["over"].is_null() && j.requests.size() < kShotLimit) {
        const Board b = *boardFromJson(j.answers.back()["board"]);
        // Each shot is chosen from the board in the previous answer, with one Rng running through
        // the whole match. Once recorded, the requests can be sent again elsewhere without
        // choosing anything anew.
        j.requests.push_back(
            referee_test::shotRequest(name, b.turn, referee_test::botShot(b, rng)));
        j.answers.push_back(here.handle(j.requests.back().dump()));
    }
    return j;
}

TEST(RefereeDeterminism, TheSameShotsGiveTheSameBitsInAnyProcessWhateverItJudgedBefore) {
    const Judged a = judgeHere("a", 21, true);
    // Match a must reach its end within the limit, or the comparisons below would cover only part
    // of a match.
    ASSERT_FALSE(a.answers.back()["board"]["over"].is_null());
    const Judged others[2] = {judgeHere("b", 22, false), judgeHere("c", 23, true)};

    // A process that judges match a and nothing else.
    RefereeProcess alone;
    // Replays the recorded requests in order and compares whole answers, so outcome, scores and
    // places must all agree, not just the final board.
    for (std::size_t i = 0; i < a.requests.size(); ++i) {
        const auto got = alone.ask(a.requests[i]);
        ASSERT_TRUE(got.has_value()) << "request " << i;
        EXPECT_EQ(*got, a.answers[i]) << "request " << i;
    }
    EXPECT_EQ(alone.finish(), 0);

    // One that has judged two other matches first, goes on judging them between a's shots, and
    // ends one and starts it again under the same name.
    RefereeProcess busy;
    // The first half of each other match goes in before a starts: of 81 requests, indexes 0 to 39.
    // Here it is enough that each is answered; the second half is compared below.
    for (const Judged& o : others)
        for (std::size_t i = 0; i < o.requests.size() / 2; ++i)
            ASSERT_TRUE(busy.ask(o.requests[i]));
    for (std::size_t i = 0; i < a.requests.size(); ++i) {
        for (const Judged& o : others) {
            // Carries on where the first half stopped. With 81 requests the half is 40, so a's
            // request 0 is preceded by index 40, its request 1 by index 41, until the list runs
            // out.
            const std::size_t k = o.requests.size() / 2 + i;
            if (k < o.requests.size()) {
                const auto got = busy.ask(o.requests[k]);
                ASSERT_TRUE(got.has_value());
                EXPECT_EQ(*got, o.answers[k])
                    << "match " << o.requests[0]["match"] << " request " << k;
            }
        }
        // Halfway through a, match b is ended and opened again with its first request, which must
        // give its first answer again. b's list has to be used up by this point, because a later
        // request from it would reach the new match and not the one it was recorded from. Keep
        // this in mind when changing the seeds.
        if (i == a.requests.size() / 2) {
            EXPECT_EQ(busy.ask({{"cmd", "end"}, {"match", "b"}}).value_or(json())["ok"], true);
            EXPECT_EQ(busy.ask(others[0].requests[0]).value_or(json()), others[0].answers[0]);
        }
        const auto got = busy.ask(a.requests[i]);
        ASSERT_TRUE(got.has_value()) << "request " << i;
        // The whole answer is compared on the next line; the bits come first so that a drift in
        // the places is named as such in the failure.
        EXPECT_EQ((*got)["board"]["posBits"], a.answers[i]["board"]["posBits"]) << "request " << i;
        EXPECT_EQ(*got, a.answers[i]) << "request " << i;
    }
    EXPECT_EQ(busy.finish(), 0);

    // And this process, which has judged all three by now, judges a again the same way.
    EXPECT_EQ(judgeHere("a", 21, true).answers, a.answers);
}

// ------------------------------------------------------------------ refusals

struct BadRequest {
    // Becomes the test's name, so it must be unique and hold only letters, digits and underscores.
    const char* name;
    std::string line;
    // The exact text of the "error" field, which the log must also contain after a colon and a
    // space.
    const char* error;
};

class RefereeBadRequest : public ::testing::TestWithParam<BadRequest> {};

// Sets up two matches, m and n, sends the one bad line, then compares both boards, the number of
// matches and an ordinary request with what they should be.
TEST_P(RefereeBadRequest, IsAnsweredWithItsReasonAndChangesNothing) {
    const BadRequest& c = GetParam();
    RefereeService referee;
    std::ostringstream log;
    referee.setLog(&log);
    // Seat 1 opens, so the cases that shoot or skip for seat 2 are out of turn, and the other bad
    // shots fail for their own reason.
    ASSERT_EQ(referee.handle(R"({"cmd":"new","match":"m","seed":4,"first":1})")["ok"], true);
    // A puck under seat 1's striker at the place -0.9 of their baseline.
    json b = referee.handle(R"({"cmd":"board","match":"m"})")["board"];
    // The bits still hold the puck's old place, so they must go before the number is changed; the
    // board then loads from the numbers alone.
    b.erase("posBits");
    // An entry is x, y and whether the puck is in play. The -0.9 matches the place in the
    // on_a_puck case, which shoots in match n.
    b["pucks"][12] = json::array({-0.9, -2.172, true});
    ASSERT_EQ(referee.handle(json{{"cmd", "load"}, {"match", "n"}, {"board", b}}.dump())["ok"],
              true);
    // Taken after the load, so that both matches are compared with the state just before the bad
    // line.
    const json before = referee.handle(R"({"cmd":"board","match":"m"})");
    const json beforeN = referee.handle(R"({"cmd":"board","match":"n"})");

    const json answer = referee.handle(c.line);
    EXPECT_EQ(answer["ok"], false) << answer.dump();
    EXPECT_EQ(answer["error"], c.error) << answer.dump();
    EXPECT_NE(log.str().find(std::string(": ") + c.error), std::string::npos)
        << "not logged: " << log.str();
    EXPECT_EQ(referee.handle(R"({"cmd":"board","match":"m"})"), before);
    EXPECT_EQ(referee.handle(R"({"cmd":"board","match":"n"})"), beforeN);
    // Still m and n: a refused "new" or "load" for match x must not leave a half-made match
    // behind.
    EXPECT_EQ(referee.matchCount(), 2u);
    // It goes on answering.
    EXPECT_EQ(
        referee.handle(R"({"cmd":"bands","id":7})"),
        json::parse(
            R"({"ok":true,"id":7,"bands":{"place":[-1.350000023841858,1.350000023841858],"heading":[0.0,360.0],"thrust":[2880.0,14400.0]}})"));
}

// Joins raw text instead of building JSON, so that a case can hold what a JSON value could not
// carry, such as NaN, or a number like 1e39 as it is written.
std::string shot(const std::string& fields) {
    return R"({"cmd":"shot","match":"m",)" + fields + "}";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RefereeBadRequest,
    ::testing::Values(
        BadRequest{"not_json", "shot please", "the line is not JSON"},
        BadRequest{"cut_short", R"({"cmd":"shot","match":"m","seat":1,)", "the line is not JSON"},
        BadRequest{"nan", shot(R"("seat":1,"place":NaN,"heading":0,"thrust":9000)"),
                   "the line is not JSON"},
        BadRequest{"too_long", std::string(kMaxLine + 1, ' '), "the line is too long"},
        BadRequest{"array", "[1,2,3]", "a request must be an object"},
        BadRequest{"no_cmd", R"({"match":"m"})", "cmd must be a string"},
        BadRequest{"cmd_number", R"({"cmd":5})", "cmd must be a string"},
        BadRequest{"unknown_cmd", R"({"cmd":"undo","match":"m"})", "unknown cmd"},
        BadRequest{"no_match", R"({"cmd":"shot","seat":1})", "match must be a string"},
        BadRequest{"match_number", R"({"cmd":"shot","match":1})", "match must be a string"},
        BadRequest{"match_empty", R"({"cmd":"end","match":""})", "match must be 1 to 128 bytes"},
        BadRequest{"match_long", R"({"cmd":"end","match":")" + std::string(129, 'x') + "\"}",
                   "match must be 1 to 128 bytes"},
        BadRequest{"unknown_match",
                   R"({"cmd":"shot","match":"q","seat":1,"place":0,"heading":0,"thrust":9000})",
                   "no such match"},
        BadRequest{"ended_match", R"({"cmd":"skip","match":"gone","seat":1})", "no such match"},
        BadRequest{"seat_string", shot(R"("seat":"1","place":0,"heading":0,"thrust":9000)"),
                   "seat must be 1 or 2"},
        BadRequest{"seat_fraction", shot(R"("seat":1.5,"place":0,"heading":0,"thrust":9000)"),
                   "seat must be 1 or 2"},
        BadRequest{"seat_three", shot(R"("seat":3,"place":0,"heading":0,"thrust":9000)"),
                   "seat must be 1 or 2"},
        BadRequest{"seat_bool", shot(R"("seat":true,"place":0,"heading":0,"thrust":9000)"),
                   "seat must be 1 or 2"},
        BadRequest{"no_seat", shot(R"("place":0,"heading":0,"thrust":9000)"),
                   "seat must be 1 or 2"},
        BadRequest{"place_string", shot(R"("seat":1,"place":"0","heading":0,"thrust":9000)"),
                   "place must be a number"},
        BadRequest{"heading_null", shot(R"("seat":1,"place":0,"heading":null,"thrust":9000)"),
                   "heading must be a number"},
        BadRequest{"no_thrust", shot(R"("seat":1,"place":0,"heading":0)"),
                   "thrust must be a number"},
        BadRequest{"out_of_turn", shot(R"("seat":2,"place":0,"heading":0,"thrust":9000)"),
                   "not this seat's turn"},
        BadRequest{"too_big_for_a_float",
                   shot(R"("seat":1,"place":0,"heading":1e39,"thrust":9000)"),
                   "a number is not finite"},
        BadRequest{"too_small_for_a_float",
                   shot(R"("seat":1,"place":0,"heading":0,"thrust":-1e300)"),
                   "a number is not finite"},
        BadRequest{"place_low", shot(R"("seat":1,"place":-1.3501,"heading":0,"thrust":9000)"),
                   "place out of band"},
        BadRequest{"place_high", shot(R"("seat":1,"place":1.3501,"heading":0,"thrust":9000)"),
                   "place out of band"},
        BadRequest{"heading_low", shot(R"("seat":1,"place":0,"heading":-0.01,"thrust":9000)"),
                   "heading out of band"},
        BadRequest{"heading_high", shot(R"("seat":1,"place":0,"heading":360.01,"thrust":9000)"),
                   "heading out of band"},
        BadRequest{"thrust_low", shot(R"("seat":1,"place":0,"heading":0,"thrust":2879)"),
                   "thrust out of band"},
        BadRequest{"thrust_high", shot(R"("seat":1,"place":0,"heading":0,"thrust":14401)"),
                   "thrust out of band"},
        BadRequest{"on_a_puck",
                   R"({"cmd":"shot","match":"n","seat":1,"place":-0.9,"heading":0,"thrust":9000})",
                   "the striker sits on a puck"},
        BadRequest{"skip_out_of_turn", R"({"cmd":"skip","match":"m","seat":2})",
                   "not this seat's turn"},
        BadRequest{"forfeit_score", R"({"cmd":"forfeit","match":"m","seat":2,"reason":"score"})",
                   "reason must be inactivity or forfeit"},
        BadRequest{"forfeit_reason_number", R"({"cmd":"forfeit","match":"m","seat":2,"reason":1})",
                   "reason must be inactivity or forfeit"},
        BadRequest{"new_twice", R"({"cmd":"new","match":"m","seed":4})",
                   "that match already exists"},
        BadRequest{"new_seed_negative", R"({"cmd":"new","match":"x","seed":-1})",
                   "seed must be a whole number from 0"},
        BadRequest{"new_seed_fraction", R"({"cmd":"new","match":"x","seed":1.5})",
                   "seed must be a whole number from 0"},
        BadRequest{"new_first_zero", R"({"cmd":"new","match":"x","first":0})",
                   "first must be 1 or 2"},
        BadRequest{"new_free_style_string", R"({"cmd":"new","match":"x","freeStyle":"yes"})",
                   "freeStyle must be true or false"},
        BadRequest{"suggest_seed_negative", R"({"cmd":"suggest","match":"m","seed":-3})",
                   "seed must be a whole number from 0"},
        BadRequest{"load_nothing", R"({"cmd":"load","match":"x"})", "load needs a board"},
        BadRequest{
            "load_few_pucks",
            R"({"cmd":"load","match":"x","board":{"turn":1,"shotNo":0,"pucks":[],"queen":"onBoard"}})",
            "pucks must list the 19 pucks"},
        BadRequest{
            "load_bad_bits",
            R"({"cmd":"load","match":"x","board":{"turn":1,"shotNo":0,"queen":"onBoard","posBits":"zz","pucks":[)" +
                [] {
                    std::string p;
                    // Writes nineteen entries with a comma before each but the first, so the list
                    // has the right length and the refusal comes from the bad posBits, not from
                    // the puck count.
                    for (int i = 0; i < 19; ++i) p += std::string(i ? "," : "") + "[0,0,true]";
                    return p;
                }() +
                "]}}",
            "posBits must hold 8 hex digits for every float of the places"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RefereeProcessLines, HostileInputIsAnsweredLineByLineAndTheMatchGoesOn) {
    RefereeProcess referee;
    // Seat 2 opens, which makes the well-formed shot for seat 1 in the junk out of turn. With seat
    // 1 first it would be played, and the match would move on.
    ASSERT_TRUE(
        referee.ask({{"cmd", "new"}, {"match", "m"}, {"seed", 9}, {"first", 2}}).has_value());
    // Bytes that are no text, a line far past the limit, nesting to the limit, a flood.
    const std::string junk[] = {
        std::string("\x00\x01\xff\xfe{\"cmd\"", 10), std::string(1 << 20, 'x'),
        std::string(kMaxLine - 1, '['),
        "{\"cmd\":\"shot\",\"match\":\"m\",\"seat\":1,\"place\":0,\"heading\":0,\"thrust\":9000}",
        "{\"cmd\":\"new\",\"match\":\"\xff\xfe\"}"};
    int answered = 0;
    // None of the junk strings holds a newline, so each is one request and must get one answer.
    // The first is given its length, 10, because it begins with a zero byte that would otherwise
    // end it. The run of brackets is one byte under the limit, so it has to be refused by the
    // parser and not for its length.
    for (int round = 0; round < 20; ++round)
        for (const std::string& line : junk) {
            const auto a = referee.askLine(line);
            ASSERT_TRUE(a.has_value()) << "no answer in round " << round;
            // Parsing without exceptions gives a discarded value for bad JSON, so a broken answer
            // fails with its text shown. This matters most for the match name that is not valid
            // UTF-8, which must not make the answer unreadable.
            const json j = json::parse(*a, nullptr, false);
            ASSERT_FALSE(j.is_discarded()) << *a;
            EXPECT_EQ(j["ok"], false);
            EXPECT_TRUE(j["error"].is_string());
            ++answered;
        }
    // Five strings over twenty rounds.
    EXPECT_EQ(answered, 100);
    // Several requests in one write, and blank lines that are no requests.
    referee.write("{\"cmd\":\"bands\"}\n\n  \n{\"cmd\":\"board\",\"match\":\"m\"}\n");
    // Two reads for four lines written. Were a blank line answered, the second read would get that
    // answer and the board checks below would fail.
    const auto bands = referee.readLine();
    const auto board = referee.readLine();
    ASSERT_TRUE(bands && board);
    EXPECT_EQ(json::parse(*bands)["ok"], true);
    const json b = json::parse(*board)["board"];
    // Still the opening position: the twenty shots out of turn, and the rest of the junk, have not
    // moved the match.
    EXPECT_EQ(b["turn"], 2);
    EXPECT_EQ(b["shotNo"], 0);
    // The match goes on: seat 2 shoots.
    const auto shotAnswer = referee.ask(referee_test::shotRequest("m", 2, {0.1f, 5.0f, 12000.0f}));
    ASSERT_TRUE(shotAnswer.has_value());
    EXPECT_EQ((*shotAnswer)["ok"], true);
    EXPECT_EQ((*shotAnswer)["board"]["shotNo"], 1);
    EXPECT_EQ(referee.finish(), 0);
    // Each refusal is in its log with its reason; the answers carry no log lines.
    const std::string log = referee.log();
    // The log line names the command, the match in quotes and the reason.
    EXPECT_NE(log.find("referee: refused shot \"m\": not this seat's turn"), std::string::npos)
        << log;
    EXPECT_NE(log.find("the line is too long"), std::string::npos);
}

}  // namespace

namespace {

// Match a is played on while each of its boards is also loaded as a separate match, and both get
// the same next shot.
TEST(RefereeService, ABoardLoadedBackJudgesTheNextShotOnTheSameBits) {
    RefereeService referee;
    Rng rng(31);
    json board =
        referee.handle(R"({"cmd":"new","match":"a","seed":31,"freeStyle":false})")["board"];
    // Twelve shots at most, and fewer if the match ends first, since a finished match would refuse
    // the next one.
    for (int shot = 0; shot < 12 && board["over"].is_null(); ++shot) {
        // The board as it stands, loaded under another name, is the same board...
        const std::string copy = "copy" + std::to_string(shot);
        const json loaded =
            referee.handle(json{{"cmd", "load"}, {"match", copy}, {"board", board}}.dump());
        ASSERT_EQ(loaded["ok"], true) << loaded.dump();
        // Here posBits stays in the board that is loaded, so the comparison covers the exact
        // places as well as the numbers.
        EXPECT_EQ(loaded["board"], board);
        // ...and the same shot on each gives the same answer.
        const Board b = *boardFromJson(board);
        const ShotNumbers next = referee_test::botShot(b, rng);
        const json here = referee.handle(referee_test::shotRequest("a", b.turn, next).dump());
        const json there = referee.handle(referee_test::shotRequest(copy, b.turn, next).dump());
        ASSERT_EQ(here["ok"], true) << here.dump();
        // Whole answers are compared although the matches have different names, so nothing in an
        // answer to a shot may depend on the name.
        EXPECT_EQ(here, there);
        board = here["board"];
    }
    EXPECT_EQ(referee.handle(R"({"cmd":"end","match":"a"})")["ok"], true);
    // Ending a match removes it, and its name is then refused like one that never existed.
    EXPECT_EQ(referee.handle(R"({"cmd":"board","match":"a"})")["error"], "no such match");
}

TEST(RefereeService, WithoutAFirstShooterTheSeedDrawsOneAndAlwaysTheSame) {
    RefereeService referee;
    std::set<int> firsts;
    for (std::uint64_t seed = 0; seed < 16; ++seed) {
        const std::string request =
            json{{"cmd", "new"}, {"match", "s" + std::to_string(seed)}, {"seed", seed}}.dump();
        const json a = referee.handle(request)["board"];
        // A new service holds only this match, while referee keeps the earlier ones: at seed 5 it
        // has six. Equal turns show that the draw depends on the seed and not on what was opened
        // before.
        RefereeService other;
        const json b = other.handle(request)["board"];
        EXPECT_EQ(a["turn"], b["turn"]) << "seed " << seed;
        EXPECT_EQ(a["first"], a["turn"]);
        // The request does not mention freeStyle, so this pins its default.
        EXPECT_EQ(a["freeStyle"], true);
        firsts.insert(a["turn"].get<int>());
    }
    // Both seats must come up among seeds 0 to 15. The seeds are fixed, so this cannot pass one
    // day and fail the next by chance.
    EXPECT_EQ(firsts, (std::set<int>{1, 2}));
}

}  // namespace
