#include "game/player/reward_ledger.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/storage/pref_store.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/player_data.h"
#include "game/player/player_stats.h"

namespace quorvel {
namespace {

engine::PrefStore& prefs() {
    return crossScene().prefs();
}

struct Record {
    int id = 0;
    std::string state;
    int amount = 0;
    float before = 0.0f;
};

// None when absent or unreadable (unreadable is logged once per read).
bool read(Record& r) {
    const std::string text = prefs().getString(Constants::KEY_REWARD_LEDGER, "");
    if (text.empty()) return false;
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("id") || !j["id"].is_number_integer() ||
        !j.contains("state") || !j["state"].is_string() || !j.contains("amount") ||
        !j["amount"].is_number_integer()) {
        engine::log::warn("reward ledger: stored \"", Constants::KEY_REWARD_LEDGER,
                          "\" cannot be read; no reward is paid from it");
        return false;
    }
    r.id = j["id"].get<int>();
    r.state = j["state"].get<std::string>();
    r.amount = j["amount"].get<int>();
    if (j.contains("before") && j["before"].is_number()) r.before = j["before"].get<float>();
    return true;
}

void write(const Record& r) {
    nlohmann::ordered_json j;
    j["id"] = r.id;
    j["state"] = r.state;
    j["amount"] = r.amount;
    j["before"] = r.before;
    prefs().setString(Constants::KEY_REWARD_LEDGER, j.dump());
}

float storedCoins() {
    return prefs().getFloat(Constants::KEY_PLAYER_COIN,
                            static_cast<float>(Constants::DEFAULT_COINS));
}

}  // namespace

void RewardLedger::pay(PlayerData* player, int amount) {
    if (amount <= 0) return;
    PlayerData scratch;
    PlayerData& to = player ? *player : scratch;
    prefs().writeTogether([&] {
        settle(to);
        to.GainCoin(static_cast<float>(amount));
        addWinnings(amount);
    });
}

int RewardLedger::settle(PlayerData& player) {
    Record r;
    if (!read(r) || r.state == "credited") return 0;
    if (r.state == "pending") {
        r.state = "crediting";
        r.before = storedCoins();
        write(r);
    } else if (r.state != "crediting") {
        engine::log::warn("reward ledger: unknown state \"", r.state, "\"; left as it is");
        return 0;
    }
    const float now = storedCoins();
    const float after = r.before + static_cast<float>(r.amount);
    int paid = 0;
    // Exactly the noted balance: the payment never reached the coins.
    if (now == r.before) {
        player.GainCoin(static_cast<float>(r.amount));
        paid = r.amount;
    } else if (now != after) {
        // The coins moved for another reason since (a later purchase or prize): pay on top of them.
        engine::log::warn("reward ledger: coins changed while reward ", r.id,
                          " was being paid; paying it now");
        player.GainCoin(static_cast<float>(r.amount));
        paid = r.amount;
    } else {
        player.GetUserCoin();
    }
    r.state = "credited";
    write(r);
    return paid;
}

std::string RewardLedger::state() {
    Record r;
    return read(r) ? r.state : std::string{};
}

}  // namespace quorvel
