#pragma once
// The test bot of headless autoplay: gives player 1's striker to the computer's search as soon
// as a board is loaded, so a whole match plays without a person, through the same striker code.
// A local match opens with the seat question: the bot leaves the striker alone until it is
// answered, and answers it itself as a player would, with a tap on "Same side" a moment after it
// has shown, so the break is never shot behind an open question.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace quorvel {

class GameManager;

class AutoplayBot : public engine::Component {
  public:
    // How long the seat question stays on screen before the bot answers it.
    static constexpr float kSeatAnswerSeconds = 1.0f;

    void update() override;

  private:
    // True while the seat question is open; answers it once it has been up long enough.
    bool waitForSeats(GameManager& gm);

    // The board's match, looked up by name only when the board changed: every frame asks it.
    engine::ObjectRef matchObject_;
    GameManager* match_ = nullptr;
    float seatShownFor_ = 0.0f;
};

}  // namespace quorvel
