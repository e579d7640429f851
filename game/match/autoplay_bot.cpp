#include "game/match/autoplay_bot.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "game/match/game_manager.h"
#include "game/striker/striker_controller.h"

namespace quorvel {

void AutoplayBot::update() {
    auto* gmObj = engine::Runtime::instance().find("GameManager");
    auto* gm = gmObj ? gmObj->getComponent<GameManager>() : nullptr;
    if (!gm) return;
    // The match gives both strikers back to people at its start; take player 1 over after that.
    if (auto* s = gm->striker(1); s && !s->isControllerAI && !gm->isMatchOver())
        s->isControllerAI = true;
}

}  // namespace quorvel
