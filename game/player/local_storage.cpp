/*
 * Reads and writes the player's stored counters, marks and dates, and records the result of a
 * match. Each accessor goes to the preference store on every call, with no copy kept in the
 * object. Numeric getters hand their default and accepted values to the stored-number readers. The
 * match result stays in memory, and is passed on to the statistics as soon as it is set.
 */
#include "game/player/local_storage.h"

#include <climits>

#include "engine/storage/pref_store.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/player_stats.h"
#include "game/player/stored_numbers.h"

namespace quorvel {

namespace {
engine::PrefStore& prefs() {
    return crossScene().prefs();
}
// Not logged is -1, not 0, so callers must compare with the constants: as a plain condition both
// marks are true.
int loggedMark(const char* key) {
    return readStoredChoice(key, Constants::LOGGED_FALSE,
                            {Constants::LOGGED_FALSE, Constants::LOGGED_TRUE});
}
}  // namespace

// Resets the level and the mode only; the last result, the chosen room and the rest stay.
void LocalStorage::resetLocalStorage() {
    selectedLevel = -1;
    game_Mode = GAME_MODE::PRACTICE;
}

void LocalStorage::setGameoverParams(GAME_MODE game_mode, TURN won, int p1, int p2, int price,
                                     int reward, int level, int stars) {
    // An existing record is reused, and counted, countedWin and streakBefore are not overwritten
    // below. countMatchEnd needs them to know a second end of the same match.
    if (!lastGameInfo) lastGameInfo = std::make_unique<LastGameInfo>();
    lastGameInfo->gameMode = game_mode;
    lastGameInfo->wonIndex = won;
    lastGameInfo->scoreP1 = p1;
    lastGameInfo->scoreP2 = p2;
    lastGameInfo->priceSpent = price;
    lastGameInfo->rewardGot = reward;
    lastGameInfo->levelPlayed = level;
    lastGameInfo->starsEarned = stars;
    // Stored as the match ends, so a kill on the way to the result screen loses nothing.
    countMatchEnd(*lastGameInfo);
}

int LocalStorage::getTotalGamesPlayed() const {
    // The top is INT_MAX - 1 so that the + 1 in incrementTotalGamesPlayed() cannot overflow.
    return readStoredInt(Constants::KEY_TOTAL_PLAYED, 0, 0, INT_MAX - 1);
}
void LocalStorage::incrementTotalGamesPlayed() {
    prefs().setInt(Constants::KEY_TOTAL_PLAYED, getTotalGamesPlayed() + 1);
}
bool LocalStorage::isRatePending() const {
    // A missing key reads as pending, so this holds from the first run until setRated().
    return prefs().getString(Constants::KEY_RATE_PENDING, Constants::RATE_PENDING) ==
           Constants::RATE_PENDING;
}
void LocalStorage::setRated() {
    prefs().setString(Constants::KEY_RATE_PENDING, Constants::RATE_RATED);
}
void LocalStorage::setStartDate(const std::string& d) {
    prefs().setString(Constants::LOG_START_DATE, d);
}
std::optional<std::string> LocalStorage::getStartDate() const {
    // Checked first so that a date never set comes back as nullopt, not as an empty text.
    if (!prefs().hasKey(Constants::LOG_START_DATE)) return std::nullopt;
    return prefs().getString(Constants::LOG_START_DATE);
}
// The value is written unchecked, but loggedMark() accepts only LOGGED_TRUE and LOGGED_FALSE when
// reading it back.
void LocalStorage::setD0Logged(int v) {
    prefs().setInt(Constants::LOG_DAY_0, v);
}
void LocalStorage::setD1Logged(int v) {
    prefs().setInt(Constants::LOG_DAY_1, v);
}
void LocalStorage::setD7Logged(int v) {
    prefs().setInt(Constants::LOG_DAY_7, v);
}
void LocalStorage::setD15Logged(int v) {
    prefs().setInt(Constants::LOG_DAY_15, v);
}
void LocalStorage::setD30Logged(int v) {
    prefs().setInt(Constants::LOG_DAY_30, v);
}
int LocalStorage::isDay0Logged() const {
    return loggedMark(Constants::LOG_DAY_0);
}
int LocalStorage::isDay1Logged() const {
    return loggedMark(Constants::LOG_DAY_1);
}
int LocalStorage::isDay7Logged() const {
    return loggedMark(Constants::LOG_DAY_7);
}
int LocalStorage::isDay15Logged() const {
    return loggedMark(Constants::LOG_DAY_15);
}
int LocalStorage::isDay30Logged() const {
    return loggedMark(Constants::LOG_DAY_30);
}
int LocalStorage::getOpenCounter() const {
    return readStoredInt(Constants::LOG_OPEN_COUNTER, 0, 0, INT_MAX - 1);
}
void LocalStorage::setOpenCounter(int v) {
    prefs().setInt(Constants::LOG_OPEN_COUNTER, v);
}

void LocalStorage::setRewardItemClaimed(const std::string& value, int index) {
    // Indexes run from 0 to 4; others are ignored. The size is cast to int to keep the comparison
    // signed.
    if (index < 0 || index >= static_cast<int>(Constants::REWARD_ITEM_CLAIMED.size())) return;
    prefs().setString(Constants::REWARD_ITEM_CLAIMED[static_cast<std::size_t>(index)], value);
}

std::string LocalStorage::getRewardItemClaimed(int index) const {
    if (index < 0 || index >= static_cast<int>(Constants::REWARD_ITEM_CLAIMED.size())) return "";
    // The stored text is read as a switch, off by default, so a valid index gives just "1" or "0".
    return readStoredSwitch(Constants::REWARD_ITEM_CLAIMED[static_cast<std::size_t>(index)], false)
               ? Constants::TRUE_INT
               : Constants::FALSE_INT;
}

}  // namespace quorvel
