#pragma once
// "Play a friend", from the Online screen when a game server is set: make a code (the matchmaking
// screen then shows it, shares it and waits for the friend), or type the code a friend gave and
// join their private room. A code the server refuses (wrong, run out, its maker gone, the room
// full, the name refused) is answered under the field in the server's own words, and the popup
// stays for another try; once the seat is ours the matchmaking screen takes over. The back key
// closes it as its Close button does, giving up a join under way.
//
// The component sits on the online hub's object, which is always active, so a join is watched
// whatever the popup shows; `view` is the popup itself.
#include <functional>

#include "engine/core/component.h"

namespace engine {
class InputField;
class Object;
class Text;
}  // namespace engine

namespace quorvel {

class FindingOpponent;

class FriendPopup : public engine::Component {
  public:
    engine::Object* view = nullptr;  // the scrim, with its card "Bg"
    engine::InputField* codeInput = nullptr;
    engine::Text* hint = nullptr;  // under the field: joining, or why not
    FindingOpponent* findingOpponent = nullptr;
    // Opens the matchmaking screen the way a room's Play does (set by the menus' builder).
    std::function<void()> openMatchmaking;

    static constexpr const char* kJoiningLine = "Looking for your friend's room...";

    void show();
    // Close, or the back key: a join under way is given up.
    void hide();
    void makeCode();
    void joinCode();
    bool joining() const { return joining_; }

    void update() override;

  private:
    void close();
    void toMatchmaking(bool ownCode);

    bool joining_ = false;
};

}  // namespace quorvel
