#pragma once
// The "Online" screen's four rooms: each has a fixed entry fee and prize and shows a made-up
// number of players online. Picking one checks the coins and hands over to the matchmaking
// (DataManager::showFindingOpponent).
#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Image;
class Object;
class Random;
class Text;
}  // namespace engine

namespace quorvel {

struct RoomTerms {
    const char* name;
    int entryFee;
    int prize;
};

// The rooms in list order; a room's index is its place here.
inline constexpr std::array<RoomTerms, 4> kRooms{{{"MUMBAI", 400, 1000},
                                                  {"MOSCOW", 1000, 2000},
                                                  {"WASHINGTON", 3000, 6000},
                                                  {"THAILAND", 10000, 20000}}};

// One room card of the list.
struct MultiplayerCard {
    int index = 0;
    std::string roomName;
    int entryFree = 0;  // the entry fee
    int rewardAmount = 0;
    int playersActive = 0;
    // Set by the screen's builder; the code never changes them.
    std::string roomImage;
    bool isLocked = false;
    bool isHidden = false;

    engine::Object* root = nullptr;
    engine::Image* imgRoom = nullptr;
    engine::Text* txtRoomId = nullptr;
    engine::Text* txtEntryFee = nullptr;
    engine::Text* txtRewardAmount = nullptr;
    engine::Text* txtPlayerActive = nullptr;
    engine::Object* locked = nullptr;

    // Refreshes the card's controls from its fields.
    void updateCardInfo();
};

// The room-list panel.
class MultiplayerScript : public engine::Component {
  public:
    std::vector<MultiplayerCard> multiplayerCardList;

    // Fills the cards from kRooms in order, with fresh player counts.
    void setRoomsData();
    void setRoomCard(MultiplayerCard& card, int index, const std::string& roomName, int entryFee,
                     int rewardAmt);
    // A made-up count of players online: 1 to 19998, weighted toward the low end.
    static int drawPlayersActive(engine::Random& random);

    void start() override;
};

}  // namespace quorvel
