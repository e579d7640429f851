#include "game/player/reward_ledger.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/storage/pref_store.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/player_data.h"
#include "game/player/player_stats.h"
#include "game/player/stored_numbers.h"

namespace quorvel {
namespace {

engine::PrefStore& prefs() {
    return crossScene().prefs();
}

struct Record {
    int id = 0;
    std::string state;
    int amount = 0;
    Coins before = 0;
};

// None when absent or unreadable (unreadable is logged once per read).
bool read(Record& r) {
    const std::string text = prefs().getString(Constants::KEY_REWARD_LEDGER, "");
    if (text.empty()) return false;
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("id") || !j["id"].is_number_integer() ||
        !j.contains("state") || !j["state"].is_string() || !j.contains("amount") ||
        !j["amount"].is_number_integer() || j["amount"].get<std::int64_t>() < 0 ||
        j["amount"].get<std::int64_t>() > kMaxCoins) {
        engine::log::warn("reward ledger: stored \"", Constants::KEY_REWARD_LEDGER,
                          "\" cannot be read; no reward is paid from it");
        return false;
    }
    r.id = j["id"].get<int>();
    r.state = j["state"].get<std::string>();
    r.amount = j["amount"].get<int>();
    if (j.contains("before") && j["before"].is_number()) {
        const double before = j["before"].get<double>();
        if (before >= 0.0 && before <= static_cast<double>(kMaxCoins))
            r.before = static_cast<Coins>(before);
    }
    return true;
}

// The whole record is one string, so state, amount and noted balance change in a single store
// write.
void write(const Record& r) {
    nlohmann::ordered_json j;
    j["id"] = r.id;
    j["state"] = r.state;
    j["amount"] = r.amount;
    j["before"] = r.before;
    prefs().setString(Constants::KEY_REWARD_LEDGER, j.dump());
}

// An open record paid (or found paid) and closed.
int settleOpen(Record& r, PlayerData& player) {
    if (r.state == "pending") {
        r.state = "crediting";
        r.before = storedCoins();
        write(r);
    } else if (r.state != "crediting") {
        engine::log::warn("reward ledger: unknown state \"", r.state, "\"; left as it is");
        return 0;
    }
    const Coins now = storedCoins();
    const Coins after = addCoins(r.before, r.amount);
    int paid = 0;
    // Exactly the noted balance: the payment never reached the coins.
    if (now == r.before) {
        player.GainCoin(r.amount);
        paid = r.amount;
    } else if (now != after) {
        // The coins moved for another reason since (a later purchase or prize): pay on top of them.
        engine::log::warn("reward ledger: coins changed while reward ", r.id,
                          " was being paid; paying it now");
        player.GainCoin(r.amount);
        paid = r.amount;
    } else {
        player.GetUserCoin();
    }
    r.state = "credited";
    write(r);
    return paid;
}

}  // namespace

void RewardLedger::pay(PlayerData* player, int amount) {
    if (amount <= 0) return;
    PlayerData scratch;
    PlayerData& to = player ? *player : scratch;
    prefs().writeTogether([&] {
        settle(to);
        to.GainCoin(amount);
        addWinnings(amount);
    });
}

int RewardLedger::settle(PlayerData& player) {
    Record r;
    if (!read(r) || r.state == "credited") return 0;
    // The coins and the closed record in one transaction: a kill on the way leaves the record as
    // it was, for the next start to pay.
    int paid = 0;
    prefs().writeTogether([&] { paid = settleOpen(r, player); });
    return paid;
}

// Empty both when there is no record and when it cannot be read.
std::string RewardLedger::state() {
    Record r;
    return read(r) ? r.state : std::string{};
}

}  // namespace quorvel
