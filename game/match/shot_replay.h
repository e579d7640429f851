#pragma once
// The last shot replayed. Every shot is recorded from the board as it stood at the release (the
// places, turns, sizes and visibility of the 19 pucks and both strikers, frame by frame) until
// the turn is given again. A replay shows that record on stand-ins of the pieces, first at normal
// speed, then at half speed, while the match's time stands still (its clock, its pieces, the
// computer) and the board's banner says "Replay", then "Replay at half speed"; then it takes the
// stand-ins away: the real pieces, their bodies, the tallies, the
// turn, the clock and the stored data are never touched, so the board is exactly as it was.
// Allowed while a person's shot waits on the baseline, never in an online match.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Object;
}

namespace quorvel {

class GameManager;

class ShotReplay : public engine::Component {
  public:
    GameManager* gameManager = nullptr;
    engine::Object* button = nullptr;  // "ReplayButton", shown while a replay is possible

    struct Piece {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        bool visible = false;
    };
    using Frame = std::vector<Piece>;  // the pucks in coinList order, then striker 1 and 2

    // Normal speed, then half speed (the button); or only the one pass at `speed` (1 or 0.5).
    bool replay();
    bool replay(float speed);
    bool canReplay() const;
    bool isReplaying() const { return !passes_.empty(); }
    // Frames the last shot's record holds, and how many frames a replay of it lasts.
    int recordedFrames() const { return static_cast<int>(last_.size()); }
    int replayFrames(bool bothSpeeds) const;
    const std::vector<Frame>& lastShot() const { return last_; }
    // An undo took the last shot back: there is nothing left to replay until the next one.
    void forgetLastShot();

    void update() override;
    void lateUpdate() override;

  private:
    Frame capture() const;
    std::vector<engine::Object*> pieces() const;
    // A piece's picture, found once per piece: the record is taken every frame of a shot.
    engine::Object* pictureFor(engine::Object& piece) const;
    void begin(std::vector<float> passes);
    void show(float at);
    void caption(const std::string& text);
    void finish();

    std::vector<Frame> recording_;
    std::vector<Frame> last_;
    struct PictureOf {
        engine::ObjectRef piece, picture;
    };
    mutable std::vector<PictureOf> pictures_;
    int shotsSeen_ = 0;
    bool recordingShot_ = false;
    // The replay under way.
    std::vector<float> passes_;  // speeds still to play, the current first
    float at_ = 0.0f;
    std::vector<engine::Object*> ghosts_;
    std::vector<std::pair<engine::Object*, bool>> hidden_;  // real pictures and their activity
    bool bannerSaved_ = false;
    bool bannerShown_ = false;
    std::string bannerText_;
};

// The board scene's replay, for the automation driver: starts it (speed 1, 0.5, or 0 for both
// passes) and answers how many frames it lasts, or false when no replay is possible now.
bool replayLastShot(float speed, int* frames);

}  // namespace quorvel
