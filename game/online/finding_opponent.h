#pragma once
// The matchmaking screen: a short intro, a run of candidate flashes on the opponent's card, then
// "OPPONENT FOUND" (the entry fee is taken at that moment and stored at once), the two fees fly
// into the pile that shows the prize, and 3 s later the match starts against the made-up
// opponent. After that match the same screen comes back over the board in result mode: the
// prize is paid to a winner as it opens, and the pile's coins fly to the winner's card.
//
// Timeline of a search (seconds from the room's choice): 0.2 start sound and title, 0.3-0.7 the
// cards slide in, 0.7 the first flash and every 0.2 s another, found after 0.7 + 0.2 × flashes
// (4.7 to 10.5 s), fee coins and pile 1 s after found, the match 3 s after found.
//
// The component sits on the online hub's object, which is always active, so its delayed steps
// run whatever the panel shows; `panel` is the screen itself.
#include <string>

#include "engine/core/component.h"

namespace engine {
class AudioClip;
class AudioSource;
class Image;
class Object;
class Text;
}  // namespace engine

namespace quorvel {

class SceneFlow;

class FindingOpponent : public engine::Component {
  public:
    engine::Object* panel = nullptr;
    engine::Object* player1Card = nullptr;
    engine::Object* player2Card = nullptr;
    engine::Image* p1Image = nullptr;
    engine::Text* p1Name = nullptr;
    engine::Image* p2Image = nullptr;
    engine::Text* p2Name = nullptr;
    engine::Object* title = nullptr;
    engine::Text* titleText = nullptr;
    engine::Text* statusText = nullptr;
    engine::Object* centerRays = nullptr;
    engine::Object* vsImage = nullptr;
    engine::Object* searching = nullptr;  // the opponent card's searching pulse
    engine::Object* coinPile = nullptr;
    engine::Text* coinPileValue = nullptr;
    engine::Object* buttonCoinPile = nullptr;
    engine::Object* feeP1 = nullptr;
    engine::Object* feeP2 = nullptr;
    engine::Text* feeP1Text = nullptr;
    engine::Text* feeP2Text = nullptr;
    engine::Object* crown1 = nullptr;
    engine::Object* crown2 = nullptr;
    engine::Object* coinLayer = nullptr;  // where the flying coins are made
    SceneFlow* flow = nullptr;            // the menus: home, the board, back

    int howMany = 20;
    int minRange = 20;
    int maxRange = 50;
    bool isQuickFind = false;
    int quickFindReduction = 15;
    bool isGameOver = false;

    static constexpr int kFeeCoins = 20;
    static constexpr int kPrizeCoins = 40;

    void findOpponent();
    void animateCardsInView();
    void startFindingPlayer();
    void stopFindingPlayer();
    void coinPileJump();
    void startCoinFly1();
    void startCoinFly2();
    void startGame();
    void showGameOver();
    void startCoinFlyGM1();
    void startCoinFlyGM2();
    void homeButtonAction();
    void cancelInvokesAndExit();

    // The fee has been taken for the search on screen (from "OPPONENT FOUND" on).
    bool feeTaken() const { return feeTaken_; }
    // With a game server configured the search is a real one: a seat in the room's match on the
    // server, the opponent the person who takes the other seat; nothing is staked or paid.
    bool isRealSearch() const { return realSearch_; }
    // A seat a closed or killed run left behind: the screen shows the way back into its match.
    void resumeRealMatch();

    void awake() override;
    void update() override;

  private:
    void cardsOffScreen();
    void slideCard(engine::Object* card, float x, float delay);
    void grow(engine::Object* o, float duration, float delay = 0.0f);
    void shrink(engine::Object* o);
    void playSound(engine::AudioClip* clip);
    void playStartSound();
    void beginSearch();
    void playWinSound();
    void playLoseSound();
    void startPrizeCoinsTo(engine::Object* fee, engine::Object* card);
    std::string randomName() const;
    void startRealSearch();
    void showRealCards();
    void realOpponentFound();
    void realSearchUpdate();
    void showRealGameOver();

    engine::AudioSource* audioSource = nullptr;
    engine::AudioSource* matchingSource = nullptr;
    engine::AudioClip* matchMakingStart = nullptr;
    engine::AudioClip* opponentFinding = nullptr;
    engine::AudioClip* opponentFound = nullptr;
    engine::AudioClip* coinsCollected = nullptr;
    engine::AudioClip* winnerDeclared = nullptr;
    engine::AudioClip* loserDeclared = nullptr;
    bool feeTaken_ = false;
    bool prizeSettled_ = true;  // the result of the last match has been shown (and paid)
    bool quickFindApplied_ = false;
    bool realSearch_ = false;
    bool realFound_ = false;
};

}  // namespace quorvel
