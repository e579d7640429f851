#pragma once
// The challenge level's top bar: the star bar, the targets left and the lives left. The running
// numbers exist only as these texts; the rules read them back.
#include "engine/core/component.h"

namespace engine {
class Text;
}

namespace quorvel {

class StarbarLoader;

class ChallengeTopBar : public engine::Component {
  public:
    StarbarLoader* starbarLoader = nullptr;
    engine::Text* livesText = nullptr;
    engine::Text* targetText = nullptr;
    engine::Object* livesBase = nullptr;
    engine::Object* targetsBase = nullptr;
    engine::Object* livesImage = nullptr;
};

}  // namespace quorvel
