#include "game/striker/striker_tutorial.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace quorvel {
namespace {
void show(engine::Object* o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

void StrikerTutorial::awake() {
    if (visualObject) strikerBasePos = visualObject->transform().position();
    wakeShared();
}

void StrikerTutorial::update() {
    if (isMouseDown()) {
        pull.follow(pullView());
        thrust = pull.thrust();
    }
    if (isStrikerBlocked) {
        show(powerCircleObject, false);
        showPowerIndicators(pullView(), false, 0.0f);
        show(glowCircleObject, false);
        show(strikerBlockedGlowObject, true);
        return;
    }
    show(strikerBlockedGlowObject, false);
    if (!isMouseDown()) {
        // No rest check and no hand-over: once shot, the striker stays spent.
        show(powerCircleObject, false);
        showPowerIndicators(pullView(), false, 0.0f);
        if (isStrikerRested) show(glowCircleObject, true);
        return;
    }
    pull.show(pullView());
}

void StrikerTutorial::changePlayerTurn() {
    cancelInvoke(&StrikerTutorial::changePlayerTurn);
}

}  // namespace quorvel
