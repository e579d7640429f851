#pragma once
// What lives across scene loads, and the one way game code reaches it.
//
//   auto& ls = crossScene().localStorage();            // mode, level, room, last result, clocks
//   crossScene().prefs().getInt(Constants::KEY_X, 0);   // the preference store (persistent)
//   if (DataManager* dm = crossScene().dataManager()) dm->ShowUiManager();  // null while no hub
//
// Routes, one per kind of thing:
// - Cross-scene state (the in-memory `LocalStorage`, the preference store, the challenge layout
//   tables, the match clock, the back-key router, the hubs `DataManager`, `AppController`,
//   `AdsController` and `OnlineHub`): crossScene(), and nothing else. The layout tables are read
//   through LevelManager's class-wide operations
//   (`LevelManager::blackCoins()`, ...), which keep them here.
// - Per-frame engine services (time, random numbers, scene loads, finding objects, input,
//   physics casts, audio, the platform): engine::Runtime::instance() and its fields, and
//   engine::Camera::main() for the board's camera (the one tagged "MainCamera"). They live and
//   die with the running App, so they are the engine's, not cross-scene state.
//   PhysicsSystem::current() and TweenManager::current() are for engine code: game code casts
//   through Runtime::physics and starts tweens with the tween factories.
// - Objects of the running scene: the references the scene builder wired, else find by name.
//
// A hub to come takes its place here the same way: a pointer, its accessor and a claimHub /
// releaseHub pair, called from the hub's awake and from its onDestroy and destructor.
//
// CrossScene::reset() forgets everything here, as a restart of the app does: a new
// LocalStorage, a closed and empty preference store, unread layout tables and no hubs. Tests and
// benchmarks call it between runs, after the App that held the hubs has gone.
//
// Main thread only, like everything it holds.
#include <memory>

#include "game/player/back_key.h"
#include "game/player/match_clock.h"

namespace engine {
class PrefStore;
}

namespace quorvel {

class AdsController;
class AppController;
class CheersManager;
class DataManager;
class GameInfoBanner;
class LocalStorage;
class OnlineHub;
class PopupManager;
class SceneFlow;
class TutorialManager;
struct LevelTables;
struct PlayerData;

// The parts of the menu hub that every layer may use (the hub's builder sets them; they go with
// the hub): popup animations, the cheers callouts, the alert banner, the how-to-play pages and
// the way between screens.
struct MenuServices {
    PopupManager* popups = nullptr;
    CheersManager* cheers = nullptr;
    GameInfoBanner* alerts = nullptr;
    TutorialManager* tutorial = nullptr;
    SceneFlow* flow = nullptr;
};

class CrossScene {
  public:
    CrossScene();
    ~CrossScene();
    CrossScene(const CrossScene&) = delete;
    CrossScene& operator=(const CrossScene&) = delete;

    // The cross-scene state, made with its defaults on first use.
    LocalStorage& localStorage();
    // The store of everything that survives a restart (the engine opens it on the data folder).
    engine::PrefStore& prefs();
    // The challenge layout tables (filled by LevelManager::loadLayouts()).
    LevelTables& levelTables();
    // The player's record (name, avatar, coins), read from the store by the menu hub.
    PlayerData& playerData();
    // The menu hub's shared parts; all null while no hub lives.
    const MenuServices& menus() const { return menus_; }
    void setMenuServices(const MenuServices& services) { menus_ = services; }
    // The one owner of the match's time (see match_clock.h).
    MatchClock& matchClock() { return matchClock_; }
    // The back key's one router, and the stack of popups on screen it closes first (back_key.h).
    BackKeyRouter& backKey() { return backKey_; }
    PopupStack& popups() { return backKey_.popups(); }

    // The hubs that survive every scene load; null while none of that kind lives.
    DataManager* dataManager() const { return dataManager_; }
    AppController* appController() const { return appController_; }
    AdsController* adsController() const { return adsController_; }
    OnlineHub* onlineHub() const { return onlineHub_; }

    // A hub's awake: it becomes the hub of its kind, unless another one already is (false: the
    // newcomer destroys itself). A claim by the hub that holds the place is true.
    bool claimHub(DataManager& hub) { return claim(dataManager_, hub); }
    bool claimHub(AppController& hub) { return claim(appController_, hub); }
    bool claimHub(AdsController& hub) { return claim(adsController_, hub); }
    bool claimHub(OnlineHub& hub) { return claim(onlineHub_, hub); }
    // A hub's onDestroy and destructor: frees its place; another hub's place is left alone.
    void releaseHub(const DataManager& hub) {
        if (dataManager_ == &hub) menus_ = {};
        release(dataManager_, hub);
    }
    void releaseHub(const AppController& hub) { release(appController_, hub); }
    void releaseHub(const AdsController& hub) { release(adsController_, hub); }
    void releaseHub(const OnlineHub& hub) { release(onlineHub_, hub); }

    // Forgets everything, as a restart of the app does (see above).
    static void reset();

  private:
    template <typename Hub>
    static bool claim(Hub*& place, Hub& hub) {
        if (place && place != &hub) return false;
        place = &hub;
        return true;
    }
    template <typename Hub>
    static void release(Hub*& place, const Hub& hub) {
        if (place == &hub) place = nullptr;
    }

    std::unique_ptr<LocalStorage> localStorage_;
    std::unique_ptr<LevelTables> levelTables_;
    std::unique_ptr<PlayerData> playerData_;
    MenuServices menus_;
    MatchClock matchClock_;
    BackKeyRouter backKey_;
    DataManager* dataManager_ = nullptr;
    AppController* appController_ = nullptr;
    AdsController* adsController_ = nullptr;
    OnlineHub* onlineHub_ = nullptr;
};

// The one instance, made on first use and kept until the process ends.
CrossScene& crossScene();

}  // namespace quorvel
