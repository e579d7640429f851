#include "game/match/autoplay_bot.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/ui/button.h"
#include "game/match/game_manager.h"
#include "game/striker/striker_controller.h"

namespace quorvel {

bool AutoplayBot::waitForSeats(GameManager& gm) {
    engine::Object* popup = gm.whichSidePopup;
    if (!gm.isGameStarting() || !popup || !popup->activeInHierarchy()) {
        seatShownFor_ = 0.0f;
        return false;
    }
    seatShownFor_ += engine::Runtime::instance().time().unscaledDeltaTime;
    if (seatShownFor_ < kSeatAnswerSeconds) return true;
    // The button a player would tap, pressed through its own click so the match hears the same
    // answer; one that cannot take a tap yet (the popup still growing in) is tried again.
    engine::Object* same = engine::Runtime::instance().find("WhichSidePopup/Bg/SameSideButton");
    auto* button = same ? same->getComponent<engine::Button>() : nullptr;
    if (button && button->interactable && same->activeInHierarchy()) button->onClick.invoke();
    return gm.isGameStarting();
}

void AutoplayBot::update() {
    engine::Object* gmObj = matchObject_.get();
    if (!gmObj) {
        gmObj = engine::Runtime::instance().find("GameManager");
        match_ = gmObj ? gmObj->getComponent<GameManager>() : nullptr;
        matchObject_ = gmObj && match_ ? gmObj->ref() : engine::ObjectRef{};
        seatShownFor_ = 0.0f;
    }
    if (!gmObj || !match_ || !gmObj->activeInHierarchy()) return;
    GameManager* gm = match_;
    if (waitForSeats(*gm)) return;
    // The match gives both strikers back to people at its start; take player 1 over after that.
    if (auto* s = gm->striker(1); s && !s->isControllerAI && !gm->isMatchOver())
        s->isControllerAI = true;
}

}  // namespace quorvel
