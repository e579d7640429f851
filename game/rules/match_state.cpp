/*
 * Carries a match from one state to the next: apply sends each event to one branch of a visitor,
 * which edits the state in place and notes what to show. A rested shot first has its pieces copied
 * in, then goes to the challenge scoring or to scoreShotOnBoard, which takes the fates from
 * scoreShot and the queen's way from queenFate. Both routes then count the pucks left, so the
 * in-play flags must be current by that point. A puck's kind comes from its index in the opening
 * layout, so indices must keep that order throughout.
 */
#include "game/rules/match_state.h"

#include <type_traits>

#include "game/common/board_layout.h"

namespace quorvel {

const char* toString(Queen q) {
    switch (q) {
        case Queen::OnBoard:
            return "onBoard";
        case Queen::Waiting:
            return "waiting";
        case Queen::Won1:
            return "won1";
        case Queen::Won2:
            return "won2";
    }
    return "onBoard";
}

const char* toString(EndReason r) {
    switch (r) {
        case EndReason::Score:
            return "score";
        case EndReason::Inactivity:
            return "inactivity";
        case EndReason::Forfeit:
            return "forfeit";
    }
    return "score";
}

int seatOf(TURN player) {
    return player == TURN::PLAYER_2 ? 2 : 1;
}

TURN turnOf(int seat) {
    return seat == 2 ? TURN::PLAYER_2 : TURN::PLAYER_1;
}

int puckKind(int index) {
    const auto& spots = board::openingLayout();
    return index >= 0 && static_cast<std::size_t>(index) < spots.size()
               ? spots[static_cast<std::size_t>(index)].type
               : pieces::kBlack;
}

int queenIndex() {
    // The layout is searched on the first call only and the index kept for later calls. If no spot
    // held a queen, index 0 would stand in.
    static const int index = [] {
        for (int i = 0; i < kPucks; ++i)
            if (puckKind(i) == pieces::kQueen) return i;
        return 0;
    }();
    return index;
}

int seatColour(int seat) {
    return seat == 1 ? pieces::kWhite : pieces::kBlack;
}

int score(const MatchState& s, int seat) {
    const Tally& t = s.tallyOf(seat);
    return playerScore(s.freeStyle, seatColour(seat), t.blacks, t.whites);
}

PucksLeft pucksLeft(const MatchState& s) {
    PucksLeft left;
    for (int i = 0; i < kPucks; ++i) {
        // Pucks out of play are skipped, a waiting queen among them. The queen counts in the total
        // alone: with her and two blacks on the board the result is total 3, black 2, white 0.
        if (!s.inPlay[static_cast<std::size_t>(i)]) continue;
        ++left.total;
        const int kind = puckKind(i);
        if (kind == pieces::kBlack) ++left.black;
        if (kind == pieces::kWhite) ++left.white;
    }
    return left;
}

MatchState openingBoard(std::uint64_t seed, int first, bool freeStyle) {
    MatchState b;
    b.seed = seed;
    b.first = first == 2 ? 2 : 1;
    b.turn = b.shooter = b.first;
    b.freeStyle = freeStyle;
    const auto& spots = board::openingLayout();
    // Bounded by both sizes, so a shorter layout leaves the remaining pucks out of play instead of
    // reading past its end.
    for (std::size_t i = 0; i < b.pos.size() && i < spots.size(); ++i) {
        b.pos[i] = spots[i].xz;
        b.inPlay[i] = true;
    }
    return b;
}

namespace {

// A shot of the casual modes and of online matches, scored with scoreShot and carried out on the
// board: the credits, the pucks sent home, the queen, the turn and the end.
ShotOutcome scoreShotOnBoard(MatchState& b, int seat, const std::vector<int>& potted,
                             bool strikerPotted) {
    const int queen = queenIndex();
    ShotFacts facts;
    facts.strikerPotted = strikerPotted;
    facts.freeStyle = b.freeStyle;
    facts.shooterColor = seatColour(seat);
    facts.queenWaiting = b.queen == Queen::Waiting;
    bool queenInHand = facts.queenWaiting;
    // scoreShot sees kinds while the board works with indices. Pushing them in the same order is
    // what lets out.fates[i] speak for potted[i] further down.
    for (int i : potted) {
        facts.potted.push_back(puckKind(i));
        if (i == queen) queenInHand = true;
    }
    const ShotOutcome out = scoreShot(facts);
    const auto& spots = board::openingLayout();
    // Undoes a pot: the shot left the puck out of play, so both its opening place and its flag are
    // restored. For the queen the state must follow too, or she would still count as waiting.
    auto backHome = [&](int i) {
        const auto k = static_cast<std::size_t>(i);
        b.pos[k] = spots[k].xz;
        b.inPlay[k] = true;
        if (i == queen) b.queen = Queen::OnBoard;
    };
    auto credit = [&](int toSeat, int kind) {
        Tally& t = b.tally[toSeat == 2 ? 1 : 0];
        (kind == pieces::kBlack ? t.blacks : t.whites) += 1;
    };
    const int other = seat == 1 ? 2 : 1;
    for (std::size_t i = 0; i < potted.size(); ++i) {
        const int kind = puckKind(potted[i]);
        switch (out.fates[i]) {
            case PuckFate::ToShooter:
                credit(seat, kind);
                break;
            case PuckFate::ToOpponent:
                credit(other, kind);
                break;
            case PuckFate::BackHome:
                // The queen's way is settled with its cover below, a foul's included.
                if (potted[i] != queen) backHome(potted[i]);
                break;
            case PuckFate::QueenWaits:
            case PuckFate::QueenCovered:
                break;
        }
    }
    // A queen waiting from an earlier shot is not in potted and so has no fate of her own.
    // Settling her here, from queenInHand, covers that case and a fall in this shot alike. She is
    // recorded in b.queen and never in a tally.
    switch (queenFate(out, queenInHand)) {
        case QueenFate::WonByShooter:
            b.queen = seat == 1 ? Queen::Won1 : Queen::Won2;
            b.inPlay[static_cast<std::size_t>(queen)] = false;
            break;
        case QueenFate::Waits:
            b.queen = Queen::Waiting;
            b.inPlay[static_cast<std::size_t>(queen)] = false;
            break;
        case QueenFate::BackHome:
            backHome(queen);
            break;
        case QueenFate::Unchanged:
            break;
    }
    // Practice has one player, so the seat keeps the turn even after a foul or a miss; the combo
    // still resets by the shot's own outcome.
    b.sameTurn = out.sameTurn || b.practice;
    b.turn = b.sameTurn ? seat : other;
    if (out.comboReset) b.combo = 0;
    ++b.shotNo;
    // Tested only after returned pucks and the queen are back in play, so a foul that sends the
    // last puck home does not end the match.
    if (boardCleared(pucksLeft(b), b.freeStyle, false)) {
        const TURN w = matchWinner(score(b, 1), score(b, 2));
        b.over = MatchEnd{seatOf(w), EndReason::Score};
    }
    return out;
}

// A challenge level's shot: a cleared board wins it (the stars by the lives left), a shot that
// pots nothing costs a life, and the last life fails it. Player 1 shoots every turn.
void scoreChallengeShot(MatchState& b, const std::vector<int>& potted, MatchEffects& fx) {
    ChallengeState& level = b.level;
    if (potted.empty()) b.combo = 0;
    b.turn = 1;
    b.sameTurn = true;
    ++b.shotNo;
    const PucksLeft left = pucksLeft(b);
    if (boardCleared(left, b.freeStyle, true)) {
        // The half is rounded down: with 5 lives at the start it is 2, so 3 or more left earn
        // three stars and 1 or 2 left earn two. The winning shot returns before any life is taken.
        const int half = static_cast<int>(static_cast<float>(level.livesAtStart) * 0.5f);
        level.stars = level.lives > half ? 3 : level.lives >= 1 ? 2 : 1;
        level.targets = left.total;
        b.over = MatchEnd{1, EndReason::Score};
        fx.levelWon = true;
        return;
    }
    if (!potted.empty()) {
        level.targets = left.total;
        return;
    }
    --level.lives;
    fx.lifeLost = true;
    if (level.lives <= 0) {
        // Winner 0 marks a failed level, and it is the value Revive looks for before it reopens
        // the match.
        b.over = MatchEnd{0, EndReason::Score};
        fx.levelFailed = true;
    }
}

void restPieces(MatchState& b, const event::ShotRested& e) {
    b.pos = e.pos;
    b.inPlay = e.inPlay;
}

}  // namespace

MatchEffects apply(MatchState& s, const MatchEvent& ev) {
    MatchEffects fx;
    // Taken before the event runs, because a branch may replace the whole state. Comparing it at
    // the end makes matchOver true only for the event that ended the match, not for later ones.
    const bool wasOver = s.over.has_value();
    std::visit(
        [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            // Restore, TakeBoard and Revive stand ahead of the s.over test because they may act on
            // an ended match. Moved below it, they would be ignored there.
            if constexpr (std::is_same_v<E, event::Restore>) {
                s = e.snapshot;
                // Given afresh, as a hand-over gives it: never as an extra turn of whoever waited.
                s.shooter = s.turn == 1 ? 2 : 1;
                s.sameTurn = false;
            } else if constexpr (std::is_same_v<E, event::TakeBoard>) {
                // These fields belong to this side's match and would be lost when the incoming
                // board overwrites the state, so they are saved and put back. If seat 1 held the
                // turn and the board says turn 2, sameTurn becomes false and shooter stays 1 until
                // the HandOver.
                const int shooter = s.shooter;
                const bool practice = s.practice, challenge = s.challenge;
                const int combo = s.combo;
                s = e.board;
                s.practice = practice;
                s.challenge = challenge;
                s.combo = combo;
                s.sameTurn = s.turn == shooter;
                s.shooter = shooter;
            } else if constexpr (std::is_same_v<E, event::Revive>) {
                // Leaves only the visitor, so apply still returns its effects, with the state
                // untouched.
                if (!s.over || !s.challenge || s.over->winner != 0) return;
                s.over.reset();
                s.level.lives = e.lives;
            } else if (s.over) {
                return;  // nothing else moves an ended match on
            } else if constexpr (std::is_same_v<E, event::Launch>) {
                s.turn = s.shooter = e.seat == 2 ? 2 : 1;
                s.sameTurn = true;
            } else if constexpr (std::is_same_v<E, event::PuckFell>) {
                // The first puck brings the run to 1 without a cheer, the second to 2 with one.
                // The run carries over between shots until a lost turn clears it.
                ++s.combo;
                fx.comboCheer = s.combo >= 2;
            } else if constexpr (std::is_same_v<E, event::ShotRested>) {
                // Must come before the scoring, which moves fouled pucks home and counts those in
                // play; copied afterwards, the resting board would overwrite those returns.
                restPieces(s, e);
                if (s.challenge)
                    scoreChallengeShot(s, e.potted, fx);
                else
                    fx.shot = scoreShotOnBoard(s, e.seat, e.potted, e.strikerPotted);
            } else if constexpr (std::is_same_v<E, event::TurnSkipped>) {
                // With nothing potted, a skip costs a life in a challenge. Elsewhere it passes the
                // turn, unless in practice, and sends a waiting queen home.
                if (s.challenge)
                    scoreChallengeShot(s, {}, fx);
                else
                    fx.shot = scoreShotOnBoard(s, s.turn, {}, false);
            } else if constexpr (std::is_same_v<E, event::HandOver>) {
                s.shooter = s.turn;
            } else if constexpr (std::is_same_v<E, event::Forfeit>) {
                s.over = MatchEnd{e.seat == 1 ? 2 : 1, e.reason};
            } else if constexpr (std::is_same_v<E, event::Finish>) {
                s.over = MatchEnd{e.winner == 2 ? 2 : 1, EndReason::Score};
            }
        },
        ev);
    fx.matchOver = !wasOver && s.over.has_value();
    return fx;
}

}  // namespace quorvel
