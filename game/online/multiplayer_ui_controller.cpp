/*
 * Shows smileys in speech bubbles beside the two players and decides when the made-up opponent
 * answers. A tap in the chat box goes through sendChatButtonAction(), which picks the side and
 * ends in bubble(), the one place that draws and animates. When a player 1 bubble has shrunk away,
 * bubble() asks thinkReplyForP2() for an answer, which by chance schedules replyInTimeP2() and so
 * a player 2 bubble. In a match over the server that chance reply is switched off.
 */
#include "game/online/multiplayer_ui_controller.h"

#include <glm/glm.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/match/game_manager.h"
#include "game/online/net_match.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/player/sound_gate.h"

namespace quorvel {
namespace {

// Looked up at each use and not kept, so callers must handle null when no match exists.
GameManager* match() {
    return engine::Runtime::instance().findComponent<GameManager>();
}

}  // namespace

void MultiplayerUiController::awake() {
    audioSource_ = &object().addComponent<engine::AudioSource>();
    chatSound_ = loadClip("Sounds/chat_sound");
    chatBoxOpenedSound_ = loadClip("Sounds/sfx_chatOpen");
    if (chatboxP1) chatboxP1->setActive(false);
    if (chatboxP2) chatboxP2->setActive(false);
}

void MultiplayerUiController::chatButtonAction() {
    if (chatBox && chatBox->activeSelf()) {
        hideChatBox();
    } else {
        openChatBox();
    }
}

// Pairs each button with the smiley of the same index. When the two lists differ in length nothing
// is filled, and the box stays shut unless an earlier call succeeded.
void MultiplayerUiController::fillChatItems() {
    if (chatItems.size() != smileyList.size()) return;
    canOpenChatBox = true;
    for (std::size_t i = 0; i < chatItems.size(); ++i) chatItems[i]->sprite = smileyList[i];
}

void MultiplayerUiController::openChatBox() {
    fillChatItems();
    if (!canOpenChatBox || !chatBox) return;
    chatBox->setActive(true);
    playOneShotAudio(audioSource_, chatBoxOpenedSound_, 1.0f);
}

void MultiplayerUiController::hideChatBox() {
    if (chatBox) chatBox->setActive(false);
}

void MultiplayerUiController::sendChatButtonAction(int index) {
    GameManager* gm = match();
    if (!gm) return;
    if (NetMatch* net = netMatch()) {
        // A real opponent: the smiley goes to the server and shows beside our own panel.
        net->chat(index);
        if (net->mySeat() == 2)
            sendChatP2(index);
        else
            sendChatP1(index);
    } else if (crossScene().localStorage().isOnlineMatch) {
        // The person is player 1 here whoever holds the turn.
        sendChatP1(index);
    } else if (gm->currentPlayerTurn() == TURN::PLAYER_2) {
        // With neither kind of online match, the smiley belongs to whoever holds the turn; any
        // other turn value shows nothing.
        sendChatP2(index);
    } else if (gm->currentPlayerTurn() == TURN::PLAYER_1) {
        sendChatP1(index);
    }
}

void MultiplayerUiController::sendChatP1(int index) {
    bubble(chatboxP1, chatboxP1bg, chatboxP1Main, index, true);
}

void MultiplayerUiController::sendChatP2(int index) {
    bubble(chatboxP2, chatboxP2bg, chatboxP2Main, index, false);
}

void MultiplayerUiController::bubble(engine::Object* box, engine::Image* bg, engine::Image* main,
                                     int index, bool fromPlayer) {
    // Checked before anything changes, so a bad index leaves the chat box and bubble as they were.
    if (index < 0 || index >= static_cast<int>(smileyList.size()) || !box || !main) return;
    hideChatBox();
    const std::string& pic = smileyList[static_cast<std::size_t>(index)];
    if (bg) bg->sprite = pic;
    main->sprite = pic;
    engine::Transform& t = main->object().transform();
    // Scaled to zero before the box is shown, or the smiley would stand at its old size until the
    // growth starts at 0.2 s.
    t.setLocalScale(glm::vec3(0.0f));
    box->setActive(true);
    // 0.2 s the pop sound and the smiley grows, 1 s on show, then it shrinks and the bubble goes.
    // Two bubbles sent close together run side by side; each hides the bubble at its end.
    engine::ObjectRef boxRef = box->ref();
    // A tween that moves nothing, used as a 0.2 s timer for the sound.
    engine::tweenValue(
        0.0f, 1.0f, 0.2f, [](float) {}, boxRef)
        .setDelay(0.0f)
        .onComplete([this] { playOneShotAudio(audioSource_, chatSound_, 0.5f); });
    engine::tweenScale(t, glm::vec3(1.0f), 0.2f).setDelay(0.2f).setEase(engine::Ease::OutBack);
    // Growth ends at 0.2 + 0.2 = 0.4 s, so a start at 1.4 s leaves 1 s on show and the bubble goes
    // at 1.6 s.
    engine::tweenScale(t, glm::vec3(0.0f), 0.2f)
        .setDelay(1.4f)
        .setEase(engine::Ease::InBack)
        .onComplete([this, box, fromPlayer, index] {
            box->setActive(false);
            // Only player 1's bubbles ask for a reply, so an answer never sets off another.
            if (fromPlayer) thinkReplyForP2(CHAT_TYPE::RESPONSE, index);
        });
}

void MultiplayerUiController::thinkReplyForP2(CHAT_TYPE chatType, int sentByP1) {
    GameManager* gm = match();
    // A real opponent chats for themselves.
    if (!gm || netMatch() || gm->currentPlayerTurn() != TURN::PLAYER_1) return;
    auto& random = engine::Runtime::instance().random();
    switch (chatType) {
        case CHAT_TYPE::RESPONSE:
            if (sentByP1 < 0) return;
            [[fallthrough]];
        case CHAT_TYPE::JUSTSEND: {
            const int a = random.range(0, 100);
            const int b = random.range(0, 100);
            // Ties count as no, so a reply comes a little less than half the time.
            if (a > b) invoke(&MultiplayerUiController::replyInTimeP2, random.range(0.3f, 2.2f));
            return;
        }
        case CHAT_TYPE::LATE:
            // The clock asks for this while the opponent's own time runs low, and the opponent
            // chats only during the player's turn: a hurried opponent stays quiet.
            if (random.range(0, 10) == 9) sendChatP2(0);
            return;
        case CHAT_TYPE::WELCOME:
            // Passes less often than the draw for a reply above.
            if (random.range(0, 10) >= 8)
                invoke(&MultiplayerUiController::replyInTimeP2, random.range(0.3f, 2.2f));
            return;
    }
}

void MultiplayerUiController::replyInTimeP2() {
    // Also keeps the upper bound below from becoming -1 on an empty list.
    if (smileyList.size() < 2) return;
    const int i =
        engine::Runtime::instance().random().range(0, static_cast<int>(smileyList.size()) - 1);
    sendChatP2(i);
}

}  // namespace quorvel
