#pragma once
// The matchmaking screen: a short intro, a run of candidate flashes on the opponent's card, then
// "OPPONENT FOUND" (the entry fee is taken at that moment and stored at once), the two fees fly
// into the pile that shows the prize, and 3 s later the match starts against the made-up
// opponent. After that match the same screen comes back over the board in result mode and the
// pile's coins fly to the winner's card; the prize itself was paid with the winning pot, with the
// match's end (GameManager), so a game closed before the result opens keeps it.
//
// Timeline of a search (seconds from the room's choice): 0.2 start sound and title, 0.3-0.7 the
// cards slide in, 0.7 the first flash and every 0.2 s another, found after 0.7 + 0.2 × flashes
// (4.7 to 10.5 s), fee coins and pile 1 s after found, the match 3 s after found.
//
// The component sits on the online hub's object, which is always active, so its delayed steps
// run whatever the panel shows; `panel` is the screen itself.
//
// With a game server the search is a real one (nothing staked or paid): a seat in the room's
// match, a private room of our own whose code the code card shows and shares (it says so when the
// code runs out unanswered, and makes a new one), or the seat in a friend's private room taken by
// the friend popup. A refusal shows the server's own words; a match that ends with no result
// (abandoned, stopped by the server) or goes on on the player's other device says so.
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
namespace net {
class OnlineSession;
}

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
    // Under the status line: why there is no seat, as the server put it.
    engine::Text* reasonText = nullptr;
    // A private room of our own: its code, how long it stays good, the share and new-code buttons
    // and the share's answer.
    engine::Object* codeCard = nullptr;
    engine::Text* codeTitle = nullptr;
    engine::Text* codeText = nullptr;
    engine::Text* codeLife = nullptr;
    engine::Object* shareButton = nullptr;
    engine::Object* newCodeButton = nullptr;
    engine::Text* shareResult = nullptr;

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

    // What the next real search is (findOpponent takes it and goes back to Room): a room's match,
    // a private room of our own, or the friend's room the friend popup has a seat in already.
    enum class RealSearch { Room, MakeCode, FriendsCode };
    void setNextSearch(RealSearch kind) { nextSearch_ = kind; }
    RealSearch realSearchKind() const { return realKind_; }
    // The code card's buttons.
    void shareCode();
    void newCode();
    static constexpr const char* kCopiedLine = "Copied";
    // What is shared: an invitation with the code.
    static std::string shareMessage(const std::string& code);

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
    void showCode(const net::OnlineSession& s);
    void showExpiredCode();
    void showRefusal(const net::OnlineSession& s);
    void hideCodeCard();
    void hideShareResult();
    void setReason(const std::string& why);

    engine::AudioSource* audioSource = nullptr;
    engine::AudioSource* matchingSource = nullptr;
    engine::AudioClip* matchMakingStart = nullptr;
    engine::AudioClip* opponentFinding = nullptr;
    engine::AudioClip* opponentFound = nullptr;
    engine::AudioClip* coinsCollected = nullptr;
    engine::AudioClip* winnerDeclared = nullptr;
    engine::AudioClip* loserDeclared = nullptr;
    bool feeTaken_ = false;
    bool quickFindApplied_ = false;
    bool realSearch_ = false;
    bool realFound_ = false;
    RealSearch nextSearch_ = RealSearch::Room;
    RealSearch realKind_ = RealSearch::Room;
    std::string shownCode_;   // the code on the card
    float codeLeft_ = 0.0f;   // seconds it stays good, as counted here
    int codeLifeShown_ = -1;  // the whole seconds on the card
};

}  // namespace quorvel
