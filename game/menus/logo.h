#pragma once
// The splash: normal game speed, an optional welcome-back view, then the home scene loaded in
// the background and switched to once a smoothed progress is nearly full.
//
// A tapped push message (or `--launch-url`) leaves a "url" extra on the launch: while the splash
// is up, each time the app runs again (and once as the splash starts) that address is opened in
// the browser, once, after a vibration and a frame. Only web addresses (http, https) are opened;
// any other is named in the log and left alone.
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

    // The push message's action: what "the app runs again" starts.
    void pushMessageAction();

    void start() override;
    void update() override;
    void onApplicationPause(bool paused) override;

  private:
    engine::Routine openPushAddress(std::string url);
    bool opening_ = false;  // between the vibration and the opening
};

}  // namespace quorvel
