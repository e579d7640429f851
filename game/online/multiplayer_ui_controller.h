#pragma once
// The smiley chat of an online match. The player sends smileys from a small box; each pops up in
// a speech bubble beside its sender for about 1.6 s. The made-up opponent chats back by chance,
// and only while the player holds the turn (it chats while it waits): it may greet at the start,
// answer a smiley, or react when a player keeps the turn.
//
// It lives with the menu hub (its own root over the board), shown by the match in online matches
// and hidden again by the hub's back and home operations.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/common/enums.h"

namespace engine {
class AudioClip;
class AudioSource;
class Image;
class Object;
}  // namespace engine

namespace quorvel {

class MultiplayerUiController : public engine::Component {
  public:
    std::vector<std::string> smileyList;
    engine::Object* chatBox = nullptr;
    std::vector<engine::Image*> chatItems;
    bool canOpenChatBox = false;
    engine::Object* chatboxP1 = nullptr;
    engine::Object* chatboxP2 = nullptr;
    engine::Image* chatboxP1bg = nullptr;
    engine::Image* chatboxP2bg = nullptr;
    engine::Image* chatboxP1Main = nullptr;
    engine::Image* chatboxP2Main = nullptr;

    void chatButtonAction();
    void openChatBox();
    void hideChatBox();
    void fillChatItems();
    void sendChatButtonAction(int index);
    void sendChatP1(int index);
    void sendChatP2(int index);
    void thinkReplyForP2(CHAT_TYPE chatType, int sentByP1);
    void replyInTimeP2();

    void awake() override;

  private:
    void bubble(engine::Object* box, engine::Image* bg, engine::Image* main, int index,
                bool fromPlayer);
    engine::AudioSource* audioSource_ = nullptr;
    engine::AudioClip* chatSound_ = nullptr;
    engine::AudioClip* chatBoxOpenedSound_ = nullptr;
};

}  // namespace quorvel
