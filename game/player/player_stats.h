#pragma once
// The player's statistics: one JSON object under "GM_PLAYER_STATS", read back by getPlayerStats()
// (a new all-zero record while the key holds nothing, its default "NA").
//
// What counts: matches the phone's owner plays against an opponent, counted when they end
// (countMatchEnd, from the result the match stores): games against the computer and the simulated
// online rooms, and challenge levels (a level won, or failed and not revived). Two people sharing
// one phone and the friendly matches against real players are nobody's record, and practice has
// no end. `winnings` adds the coins a match paid (a level's reward, a room's prize) in the same
// store transaction as the coins themselves; `currentLevel` is the highest challenge level beaten.
// The other members are kept as stored but nothing counts them yet.
#include <string>

#include "game/common/enums.h"

namespace quorvel {

struct LastGameInfo;

struct PlayerStats {
    int played = 0;
    int won = 0;
    int lost = 0;
    int fouls = 0;
    int streaks = 0;  // matches won in a row, up to now (a loss starts it again)
    int winnings = 0;
    int losses = 0;
    int currentLevel = 0;
    int powerUpUsed = 0;
    float accuracy = 0.0f;
    float currentLevelProgress = 0.0f;
    float nextLevelProgressRequied = 0.0f;
    float totalTimePlayed = 0.0f;
    float totalRewardCollected = 0.0f;

    // Members in the order above, named like the fields.
    std::string toJson() const;
    // Member by member: one that is missing, of the wrong type or out of range reads as 0 and is
    // named in `why` (text that is no JSON object reads as a new record). Logs nothing.
    static PlayerStats fromJson(const std::string& text, std::string* why = nullptr);
};

// A damaged stored record is named in the log (once a run) and read as far as it goes.
PlayerStats getPlayerStats();
void savePlayerStats(const PlayerStats& updatedPlayerStats);

// Counts the match whose result `info` holds (called where the match stores its result). A match
// that ends a second time (a failed level revived and then won) takes back what its first end
// counted, so one match counts once.
void countMatchEnd(LastGameInfo& info);
// Adds coins a match paid to `winnings` (never past the largest int).
void addWinnings(int coins);
// Raises `currentLevel` to `levelsBeaten` (it never goes down).
void raiseCurrentLevel(int levelsBeaten);

}  // namespace quorvel
