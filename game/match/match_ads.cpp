#include "game/match/match_ads.h"

#include "game/player/local_storage.h"
#include "game/services/ads_controller.h"

namespace quorvel::matchAds {

void onMatchStart() {
    if (AdsController* ads = AdsController::Instance)
        ads->onMatchStart(LocalStorage::getInstance().getTotalGamesPlayed());
}

void onTurnGiven(bool humanShooter) {
    if (AdsController* ads = AdsController::Instance)
        ads->onTurnGiven(humanShooter, LocalStorage::getInstance().isOnlineMatch);
}

void onMatchEnd() {
    if (LocalStorage::getInstance().isOnlineMatch) return;
    if (AdsController* ads = AdsController::Instance) ads->onMatchEnd();
}

void onLeaveMatch() {
    if (AdsController* ads = AdsController::Instance) ads->onLeaveMatch();
}

}  // namespace quorvel::matchAds
