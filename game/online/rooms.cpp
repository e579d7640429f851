/*
 * Fills the room cards from the kRooms table when the script starts. Each card gets its values
 * first and then writes them to whichever widgets it has. With a net link configured the texts
 * describe friendly matches instead of fees, prizes and a player count.
 */
#include "game/online/rooms.h"

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/online/net_match.h"
#include "game/player/coin_text.h"

namespace quorvel {

void MultiplayerCard::updateCardInfo() {
    if (txtRoomId) txtRoomId->text = roomName;
    if (netLink::configured()) {
        // Matches against real players are friendly: nothing staked, nothing won.
        if (txtEntryFee) txtEntryFee->text = "Friendly: no entry fee";
        if (txtRewardAmount) txtRewardAmount->text = "No prize";
        if (txtPlayerActive) txtPlayerActive->text = "Real players online";
        // An empty roomImage leaves the sprite already on the card in place.
        if (imgRoom && !roomImage.empty()) imgRoom->sprite = roomImage;
        if (locked) locked->setActive(isLocked);
        if (root) root->setActive(!isHidden);
        return;
    }
    if (txtEntryFee) txtEntryFee->text = "Entry: " + coinText(entryFree);
    if (txtRewardAmount) txtRewardAmount->text = "Winning: " + coinText(rewardAmount);
    if (txtPlayerActive) txtPlayerActive->text = "Players Online: " + std::to_string(playersActive);
    if (imgRoom && !roomImage.empty()) imgRoom->sprite = roomImage;
    if (locked) locked->setActive(isLocked);
    if (root) root->setActive(!isHidden);
}

// The count is random, not measured. Drawing below a random ceiling favours smaller numbers, and
// equal bounds skip the third draw, so the shared generator advances by two or three draws.
int MultiplayerScript::drawPlayersActive(engine::Random& random) {
    const int a = random.range(1, 3000);
    const int b = random.range(a, 20000);
    return a == b ? a : random.range(a, b);
}

void MultiplayerScript::setRoomCard(MultiplayerCard& card, int index, const std::string& roomName,
                                    int entryFee, int rewardAmt) {
    card.index = index;
    card.roomName = roomName;
    card.entryFree = entryFee;
    card.rewardAmount = rewardAmt;
    // Drawn even when a net link is configured and the number is not shown. It must come before
    // updateCardInfo, which reads the fields set here.
    card.playersActive = drawPlayersActive(engine::Runtime::instance().random());
    card.updateCardInfo();
}

void MultiplayerScript::setRoomsData() {
    // Stops at the shorter of the two lists, so a card without a matching room is left untouched.
    for (std::size_t i = 0; i < multiplayerCardList.size() && i < kRooms.size(); ++i)
        setRoomCard(multiplayerCardList[i], static_cast<int>(i), kRooms[i].name, kRooms[i].entryFee,
                    kRooms[i].prize);
}

void MultiplayerScript::start() {
    setRoomsData();
}

}  // namespace quorvel
