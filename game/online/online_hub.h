#pragma once
// The online hub: the room list and the matchmaking screen, kept with the menu hub across scene
// loads and reached through crossScene().onlineHub(). It also keeps the cross-scene connection
// state up to date from the reachability service every frame, which the matchmaking reads.
#include "engine/core/component.h"

namespace quorvel {

class FindingOpponent;
class MultiplayerScript;

class OnlineHub : public engine::Component {
  public:
    MultiplayerScript* rooms = nullptr;
    FindingOpponent* findingOpponent = nullptr;

    // Reads the reachability service into the cross-scene connection state.
    static void refreshConnectionState();

    ~OnlineHub() override;
    void awake() override;
    void update() override;
    void onDestroy() override;
};

}  // namespace quorvel
