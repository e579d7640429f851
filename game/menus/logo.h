#pragma once
// The splash: normal game speed, an optional welcome-back view, then the home scene loaded in
// the background and switched to once a smoothed progress is nearly full.
#include <memory>
#include <string>

#include "engine/core/component.h"

namespace engine {
struct AsyncSceneLoad;
class Image;
class Text;
}  // namespace engine

namespace quorvel {

class logo : public engine::Component {
  public:
    std::string SceneName;
    engine::Object* loadingView = nullptr;
    engine::Object* loginView = nullptr;
    engine::Text* messageText = nullptr;
    engine::Image* progressFill = nullptr;  // the loading bar (shows the switch point as full)
    bool loading = false;
    std::shared_ptr<engine::AsyncSceneLoad> asyncLoading;
    float loadingSmoothValue = 0.0f;
    float loadingSmoothVel = 0.0f;
    bool isFcmActionTaken = false;

    void showLoadingView();
    void hideLoadingView();
    void showLoginView();
    void hideLoginView();
    bool checkFbLogin() const;
    void guestButtonAction();
    void fbButtonAction();
    void startLoading();
    void loadLevelActivate();
    void loadLevelInvoke();
    void activateLoadedScene();

    void start() override;
    void update() override;
};

}  // namespace quorvel
