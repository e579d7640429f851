#pragma once
// Where a finished match goes, 2 s after its end toast: the result screen, or for a failed
// challenge level the revive offer while one can be bought (a rewarded ad is ready, or there are
// no ads). A won or finished match has its match-end ad chance first; an online match has none.
namespace quorvel {

class GameManager;

namespace matchEnd {

void showMatchEndScreens(GameManager& gm);
// The match-end ad chance ("e3").
void checkAndShowEndAd();
// The result scene through the home launcher (its loading view, then "SceneOver").
void showGameOverScreen();

}  // namespace matchEnd
}  // namespace quorvel
