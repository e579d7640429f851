#pragma once
// The test bot of headless autoplay: gives player 1's striker to the computer's search as soon
// as a board is loaded, so a whole match plays without a person, through the same striker code.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace quorvel {

class GameManager;

class AutoplayBot : public engine::Component {
  public:
    void update() override;

  private:
    // The board's match, looked up by name only when the board changed: every frame asks it.
    engine::ObjectRef matchObject_;
    GameManager* match_ = nullptr;
};

}  // namespace quorvel
