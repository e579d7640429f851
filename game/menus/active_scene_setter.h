#pragma once
// Tells the hub which scene is loaded, when the scene starts.
#include "engine/core/component.h"
#include "engine/core/runtime.h"
#include "game/common/enums.h"
#include "game/menus/data_manager.h"
#include "game/player/cross_scene.h"

namespace quorvel {

class ActiveSceneSetter : public engine::Component {
  public:
    SCENE_ON thisScene = SCENE_ON::SPLASH;
    void start() override {
        if (engine::Runtime::instance().find("DataManager") && crossScene().dataManager())
            crossScene().dataManager()->currentActiveScene = thisScene;
    }
};

// The home scene's start: the hub shows the home panel (or the screen asked for) over it.
class HomeSceneStarter : public engine::Component {
  public:
    void start() override {
        if (crossScene().dataManager()) crossScene().dataManager()->onHomeSceneStarted();
    }
};

}  // namespace quorvel
