#pragma once
// The connection watch. There is no game server, but the online rooms (and the challenge levels)
// pretend to need the internet: every frame the reachability service is asked whether a network
// is there, the answer goes into the cross-scene connection state, and where a connection is
// expected (the home scene; an online match or a challenge level on the board) a full-screen
// "no connection" view is shown with Retry (a short made-up connecting view) and Play Offline.
// It also notices the app coming back to the front during an online match: more than a minute
// away loses the match, a shorter absence only flashes the connecting view.
//
// Lives on the online hub's object, so it runs in every scene once the hub exists.
#include <string>

#include "engine/core/component.h"

namespace engine {
class Image;
class Object;
class Text;
}  // namespace engine

namespace quorvel {

class DisconnectedChecker : public engine::Component {
  public:
    engine::Object* disconnectedView = nullptr;
    engine::Object* connectingView = nullptr;
    bool isTryingReconnection = false;
    float timeOut = 3.0f;
    engine::Image* statusButton = nullptr;
    std::string wifiOn = "art/online/wifi_on.svg";
    std::string wifiOff = "art/online/wifi_off.svg";
    engine::Object* toastBg = nullptr;
    engine::Text* toastText = nullptr;

    void CheckInternetConnection();
    void CheckInternetConnectionStatusOnly();
    void retryConnection();
    void playOfflineAction();
    void statusButtonAction();
    void showToastWithMessage(const std::string& message);

    void awake() override;
    void update() override;
    void onApplicationFocus(bool focused) override;

  private:
    // "No Internet Connection" comes up (once: it is on the popup stack until it goes).
    void showDisconnected();
    void hideToast();
    void endOnlineMatchIfDue();
};

// Makes the button it sits on usable only while a connection is there (and the player does not
// play offline).
class ButtonNeedsInternet : public engine::Component {
  public:
    void update() override;
};

}  // namespace quorvel
