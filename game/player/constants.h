#pragma once
// The game's shared numbers, texts and every key of the preference store. No other file spells a
// stored key: it names one of these.
#include <array>
#include <string>

namespace quorvel {

struct Constants {
    static constexpr float COIN_POCKET_TIME = 0.5f;
    static constexpr float COIN_TO_PLAYER_TIME = 1.5f;
    static constexpr const char* TRUE_INT = "1";
    static constexpr const char* FALSE_INT = "0";
    static constexpr int DEFAULT_COINS = 2000;
    static constexpr int ITEM_UNLOCKED = 200;
    static constexpr int ITEM_LOCKED = 404;
    static constexpr const char* ITEM_STRIKER_EQUIPED_KEY = "strikerEquipped";
    static constexpr const char* ITEM_BOARD_EQUIPED_KEY = "boardEquipped";
    static constexpr const char* ITEM_PUCK_EQUIPED_KEY = "puckEquipped";
    // No kind of item has more: a stored equipped index past it is damage.
    static constexpr int MAX_ITEM_INDEX = 999;
    // The same five texts as the single TIER_n constants that follow, in the same order: index 0
    // is TIER_1_STRIKER_TYPE and index 4 is TIER_5_STRIKER_TYPE. A changed text must be changed in
    // both places.
    static constexpr std::array<const char*, 5> TIER_STRIKER_TYPES{"STANDARD", "MOON", "EARTH",
                                                                   "SUN", "DRAGON"};
    static constexpr const char* TIER_1_STRIKER_TYPE = "STANDARD";
    static constexpr const char* TIER_2_STRIKER_TYPE = "MOON";
    static constexpr const char* TIER_3_STRIKER_TYPE = "EARTH";
    static constexpr const char* TIER_4_STRIKER_TYPE = "SUN";
    static constexpr const char* TIER_5_STRIKER_TYPE = "DRAGON";
    static constexpr int BOUNCE_NORMAL = 1;
    static constexpr int BOUNCE_STARS = 2;
    static constexpr int BOUNCE_PROFILE = 3;
    static constexpr const char* AUDIO_BUTTONCLICK = "sfx2_buttonClick";
    static constexpr const char* SETTING_MUSIC = "settings_music";
    static constexpr const char* SETTING_SFX = "settings_sfx";
    static constexpr const char* SETTING_VIBRATE = "settings_vibrate";
    static constexpr const char* LOG_DAY_0 = "D_0";
    static constexpr const char* LOG_DAY_1 = "D_1";
    static constexpr const char* LOG_DAY_7 = "D_7";
    static constexpr const char* LOG_DAY_15 = "D_15";
    static constexpr const char* LOG_DAY_30 = "D_30";
    static constexpr int LOGGED_TRUE = 1;
    // What the day getters of LocalStorage return for a day never stored. It is not zero, so their
    // result must be compared with LOGGED_TRUE; used as a plain condition it would count as true.
    static constexpr int LOGGED_FALSE = -1;
    static constexpr const char* LOG_START_DATE = "START_DATE";
    // LocalStorage uses this text whole as the key of the open counter, with nothing appended
    // after the underscore. The next constant is a different text and would name a different
    // entry.
    static constexpr const char* LOG_OPEN_COUNTER = "OC_";
    static constexpr const char* LOG_OPEN_COUNTER_EN = "OC";
    // The index counts from 0 and the texts from 1, so index 0 is "REWARD_ITEM1_CLAIMED".
    // LocalStorage checks its index against this array's size, so a longer array widens the
    // accepted range by itself.
    static constexpr std::array<const char*, 5> REWARD_ITEM_CLAIMED{
        "REWARD_ITEM1_CLAIMED", "REWARD_ITEM2_CLAIMED", "REWARD_ITEM3_CLAIMED",
        "REWARD_ITEM4_CLAIMED", "REWARD_ITEM5_CLAIMED"};
    static constexpr const char* IN_APP_TIMER_KEY = "inapptimer";
    static constexpr float inAppTimerMax = 250.0f;
    static constexpr const char* LEVEL_ON_KEY = "levelOn";
    static constexpr const char* PLAYER_STATS = "GM_PLAYER_STATS";
    static constexpr const char* REMOTE_ADS_KEY = "r1";
    static constexpr const char* REMOTE_PROMOTE_KEY = "rp1";
    static constexpr const char* REMOTE_AD_s = "s3";
    static constexpr const char* REMOTE_AD_e = "e3";
    static constexpr const char* REMOTE_AD_l = "l3";
    static constexpr const char* REMOTE_AD_cf = "cf3";
    static constexpr const char* REMOTE_AD_ocf = "ocf3";
    static constexpr const char* DEFAULT_URL = "";
    // The privacy page's address is a setting of the build, not a constant of the code.
    static std::string PRIVACY_URL();

    // Keys without a constant of their own in the original table, kept here all the same.
    static constexpr const char* KEY_PLAYER_DATA = "PlayerData";
    static constexpr const char* KEY_PLAYER_COIN = "PlayerCoin";
    static constexpr const char* KEY_PLAYER_NAME = "PlayerName";
    static constexpr const char* KEY_PLAYER_AVATAR = "PlayerAvatar";
    static constexpr const char* KEY_STARS_PREFIX = "stars_";
    static constexpr const char* KEY_ITEM_STRIKER_PREFIX = "ItemStriker_";
    static constexpr const char* KEY_ITEM_BOARD_PREFIX = "ItemBoard_";
    static constexpr const char* KEY_ITEM_PUCK_PREFIX = "ItemPuck_";
    static constexpr const char* KEY_STRIKER_TIER_PREFIX = "STRIKER_TIER_";
    static constexpr const char* KEY_BOARD_TIER_PREFIX = "BOARD_TIER_";
    static constexpr const char* KEY_PUCK_TIER_PREFIX = "PUCK_TIER_";
    static constexpr const char* KEY_TUTORIAL_SHOWN = "tutorialShown";
    static constexpr const char* KEY_SHOW_LOGIN = "showLogin";
    static constexpr const char* KEY_TOTAL_PLAYED = "totalPlayed";
    static constexpr const char* KEY_RATE_PENDING = "RatePending";
    static constexpr const char* RATE_PENDING = "pending";
    static constexpr const char* RATE_RATED = "rated";
    // The challenge reward's write-ahead record and the id of the next one (reward_ledger.h).
    static constexpr const char* KEY_REWARD_LEDGER = "rewardLedger";
    static constexpr const char* KEY_REWARD_LEDGER_NEXT = "rewardLedgerNext";
    static constexpr const char* KEY_HOURLY_BONUS_TIME = "HOURLY_BONUS_TIME";
    static constexpr const char* KEY_DAILY_BONUS_TIME = "DAILY_BONUS_TIME";
    // Where a bonus period started again after the clock was seen behind its claim time, in the
    // same form (timer_master_controller.h); absent while the clock is past the claim.
    static constexpr const char* KEY_HOURLY_BONUS_RESTART = "HOURLY_BONUS_RESTART";
    static constexpr const char* KEY_DAILY_BONUS_RESTART = "DAILY_BONUS_RESTART";

    static constexpr std::array<const char*, 29> namesFirst{
        "Plastic",  "Snowy",   "Dim",     "Brave",  "Greedy", "Gifted", "Awkward", "Grim",
        "Blissful", "Weeping", "Humming", "Silver", "High",   "Shiny",  "Complex", "Quick",
        "Dapper",   "Dessert", "Common",  "Vague",  "Early",  "Old",    "Boring",  "Gorgeous",
        "Ocean",    "Happy",   "Defiant", "Modest", "Alpine"};
    static constexpr std::array<const char*, 28> namesLast{
        "Cameo",    "Volcano", "Roadrunner", "Tsunami",   "Bagpipe", "Sherpa",    "Cookie",
        "Guardian", "Baron",   "Lightfoot",  "Volunteer", "Eye",     "Angler",    "Giant",
        "King",     "Sunburn", "Templer",    "Giant",     "Falcon",  "Dragon",    "Mustang",
        "Thunder",  "Sun",     "Cayman",     "Hammer",    "Bandit",  "Swordfish", "Lizard"};

    // The challenge layouts, looked up with or without their ".txt" extension.
    static constexpr const char* LAYOUT_RESOURCE = "layouts/D11AUG2019_CARROM";

    // "stars_" + the level index (level number - 1) in decimal, no leading zeros.
    static std::string starsKey(int levelIndex) {
        return KEY_STARS_PREFIX + std::to_string(levelIndex);
    }
};

}  // namespace quorvel
