#pragma once
// The balance a store holds under "PlayerCoin", whichever number type it was written with (an int
// now, a float in earlier builds); `missing` when there is none.
#include "engine/storage/pref_store.h"

namespace game_test {

inline double storedCoinsIn(const engine::PrefStore& store, double missing = -1.0) {
    const char* key = "PlayerCoin";
    const auto type = store.typeOf(key);
    if (type == engine::PrefStore::Type::Int) return store.getInt(key);
    if (type == engine::PrefStore::Type::Float) return store.getFloat(key);
    return missing;
}

}  // namespace game_test
