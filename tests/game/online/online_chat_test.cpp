// The smiley chat of an online match: the box and the bubbles as the player uses them, the
// opponent's replies only while the player holds the turn, and the chat only in online matches.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/image.h"
#include "game/online/multiplayer_ui_controller.h"
#include "game/online/online_hub.h"
#include "game/online/online_search.h"
#include "game/striker/striker_controller.h"
#include "tests/game/online/online_test_support.h"

namespace {

class OnlineChat : public online_test::OnlineFixture {
  protected:
    quorvel::MultiplayerUiController& chat() { return *quorvel::crossScene().onlineHub()->chat; }
    void startOnlineMatch(std::uint64_t seed = 1) {
        openHomeWith(2000, {.seed = seed});
        openRooms();
        pickRoom(1);
        ASSERT_TRUE(waitMatch());
        // The loading view stands over the board for its first second.
        stepSeconds(1.2f);
    }
    void sendSmiley(int n) {
        tapOn("ChatButton");
        ASSERT_TRUE(shown("ChatBox"));
        tapOn("ChatItem" + std::to_string(n));
    }
    std::string bubbleSprite(int player) {
        return find("ChatBubbleP" + std::to_string(player) + "/Main")
            ->getComponent<engine::Image>()
            ->sprite;
    }
};

TEST_F(OnlineChat, ASmileyPopsInThePlayersBubbleAndTheBoxCloses) {
    startOnlineMatch();
    EXPECT_TRUE(shown("ChatPanel"));
    EXPECT_FALSE(shown("ChatBox"));
    tapOn("ChatButton");
    EXPECT_TRUE(shown("ChatBox"));
    tapOn("ChatButton");
    EXPECT_FALSE(shown("ChatBox")) << "the chat button closes an open box";
    sendSmiley(4);
    EXPECT_FALSE(shown("ChatBox"));
    EXPECT_TRUE(shown("ChatBubbleP1"));
    EXPECT_EQ(bubbleSprite(1), "art/chat/smiley_4.svg");
    stepSeconds(0.5f);
    EXPECT_FLOAT_EQ(find("ChatBubbleP1/Main")->transform().localScale().x, 1.0f);
    stepSeconds(1.2f);
    EXPECT_FALSE(shown("ChatBubbleP1"));
}

TEST_F(OnlineChat, TwoQuickSmileysEachEndByHidingTheBubble) {
    startOnlineMatch();
    sendSmiley(1);
    stepSeconds(0.5f);
    sendSmiley(2);
    EXPECT_EQ(bubbleSprite(1), "art/chat/smiley_2.svg");
    // The first one's end hides the bubble early; the second's end leaves it hidden.
    ASSERT_TRUE(stepUntil([&] { return !shown("ChatBubbleP1"); }, 1.6f));
    stepSeconds(1.7f);
    EXPECT_FALSE(shown("ChatBubbleP1"));
}

TEST_F(OnlineChat, NoReplyToASmileySentDuringTheOpponentsTurn) {
    startOnlineMatch(2);
    quorvel::OnlineSearch& search = *striker(2).object().getComponent<quorvel::OnlineSearch>();
    int sent = 0;
    const double until = app().runtime().time().time + 200.0;
    while (sent < 6 && app().runtime().time().time < until && !gm().isMatchOver()) {
        if (strikerReady(1)) {
            shoot(1, 0.9f, 0.1f);
            continue;
        }
        if (!search.running()) {
            stepFrames(1);
            continue;
        }
        // The opponent is thinking: a smiley now, then 4 s in which nothing may come back.
        ASSERT_FALSE(shown("ChatBubbleP2"));
        sendSmiley(1 + sent % 6);
        ++sent;
        for (int f = 0; f < 240 && gm().currentPlayerTurn() == quorvel::TURN::PLAYER_2; ++f) {
            stepFrames(1);
            ASSERT_FALSE(shown("ChatBubbleP2")) << "the opponent answered during its own turn";
        }
    }
    EXPECT_EQ(sent, 6);
}

TEST_F(OnlineChat, TheOpponentAnswersSometimesDuringThePlayersTurnNeverWithTheLastSmiley) {
    startOnlineMatch(3);
    int replies = 0, asked = 0;
    for (int round = 0; round < 40 && !gm().isMatchOver(); ++round) {
        if (gm().currentPlayerTurn() != quorvel::TURN::PLAYER_1) {
            if (strikerReady(1)) shoot(1, 0.9f, 0.1f);
            stepSeconds(0.5f);
            continue;
        }
        // Stop the clock from taking the turn away while the test waits for a reply.
        pm().timeLeft = 30.0f;
        chat().sendChatP1(0);
        ++asked;
        bool answered = false;
        for (int f = 0; f < 60 * 4; ++f) {
            stepFrames(1);
            if (shown("ChatBubbleP2")) {
                answered = true;
                EXPECT_NE(bubbleSprite(2), "art/chat/smiley_6.svg");
            }
        }
        replies += answered;
        stepSeconds(1.8f);
    }
    EXPECT_GT(asked, 20);
    EXPECT_GT(replies, 0);
    EXPECT_LT(replies, asked);
}

TEST_F(OnlineChat, MismatchedBoxItemsKeepTheBoxShut) {
    startOnlineMatch();
    chat().smileyList.pop_back();
    tap(*find("ChatButton"));
    stepFrames(2);
    EXPECT_FALSE(shown("ChatBox"));
    EXPECT_FALSE(chat().canOpenChatBox);
}

TEST_F(OnlineChat, OnlyOnlineMatchesShowTheChatAndGoingHomeHidesIt) {
    startOnlineMatch();
    EXPECT_TRUE(shown("ChatButton"));
    tapOn("PauseButton");
    stepSeconds(0.6f);
    tapOn("PauseHomeButton");
    stepSeconds(0.5f);
    tapOn("LeaveMatchYesButton");  // the room's fee is lost: the player is asked first
    ASSERT_TRUE(waitScene("Home2", 5.0f));
    stepFrames(2);
    EXPECT_FALSE(shown("ChatPanel"));
    // A computer match from the home screen: no chat.
    tapOn("ComputerCard");
    tapOn("PlayCpuButton");
    ASSERT_TRUE(waitScene("Game2", 5.0f));
    stepFrames(3);
    EXPECT_FALSE(shown("ChatPanel"));
}

}  // namespace
