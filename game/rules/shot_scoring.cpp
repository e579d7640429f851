/*
 * Decides a shot in stages: it looks for the queen, lets the other pucks earn the turn or raise a
 * wrong-colour foul, then assigns fates, with a foul overriding whatever was earned. The local
 * queenWaiting and sameTurn carry the verdict from stage to stage, so the order of the blocks
 * matters. queenFate then reduces the finished outcome to a single move for the queen.
 */
#include "game/rules/shot_scoring.h"

#include <algorithm>

#include "game/common/pieces.h"

namespace quorvel {

ShotOutcome scoreShot(const ShotFacts& facts) {
    constexpr int kQueen = pieces::kQueen;
    ShotOutcome out;
    out.fates.assign(facts.potted.size(), PuckFate::BackHome);

    const bool queenNow =
        std::find(facts.potted.begin(), facts.potted.end(), kQueen) != facts.potted.end();
    // From here on a queen that fell now and one that waited are treated alike, so a queen and a
    // valid puck in one shot cover her at once, whichever fell first.
    bool queenWaiting = facts.queenWaiting || queenNow;
    bool covered = false;
    bool sameTurn = false;
    bool wrongColour = false;
    if (queenNow) {
        // The queen alone keeps the turn: the shooter gets the next shot to cover it.
        sameTurn = true;
        out.toasts.push_back({"Queen Potted, Needs Cover", TOAST_TYPE::QUEEN_POTTED});
    }
    const auto others =
        std::count_if(facts.potted.begin(), facts.potted.end(), [](int k) { return k != kQueen; });
    if (others >= 1) {
        if (facts.freeStyle) {
            sameTurn = true;
        } else {
            for (int kind : facts.potted) {
                if (kind == kQueen) continue;
                if (kind == facts.shooterColor)
                    sameTurn = true;
                else
                    wrongColour = true;
            }
        }
        if (sameTurn && queenWaiting) {
            covered = true;
            out.toasts.push_back({"Queen Covered", TOAST_TYPE::QUEEN_COVERED});
        }
    }

    if (facts.strikerPotted || wrongColour) {
        // A foul sends the queen back, whether it fell now or waited from an earlier shot; in a
        // wrong-colour foul the other player keeps the pucks of their colour.
        for (std::size_t i = 0; i < facts.potted.size(); ++i) {
            const int kind = facts.potted[i];
            // If white shoots and pots a white and a black, the black goes to the opponent and the
            // white returns home. With the striker potted as well, both return.
            const bool toOpponent =
                !facts.strikerPotted && kind != kQueen && kind != facts.shooterColor;
            out.fates[i] = toOpponent ? PuckFate::ToOpponent : PuckFate::BackHome;
        }
        out.queenReturned = facts.queenWaiting;
        // Cleared here so that the lost-turn block below does not add the failed-cover message to
        // the foul's own.
        queenWaiting = false;
        sameTurn = false;
        out.foul = facts.strikerPotted ? ShotFoul::StrikerPotted : ShotFoul::WrongColour;
        out.toasts.push_back(facts.strikerPotted
                                 ? ShotMessage{"Striker Potted", TOAST_TYPE::FOUL}
                                 : ShotMessage{"Wrong Color Potted", TOAST_TYPE::FOUL});
    } else if (sameTurn) {
        for (std::size_t i = 0; i < facts.potted.size(); ++i)
            out.fates[i] = facts.potted[i] == kQueen
                               ? (covered ? PuckFate::QueenCovered : PuckFate::QueenWaits)
                               : PuckFate::ToShooter;
        out.happyWord = facts.potted.size() >= 2;
        if (queenWaiting && covered) {
            out.queenWon = true;
            queenWaiting = false;
        }
    }

    if (!sameTurn) {
        // A fallen queen keeps the turn and a foul has cleared the flag, so this is reached only
        // when a queen from an earlier shot waited and nothing was potted.
        if (queenWaiting) {
            out.toasts.push_back({"Failed to Cover Queen", TOAST_TYPE::FOUL});
            out.queenReturned = true;
        }
        queenWaiting = false;
        out.comboReset = true;
    }
    out.sameTurn = sameTurn;
    out.queenWaiting = queenWaiting;
    return out;
}

QueenFate queenFate(const ShotOutcome& outcome, bool queenInHand) {
    if (outcome.queenWon) return QueenFate::WonByShooter;
    if (outcome.queenWaiting) return QueenFate::Waits;
    // After a foul the outcome shows the queen neither won nor waiting, so queenInHand alone tells
    // one to be sent home from one that was not involved.
    return queenInHand ? QueenFate::BackHome : QueenFate::Unchanged;
}

}  // namespace quorvel
