#pragma once
// The test bot of headless autoplay: gives player 1's striker to the computer's search as soon
// as a board is loaded, so a whole match plays without a person, through the same striker code.
#include "engine/core/component.h"

namespace quorvel {

class AutoplayBot : public engine::Component {
  public:
    void update() override;
};

}  // namespace quorvel
