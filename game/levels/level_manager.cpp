#include "game/levels/level_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/storage/pref_store.h"
#include "game/levels/layout_filter.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/stored_numbers.h"

namespace quorvel {
namespace {

LevelTables& tables() {
    return crossScene().levelTables();
}

const std::string& levelOnKey() {
    static const std::string key(Constants::LEVEL_ON_KEY);
    return key;
}

}  // namespace

void LevelManager::loadLayouts() {
    LevelTables& t = tables();
    if (t.loaded) return;
    t.loaded = true;
    const std::string_view name = Constants::LAYOUT_RESOURCE;
    const auto text = engine::resources::loadText(name);
    if (!text) {
        engine::log::warn("levels: layout resource '", name,
                          "' is missing; no challenge levels are available");
        return;
    }
    if (LayoutParser::isBlank(*text)) {
        engine::log::warn("levels: layout resource '", name,
                          "' is empty; no challenge levels are available");
        return;
    }
    // The same checks as the level tool's: a layout with a puck off the board, inside the rim, on
    // a pocket or a baseline, or on another puck is never laid out.
    t.layouts = LayoutParser::parse(*text, name, [](const std::vector<LayoutEntry>& entries) {
        return LayoutFilter::check(entries).reason;
    });
    if (t.layouts.black.empty()) return;  // the parser said why
    int playable = 0;
    for (int level = 1; level < layoutCount(); ++level) playable += hasLayoutForLevel(level);
    if (playable == 0) {
        engine::log::warn("levels: layout resource '", name,
                          "' has no playable layout; no challenge levels are available");
        return;
    }
    engine::log::info("levels: ", t.layouts.black.size(), " layouts loaded from '", name, "', ",
                      playable, " of ", levelCount(), " levels playable");
}

bool LevelManager::layoutsLoaded() {
    return tables().loaded;
}
const LayoutTable& LevelManager::blackCoins() {
    return tables().layouts.black;
}
const LayoutTable& LevelManager::whiteCoins() {
    return tables().layouts.white;
}
int LevelManager::layoutCount() {
    return static_cast<int>(tables().layouts.black.size());
}

int LevelManager::levelCount() {
    return std::max(0, layoutCount() - 1);
}

bool LevelManager::hasLayoutForLevel(int level) {
    if (level < 1 || level >= layoutCount()) return false;
    const auto k = static_cast<std::size_t>(level);
    return !blackCoins()[k].empty() || !whiteCoins()[k].empty();
}

void LevelManager::resetForTests() {
    tables() = LevelTables{};
}

int LevelManager::getCurrentLevelOn() {
    // The stored count is read as it is, within 0 and the levels there are: a player who beat
    // more levels than a newer, shorter level file holds has beaten them all. The store keeps
    // its own number, so a longer file later gives the progress back.
    loadLayouts();
    const int stored = readStoredInt(levelOnKey(), 0, 0, kMaxLevelOn);
    const int count = levelCount();
    if (count <= 0) return stored;
    int on = std::min(stored, count);
    // A level whose layout could not be loaded cannot be won, so it would lock every level after
    // it: the levels beaten reach past it to the next level that can be played. Nothing is
    // stored, so a file that loads it again gives it back as the next level to play.
    int next = on;
    while (next < count && !hasLayoutForLevel(next + 1)) ++next;
    return next < count ? next : on;
}

int LevelManager::getCurrentLevelOnUI() {
    return getCurrentLevelOn() + 1;
}

void LevelManager::setCurrentLevelOn(int levelOn) {
    crossScene().prefs().setInt(levelOnKey(), levelOn);
}

void LevelManager::incrementCurrentLevelOn() {
    setCurrentLevelOn(getCurrentLevelOn() + 1);
}

int LevelManager::getStarsForLevel(int level) {
    // A damaged or foreign value never shows more stars than a level can give, or fewer than none.
    return readStoredInt(Constants::starsKey(level), 0, 0, kMaxStars);
}

void LevelManager::setStarsForLevel(int level, int starsEarned) {
    if (starsEarned > getStarsForLevel(level)) {
        crossScene().prefs().setInt(Constants::starsKey(level), starsEarned);
    }
}

bool LevelManager::whichTargetReadyAction(LevelLaunchHost& host) {
    loadLayouts();
    const int level = host.selectedLevelTemp();
    host.hideTargetPreview();
    host.setSelectedLevelTemp(-1);
    if (!hasLayoutForLevel(level)) {
        engine::log::warn("levels: level ", level, " has no layout (", layoutCount(),
                          " layouts); not launched");
        return false;
    }
    host.setSelectedLevel(level);
    host.setChallengeMode();
    host.StartChallengeMatch();
    host.hideHomeViews();
    host.playLevelStartClip();
    return true;
}

void LevelManager::whichTargetCloseAction(LevelLaunchHost& host) {
    host.setSelectedLevelTemp(-1);
    host.hideTargetPreview();
}

bool LevelManager::launchTutorialLevel(LevelLaunchHost& host) {
    host.setSelectedLevelTemp(1);
    return whichTargetReadyAction(host);
}

}  // namespace quorvel
