#pragma once
// The online hub: the room list, the matchmaking screen, the chat and the connection watch, kept
// with the menu hub across scene loads and reached through crossScene().onlineHub().
#include "engine/core/component.h"
#include "game/common/enums.h"

namespace quorvel {

class DisconnectedChecker;
class FindingOpponent;
class MultiplayerScript;
class MultiplayerUiController;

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
    DisconnectedChecker* connectionWatch = nullptr;

    ~OnlineHub() override;
    void awake() override;
    void update() override;
    void onDestroy() override;
};

}  // namespace quorvel
