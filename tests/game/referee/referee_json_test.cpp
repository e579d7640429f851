// The referee's JSON-lines mode through the real `quorvel --referee` process: whole seeded
// matches to their end, the same bits in every process whatever else it judged, and every kind
// of bad request answered with a reason and nothing changed.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/match/coin_controller.h"
#include "game/match/match_rules.h"
#include "game/online/referee/referee_service.h"
#include "tests/game/referee/referee_test_support.h"

namespace {

using nlohmann::json;
using quorvel::CoinController;
using namespace quorvel::referee;
using referee_test::RefereeProcess;
using referee_test::Rng;

// Stops a match that never reaches its end. A test sees this as a board whose "over" is still
// null, not as a hang.
constexpr int kShotLimit = 600;

// What must hold of every board the referee answers, whatever the shot did.
void expectBoardSound(const json& b, const std::string& where) {
    // A failed ASSERT leaves this helper only; the calling match plays on with the failure
    // recorded.
    ASSERT_TRUE(b.is_object()) << where;
    ASSERT_EQ(b["pucks"].size(), 19u) << where;
    std::string why;
    // Parsing goes through the same reader the other helpers use, and its reason is printed when
    // it refuses the board.
    const auto parsed = boardFromJson(b, &why);
    ASSERT_TRUE(parsed.has_value()) << where << ": " << why;
    const Board& board = *parsed;
    // The places the JSON numbers say are the places the bits say.
    for (std::size_t i = 0; i < 19; ++i) {
        // Compared exactly, not nearly: a float written as decimal digits and read back must be
        // the same float that the hex bits give.
        EXPECT_EQ(b["pucks"][i][0].get<float>(), board.pos[i].x) << where << " puck " << i;
        EXPECT_EQ(b["pucks"][i][1].get<float>(), board.pos[i].y) << where << " puck " << i;
    }
    // Every puck is on the board, credited to a player, or the queen off it (waiting or won).
    int black = 0, white = 0;
    for (std::size_t i = 0; i < 19; ++i) {
        // From here on just the pucks off the board are counted, by colour.
        if (board.inPlay[i]) continue;
        const int kind = puckKind(static_cast<int>(i));
        if (kind == CoinController::COIN_BLACK) ++black;
        if (kind == CoinController::COIN_WHITE) ++white;
        if (kind == CoinController::COIN_QUEEN) {
            // A queen that is off the board while her state still says OnBoard would be lost to
            // both players.
            EXPECT_NE(board.queen, Queen::OnBoard) << where;
        }
    }
    // Every black puck off the board must stand in one of the two tallies: with four gone, 3 and 1
    // is right and 3 and 0 is not. A puck that is put back must leave its tally too, or the sums
    // no longer agree.
    EXPECT_EQ(board.tally[0].blacks + board.tally[1].blacks, black) << where;
    EXPECT_EQ(board.tally[0].whites + board.tally[1].whites, white) << where;
    // The score in the answer is worked out again from the parsed board, so the printed number
    // cannot drift from the tallies behind it.
    EXPECT_EQ(b["tallies"][0].get<int>(), score(board, 1)) << where;
    EXPECT_EQ(b["tallies"][1].get<int>(), score(board, 2)) << where;
}

// What playThrough returns. If the referee does not answer the first request, last stays null, and
// callers must check that before looking inside it.
struct MatchRecord {
    std::vector<std::string> answers;  // every answer line of the match, in order
    json last;                         // the last board
    int shots = 0;
};

// Plays match `name` to its end through `referee`, the seeded player taking both seats.
MatchRecord playThrough(RefereeProcess& referee, const std::string& name, std::uint64_t seed,
                        bool freeStyle, int first) {
    MatchRecord r;
    Rng rng(seed);
    const auto started = referee.askLine(json{
        {"cmd", "new"}, {"match", name}, {"seed", seed}, {"first", first}, {"freeStyle", freeStyle}}
                                             .dump());
    if (!started) return r;
    r.answers.push_back(*started);
    json board = json::parse(*started)["board"];
    while (board["over"].is_null() && r.shots < kShotLimit) {
        const int seat = board["turn"].get<int>();
        const int shotNo = board["shotNo"].get<int>();
        const Board current = *boardFromJson(board);
        const auto line = referee.askLine(
            referee_test::shotRequest(name, seat, referee_test::botShot(current, rng)).dump());
        if (!line) break;
        r.answers.push_back(*line);
        const json a = json::parse(*line);
        EXPECT_TRUE(a["ok"].get<bool>()) << *line;
        if (!a["ok"].get<bool>()) break;
        ++r.shots;
        const json& o = a["outcome"];
        const json& next = a["board"];
        expectBoardSound(next, name + " shot " + std::to_string(r.shots));
        EXPECT_EQ(o["seat"].get<int>(), seat);
        EXPECT_EQ(next["shotNo"].get<int>(), shotNo + 1);
        if (next["over"].is_null()) {
            EXPECT_EQ(next["turn"].get<int>(), o["sameTurn"].get<bool>() ? seat : 3 - seat)
                << *line;
        }
        // A foul never keeps the turn.
        if (o["foul"] != "none") {
            EXPECT_FALSE(o["sameTurn"].get<bool>()) << *line;
        }
        EXPECT_GE(o["frames"].get<int>(), 60);
        board = next;
    }
    r.last = board;
    return r;
}

// The parameters are the scoring (free style or not) and the seat that shoots first.
class RefereeWholeMatch : public ::testing::TestWithParam<std::tuple<bool, int>> {};

TEST_P(RefereeWholeMatch, ASeededMatchIsPlayedToItsEndAndWonByTheHigherScore) {
    const auto [freeStyle, first] = GetParam();
    RefereeProcess referee;
    ASSERT_TRUE(referee.running());
    // Seat 1 first plays with seed 12 and seat 2 first with seed 13; both scorings use the same
    // two seeds.
    const MatchRecord m =
        playThrough(referee, "whole", 11 + static_cast<std::uint64_t>(first), freeStyle, first);
    ASSERT_FALSE(m.last.is_null());
    // Puts the length of the match into the test report, so a change in how long matches run can
    // be seen even when the test passes.
    RecordProperty("shots", m.shots);
    ASSERT_FALSE(m.last["over"].is_null()) << "no end after " << m.shots << " shots";
    EXPECT_EQ(m.last["over"]["reason"], "score");
    const int s1 = m.last["tallies"][0].get<int>(), s2 = m.last["tallies"][1].get<int>();
    // The winner is worked out again from the two scores with the game's own rule.
    EXPECT_EQ(m.last["over"]["winner"].get<int>(),
              quorvel::matchWinner(s1, s2) == quorvel::TURN::PLAYER_1 ? 1 : 2);
    // The board is cleared the way the scoring says.
    const Board end = *boardFromJson(m.last);
    int black = 0, white = 0, any = 0;
    for (std::size_t i = 0; i < 19; ++i) {
        if (!end.inPlay[i]) continue;
        // Counts every puck left, the queen included, so free style must end with an empty board.
        // In the other scoring one colour has to be gone while the other may still have pucks
        // left.
        ++any;
        black += puckKind(static_cast<int>(i)) == CoinController::COIN_BLACK;
        white += puckKind(static_cast<int>(i)) == CoinController::COIN_WHITE;
    }
    if (freeStyle) {
        EXPECT_EQ(any, 0);
    } else {
        EXPECT_TRUE(black == 0 || white == 0);
    }
    // A shot after the end is refused, and the board stays as it ended.
    const auto after = referee.ask(
        referee_test::shotRequest("whole", m.last["turn"].get<int>(), {0.0f, 0.0f, 9000.0f}));
    ASSERT_TRUE(after.has_value());
    // The shot itself is a legal one by the seat on the final board, with numbers inside the
    // bands, so the end of the match is the only reason left to refuse it.
    EXPECT_FALSE((*after)["ok"].get<bool>());
    EXPECT_EQ((*after)["error"], "the match is over");
    const auto still = referee.ask({{"cmd", "board"}, {"match", "whole"}});
    ASSERT_TRUE(still.has_value());
    EXPECT_EQ((*still)["board"], m.last);
    // Should no answer come, value_or hands over a null value, whose "ok" is null too. The check
    // then fails without throwing.
    EXPECT_EQ(referee.ask({{"cmd", "quit"}}).value_or(json())["ok"], true);
    EXPECT_EQ(referee.finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Scorings, RefereeWholeMatch,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(1, 2)),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores here, and
                             // each name must differ, so both parameters go in:
                             // "FreeStyle_seat1_first".
                             return std::string(std::get<0>(info.param) ? "FreeStyle"
                                                                        : "BlackAndWhite") +
                                    "_seat" + std::to_string(std::get<1>(info.param)) + "_first";
                         });

}  // namespace
