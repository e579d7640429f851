#pragma once
// The online hub: the room list and the matchmaking screen, kept with the menu hub across scene
// loads and reached through crossScene().onlineHub(). It also keeps the cross-scene connection
// state up to date from the reachability service every frame, which the matchmaking reads.
#include "engine/core/component.h"

namespace quorvel {

class FindingOpponent;
class MultiplayerScript;
class MultiplayerUiController;
enum class CHAT_TYPE;

// What the match asks of the online chat (nothing happens while no online hub lives).
namespace onlineChat {
// The chat button, box and bubbles over the board: shown in online matches only.
void show(bool on);
// The opponent may answer (a welcome, a player keeping the turn).
void ask(CHAT_TYPE why);
}  // namespace onlineChat

class OnlineHub : public engine::Component {
  public:
    MultiplayerScript* rooms = nullptr;
    FindingOpponent* findingOpponent = nullptr;
    MultiplayerUiController* chat = nullptr;
    engine::Object* chatPanel = nullptr;  // the chat's root, over the board

    // Reads the reachability service into the cross-scene connection state.
    static void refreshConnectionState();

    ~OnlineHub() override;
    void awake() override;
    void update() override;
    void onDestroy() override;
};

}  // namespace quorvel
