/*
 * Builds the single cross-scene object and its parts on first use, and empties it again on reset.
 * The hubs are only pointed to, so a reset forgets them without deleting them.
 */
#include "game/player/cross_scene.h"

#include "engine/storage/pref_store.h"
#include "game/common/level_tables.h"
#include "game/player/local_storage.h"
#include "game/player/player_data.h"

namespace quorvel {

// Defined here because the unique_ptr members need the complete types to delete them.
CrossScene::CrossScene() = default;
CrossScene::~CrossScene() = default;

CrossScene& crossScene() {
    // Never destroyed: a hub torn down late in the program's exit still releases its place.
    static CrossScene* const state = new CrossScene();
    return *state;
}

LocalStorage& CrossScene::localStorage() {
    if (!localStorage_) localStorage_ = std::make_unique<LocalStorage>();
    return *localStorage_;
}

engine::PrefStore& CrossScene::prefs() {
    return engine::PrefStore::instance();
}

PlayerData& CrossScene::playerData() {
    if (!playerData_) playerData_ = std::make_unique<PlayerData>();
    return *playerData_;
}

LevelTables& CrossScene::levelTables() {
    if (!levelTables_) levelTables_ = std::make_unique<LevelTables>();
    return *levelTables_;
}

void CrossScene::reset() {
    // The object itself stays, so references to it hold, but references taken earlier from
    // localStorage(), levelTables() or playerData() dangle after this.
    CrossScene& s = crossScene();
    s.localStorage_.reset();
    s.levelTables_.reset();
    s.playerData_.reset();
    s.menus_ = {};
    s.matchClock_ = MatchClock();
    s.backKey_.reset();
    s.dataManager_ = nullptr;
    s.appController_ = nullptr;
    s.adsController_ = nullptr;
    s.onlineHub_ = nullptr;
    engine::PrefStore::resetForTests();
}

}  // namespace quorvel
