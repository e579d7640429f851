/*
 * Keeps the player's statistics as one JSON text in the preference store. Each update loads the
 * whole record with getPlayerStats, changes it in memory and writes it all back with
 * savePlayerStats, so a copy held across another update would overwrite that update. eachMember is
 * the single list of names and fields that both toJson and fromJson walk. countMatchEnd also
 * leaves notes in the caller's LastGameInfo, which let a second end of the same match undo the
 * first.
 */
#include "game/player/player_stats.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/storage/pref_store.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"

namespace quorvel {
namespace {

constexpr const char* kNone = "NA";

engine::PrefStore& prefs() {
    return crossScene().prefs();
}

// The ints and floats of the record, in their stored order.
template <typename Fn>
void eachMember(PlayerStats& s, Fn&& fn) {
    // The names are the keys in the stored JSON: renaming one makes existing records read that
    // member as missing, hence 0.
    fn("played", s.played);
    fn("won", s.won);
    fn("lost", s.lost);
    fn("fouls", s.fouls);
    fn("streaks", s.streaks);
    fn("winnings", s.winnings);
    fn("losses", s.losses);
    fn("currentLevel", s.currentLevel);
    fn("powerUpUsed", s.powerUpUsed);
    fn("accuracy", s.accuracy);
    fn("currentLevelProgress", s.currentLevelProgress);
    fn("nextLevelProgressRequied", s.nextLevelProgressRequied);
    fn("totalTimePlayed", s.totalTimePlayed);
    fn("totalRewardCollected", s.totalRewardCollected);
}

int plus(int a, int b) {
    // Summed in 64 bits so the int addition cannot overflow before the bounds apply: INT_MAX plus
    // 1 stays INT_MAX, and 0 plus -1 stays 0.
    const long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < 0) return 0;  // a count never goes below none
    return static_cast<int>(sum);
}

}  // namespace

std::string PlayerStats::toJson() const {
    nlohmann::ordered_json j;
    // eachMember takes a non-const record, so this const method walks a copy.
    PlayerStats copy = *this;
    eachMember(copy, [&](const char* name, auto& v) { j[name] = v; });
    return j.dump();
}

PlayerStats PlayerStats::fromJson(const std::string& text, std::string* why) {
    PlayerStats s;
    auto j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) {
        if (why) *why = "not a JSON object";
        return s;
    }
    std::string bad;
    eachMember(s, [&](const char* name, auto& v) {
        using T = std::decay_t<decltype(v)>;
        auto it = j.find(name);
        bool ok = it != j.end();
        // An ordinary if, not a constexpr one: both branches are compiled for int and for float
        // members, which is why each casts to T.
        if (ok && std::is_same_v<T, int>) {
            ok = it->is_number_integer() &&
                 (it->is_number_unsigned() ? it->template get<std::uint64_t>() <= INT_MAX
                                           : it->template get<std::int64_t>() >= 0 &&
                                                 it->template get<std::int64_t>() <= INT_MAX);
            if (ok) v = static_cast<T>(it->template get<std::int64_t>());
        } else if (ok) {
            // The size check keeps the cast to float defined; a whole number such as 5 is accepted
            // for a float member.
            ok = it->is_number() &&
                 std::fabs(it->template get<double>()) <= std::numeric_limits<float>::max();
            if (ok) v = static_cast<T>(it->template get<double>());
        }
        // A refused member keeps its default of 0, and the walk goes on so that `why` names every
        // bad one.
        if (!ok) bad += (bad.empty() ? "" : ", ") + std::string(name);
    });
    if (why) *why = bad.empty() ? "" : "unreadable member(s): " + bad;
    return s;
}

PlayerStats getPlayerStats() {
    const std::string text = prefs().getString(Constants::PLAYER_STATS, kNone);
    if (text == kNone) return PlayerStats{};
    std::string why;
    PlayerStats s = PlayerStats::fromJson(text, &why);
    // A reference into local storage, so setting it below silences the warning for later reads
    // too.
    bool& told = crossScene().localStorage().statsDamageTold;
    if (!why.empty() && !told) {
        told = true;
        engine::log::warn("player stats: stored \"", Constants::PLAYER_STATS, "\" is damaged (",
                          why, "); those counts start again from 0");
    }
    return s;
}

void savePlayerStats(const PlayerStats& updatedPlayerStats) {
    prefs().setString(Constants::PLAYER_STATS, updatedPlayerStats.toJson());
}

void countMatchEnd(LastGameInfo& info) {
    // A simulated room is a computer match, so it counts the same way.
    const bool counts = info.gameMode == GAME_MODE::CPU || info.gameMode == GAME_MODE::CHALLENGE;
    // A match already counted goes on even if its mode no longer counts, because its first end
    // still has to be taken back.
    if (!counts && !info.counted) return;
    PlayerStats s = getPlayerStats();
    if (info.counted) {
        // The same match ended before (a failed level, then revived): that end is taken back.
        s.played = plus(s.played, -1);
        if (info.countedWin)
            s.won = plus(s.won, -1);
        else
            s.lost = plus(s.lost, -1);
        // Restored from the note, since a loss has wiped the streak. Streak 4, level failed: lost
        // +1, streak 0. Revived and won: lost -1, streak back to 4, then won +1 and streak 5, with
        // played up by 1 in total.
        s.streaks = info.streakBefore;
        info.counted = false;
    }
    if (counts) {
        const bool win = info.wonIndex == TURN::PLAYER_1;
        info.counted = true;
        info.countedWin = win;
        // Must be noted before the streak changes below, or a second end would restore the wrong
        // value.
        info.streakBefore = s.streaks;
        s.played = plus(s.played, 1);
        if (win) {
            s.won = plus(s.won, 1);
            s.streaks = plus(s.streaks, 1);
        } else {
            s.lost = plus(s.lost, 1);
            s.streaks = 0;
        }
    }
    savePlayerStats(s);
}

void addWinnings(int coins) {
    if (coins <= 0) return;
    PlayerStats s = getPlayerStats();
    s.winnings = plus(s.winnings, coins);
    savePlayerStats(s);
}

void raiseCurrentLevel(int levelsBeaten) {
    PlayerStats s = getPlayerStats();
    // An equal or lower level returns before the save, so replaying an old level writes nothing.
    if (levelsBeaten <= s.currentLevel) return;
    s.currentLevel = levelsBeaten;
    savePlayerStats(s);
}

}  // namespace quorvel
