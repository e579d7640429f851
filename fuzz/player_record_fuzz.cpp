// libFuzzer target of the player record reader (PlayerData::fromJson, the JSON the menu hub keeps
// in the preference store): any bytes must read without a crash; a record it accepts has finite
// numbers and comes back unchanged through toJson and fromJson; one it refuses says why.
//   scripts/fuzz.sh builds and runs it (seeds: player_record_fuzz.seeds.sh).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "game/player/player_data.h"

using quorvel::PlayerData;

namespace {
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "player_record_fuzz: %s\n", what);
    std::abort();
}
bool same(const PlayerData& a, const PlayerData& b) {
    return a.playerName == b.playerName && a.guestName == b.guestName &&
           a.playerAvatar == b.playerAvatar && a.guestAvatar == b.guestAvatar &&
           a.playerCoin == b.playerCoin && a.playerToken == b.playerToken &&
           a.playerCurrentExp == b.playerCurrentExp && a.targetExp == b.targetExp &&
           a.playerLevel == b.playerLevel;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::log::setStderrLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    bool ok = true;
    std::string why;
    const PlayerData d = PlayerData::fromJson(text, &ok, &why);
    if (!ok) {
        if (why.empty()) fail("a refused record without a reason");
        return 0;
    }
    for (float v : {d.playerToken, d.playerCurrentExp, d.targetExp})
        if (!std::isfinite(v)) fail("an accepted record with a number that is not finite");
    if (d.playerCoin < 0 || d.playerCoin > quorvel::kMaxCoins)
        fail("an accepted record with a balance the game cannot hold");
    bool again = false;
    const PlayerData back = PlayerData::fromJson(d.toJson(), &again);
    if (!again) fail("a written record does not read back");
    if (!same(d, back)) fail("a written record reads back different");
    return 0;
}
