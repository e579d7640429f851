/*
 * Passes four moments of a match on to the ads controller, with the stored facts it asks for, and
 * does nothing when there is no controller.
 */
#include "game/match/match_ads.h"

#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/services/ads_controller.h"

namespace quorvel::matchAds {

void onMatchStart() {
    if (AdsController* ads = crossScene().adsController())
        ads->onMatchStart(crossScene().localStorage().getTotalGamesPlayed());
}

void onTurnGiven(bool humanShooter) {
    if (AdsController* ads = crossScene().adsController())
        ads->onTurnGiven(humanShooter, crossScene().localStorage().isOnlineMatch);
}

void onMatchEnd() {
    // An online match stops here, before the controller is looked up; onTurnGiven passes the
    // online flag along instead.
    if (crossScene().localStorage().isOnlineMatch) return;
    if (AdsController* ads = crossScene().adsController()) ads->onMatchEnd();
}

void onLeaveMatch() {
    if (AdsController* ads = crossScene().adsController()) ads->onLeaveMatch();
}

}  // namespace quorvel::matchAds
