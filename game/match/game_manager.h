#pragma once
// The match: set-up per mode, the turn cycle, scoring of each shot, fouls and the queen, and the
// end test. Lives in the board scene under the object name "GameManager".
#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/tween/tween.h"
#include "game/board/puck_match.h"
#include "game/common/enums.h"
#include "game/common/toast_type.h"
#include "game/match/remote_match.h"
#include "game/rules/match_state.h"
#include "game/striker/striker_match.h"

namespace engine {
class Camera;
class Text;
class Image;
}  // namespace engine

namespace quorvel {

class ShotReplay;

// Where the match stands in its turn cycle. GameManager::enterPhase is the one place that moves it
// on, and it starts the waits between phases:
//   Starting    -> Scoring      0.5 s after the board is laid out (the launch: nothing to score)
//   Aiming      -> Shooting     the striker is released, or the computer fires
//   Shooting    -> Scoring      every piece is still (0.5 s later when the striker fell in)
//   Aiming      -> Scoring      the turn clock runs out; it also runs on through a computer's
//                               shot (from Shooting)
//   Scoring     -> HandingOver  pieces remain; 1 s later the turn is given (Aiming)
//   Scoring     -> Over         the board is cleared; the end screens follow 2 s later
// A computer's shot that comes to rest after its clock ran out is scored again from HandingOver.
// In a challenge, Scoring gives player 1 the next shot at once (Aiming), or ends the level (Over).
// An undo gives the restored shooter the turn at once (Aiming). Nothing moves on from Over but a
// bought revive of a failed level (continueAfterRevive: Over -> Scoring -> Aiming).
enum class TurnPhase {
    Starting,     // the board is laid out and the first turn not yet given
    Aiming,       // the shooter's striker is on its baseline, waiting for a press or its search
    Shooting,     // a shot is under way: the pieces roll until every one is still
    Scoring,      // the shot just ended is scored (within one call)
    HandingOver,  // the pause before the turn is given, to the other player or the same one again
    Over          // won, lost or finished: the end screens follow
};
const char* toString(TurnPhase phase);

class ChallengeTopBar;
class CoinController;
class ColorManager;
class DataManager;
class GameInfoBanner;
class PlayerManager;
class StrikerController;
class ToastController;

class GameManager : public engine::Component, public StrikerMatch, public PuckMatch {
  public:
    // ---- the match ----
    // The match's state (game/rules/match_state.h): tallies, queen, turn, combo, lives, the end.
    // It changes only through apply(), which also brings the panels, the combo and the challenge
    // bar up to date with it.
    const MatchState& state() const { return state_; }
    MatchEffects apply(const MatchEvent& event);
    // The player holding the turn on the board.
    TURN currentPlayerTurn() const { return turnOf(state_.shooter); }
    bool isFreeStyleMode() const { return state_.freeStyle; }
    // The match ended with a winner (a failed level has none): the result screens follow.
    bool isGameWon() const { return state_.over && state_.over->winner != 0; }
    TURN winnerIndex() const {
        return state_.over && state_.over->winner != 0 ? turnOf(state_.over->winner) : TURN::NONE;
    }
    int starsEarned() const { return state_.level.stars; }
    // The board is laid out and its first turn not given yet, or the seat not chosen.
    bool isGameStarting() const { return isGameStarting_; }
    // No shot may be started: the board is still loading, or its time stands still.
    bool isGamePaused() const;
    // The pucks potted so far in the shot under way, in the order they fell.
    const std::vector<CoinController*>& pottedThisShot() const { return turnPotList_; }
    // Every puck of the board, in creation order (the order of MatchState's pieces).
    const std::vector<CoinController*>& coins() const { return coinList_; }
    // The remote side of a real online match (its server's referee judges every shot); null in
    // every other match.
    RemoteMatch* remote() const { return remote_; }
    // Undo's copies of the match, one per turn given, oldest first.
    const std::vector<MatchState>& undoSnapshots() const { return undo_; }
    SITTING_TYPE sitting_type = SITTING_TYPE::OPPOSITE_SIDE;
    // The camera's orientation at the start: the view is turned from this, never from angles read
    // back, which fold roll into yaw when the camera looks straight down.
    glm::quat originalCamRotation{1.0f, 0.0f, 0.0f, 0.0f};

    // ---- set in the scene ----
    engine::Object* strikerController1 = nullptr;
    engine::Object* strikerController2 = nullptr;
    engine::Object* slider1 = nullptr;
    engine::Object* slider2 = nullptr;
    engine::Object* slider1Parent = nullptr;
    engine::Object* slider2Parent = nullptr;
    engine::Object* player1Complete = nullptr;
    engine::Object* player2Complete = nullptr;
    PlayerManager* playerManager = nullptr;
    ToastController* toastController = nullptr;
    GameInfoBanner* gameInfoBanner = nullptr;
    ColorManager* colorManager = nullptr;
    engine::Object* topBarLocal = nullptr;
    engine::Object* topBarChallenges = nullptr;
    engine::Object* mainPanel = nullptr;
    engine::Camera* mainCamera = nullptr;
    engine::Object* rewardPile = nullptr;
    engine::Text* rewardPileValue = nullptr;
    engine::Object* challengeTarget = nullptr;  // the target counter that bounces when a puck lands
    ChallengeTopBar* challengeTopBar = nullptr;
    engine::Object* whichSidePopup = nullptr;
    engine::Object* undoButton = nullptr;
    ShotReplay* shotReplay = nullptr;  // the last shot's replay, forgotten by an undo
    engine::Text* p1NameText = nullptr;
    engine::Text* p2NameText = nullptr;
    engine::Image* p1Avatar = nullptr;
    engine::Image* p2Avatar = nullptr;

    // ---- the turn cycle ----
    void hideLoadingView();
    void changePlayerTurnLaunch();
    void changePlayerTurn(bool isLaunch);
    void changePlayerTurnPhase2();
    void toggleStriker1Value(bool v);
    void toggleStriker2Value(bool v);
    void showGameOverChallenges();
    // A real online match ended as the server says: `winner` won it (the result screen follows).
    void endRealMatch(TURN winner);
    // [revive hook] A bought revive: the failed level goes on with `lives`, player 1 shooting from
    // the board as it was.
    void continueAfterRevive(int lives);

    // ---- undo ----
    // Keeps a copy of the match as the turn is given: the position the shooter faces.
    void takeUndoSnapshot();
    // The board's undo button: takes the last move back while the shooter is waiting to shoot
    // (against the computer, the player's last shot together with the computer's reply).
    void undoButtonPressed();

    // ---- seating (two players on one phone) ----
    void showWhichSide();
    void setSameSide();
    void setOppositeSide();
    void setOppositeNoRotation();
    void hideWhichSide();
    void fixView();

    // ---- challenge levels ----
    void setCoinsForChallenge();
    // The level-won steps: result record, progress, the toast.
    void challengeLevelWon();

    // ---- scoring ----
    // A puck fell into a pocket during the shot under way.
    void updateScoreForPlayer(int coinPotted, CoinController* puck);
    void updateScoreCall();
    void showHappyMessage(const std::string& message);
    void bounceChallengeTarget() override;
    // A puck fell in (PuckMatch): the combo counts it.
    void puckPotted(CoinController& puck) override;

    // Scored shots of each player (index 0: player 1), for the soak's measurements.
    struct ShotStats {
        int shots = 0;
        int potted = 0;  // shots that potted at least one puck
        int fouls = 0;   // striker potted or wrong colour
    };
    const ShotStats& shotStats(TURN player) const {
        return stats_[player == TURN::PLAYER_2 ? 1 : 0];
    }

    StrikerController* striker(int player) const;
    // The name a seat plays under (the server's in a real match), and the foul callout naming it.
    std::string seatName(int seat) const;
    std::string foulText(int seat) const;
    TurnPhase turnPhase() const { return phase_; }
    // Moves the turn cycle to `next` and starts what that phase waits for. Nothing moves on from
    // Over.
    void enterPhase(TurnPhase next);
    // The match has ended (won, lost or finished) and is waiting for its end screens.
    bool isMatchOver() const { return phase_ == TurnPhase::Over; }

    // ---- what the strikers ask and tell (StrikerMatch; game_manager_striker.cpp) ----
    bool mayShoot(ShotFrom from) const override;
    TURN turnNow() const override { return currentPlayerTurn(); }
    bool isFreeStyle() const override { return state_.freeStyle; }
    int colourOf(TURN player) const override;
    const std::vector<CoinController*>& pieces() const override { return coinList_; }
    // The shooter's striker left its baseline. A player's release also stops their clock and
    // starts a fresh potted mark for the shot.
    void shotStarted(const ShotPlan& plan, ShotFrom from) override;
    // The striker fell into a pocket during the shot: a foul when the shot is scored.
    void strikerPotted() override { isStrikerPotted_ = true; }
    bool strikerFellIn() const override { return isStrikerPotted_; }
    void shotAtRest() override { changePlayerTurn(false); }
    int shotsPlayed() const;

    void start() override;

  private:
    engine::Routine MoveToSpotStriker(int player);
    // `sameShooter`: the striker stays where it is (its shooter goes again), rather than coming in
    // from its spawn place for a new turn.
    void toggleStriker(int player, bool v, bool sameShooter);
    int indexOf(const CoinController* puck) const;
    void startStrikerSettle(int player);
    void showInfoBanner(const std::string& text, float duration = 0.0f);
    void showToast(const std::string& text, TOAST_TYPE type);
    void showCheer(const std::string& text, CHEER_TYPE type);
    int comboCount() const;
    // Puts the board, tallies, queen and combo back as the snapshot holds them and gives its
    // shooter the turn the way a hand-over does.
    void restoreMove(const MatchState& m);
    // The board's pieces as they lie now, for the state (a puck on its way somewhere counts where
    // it is going: back from an undo, or home after a foul).
    void readPieces(std::array<glm::vec2, kPucks>& pos, std::array<bool, kPucks>& inPlay) const;
    // Brings the panels, the combo and the challenge bar up to date with the state.
    void showState(bool counting);
    CoinController* queenPiece() const;
    // The challenge's steps after a scored shot: the star bar, its toasts and analytics.
    void showChallengeShot(const MatchEffects& fx);
    // A challenge shot counted in player 1's shot record (a challenge has no fouls).
    void countChallengeShot();

    MatchState state_;
    RemoteMatch* remote_ = nullptr;
    std::vector<MatchState> undo_;
    std::vector<CoinController*> coinList_;
    // The shot under way: the pucks potted so far, and whether the striker fell in.
    std::vector<CoinController*> turnPotList_;
    bool isStrikerPotted_ = false;
    bool isGameStarting_ = true;
    bool loading_ = true;  // the board's loading view is up: no shot yet
    TurnPhase phase_ = TurnPhase::Starting;
    ShotStats stats_[2];
    engine::Tween camGlide_;  // the camera's glide to the shooter's side (face to face)
};

}  // namespace quorvel
