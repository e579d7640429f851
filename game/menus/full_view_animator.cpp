/*
 * Moves a full-screen view on and off the screen with tweens on its rect transform, playing a
 * sound for each direction. Both directions first look up the view's rect and do nothing without
 * one, then end the tweens still bound to the view, so a new move takes over from an unfinished
 * one. The clips and the audio source they share are set up in awake, which has to run before the
 * sounds can play.
 */
#include "game/menus/full_view_animator.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tweens.h"
#include "game/player/sound_gate.h"

namespace quorvel {

namespace {
float screenWidth() {
    return engine::Canvas::frame().screen.x;
}
}  // namespace

void FullViewAnimator::awake() {
    sfx_ShowPopup = loadClip("Sounds/sfx_cardplace");
    sfx_HidePopup = loadClip("Sounds/sfx_striker_shoot_1");
    audioSource = &object().addComponent<engine::AudioSource>();
}

void FullViewAnimator::animateViewTowardsScreen(engine::Object* fullView) {
    auto* rect = fullView ? fullView->getComponent<engine::RectTransform>() : nullptr;
    if (!rect) return;
    engine::killTweens(fullView->ref());
    const float w = screenWidth();
    // Placed off to the right before it is made active, so the view does not show at its old place
    // first.
    rect->setPosition({2.0f * w, rect->position().y});
    fullView->setActive(true);
    // Integer division keeps the pivot on a whole pixel: a width of 1365 gives 682, not 682.5.
    const float middle = static_cast<float>(static_cast<int>(w) / 2);
    engine::slideTo(*rect, {middle, rect->position().y}, kInSeconds)
        .setEase(engine::Ease::InOutBack);
    playOneShotAudio(audioSource, sfx_ShowPopup, 1.0f);
}

void FullViewAnimator::animateViewAwayFromScreen(engine::Object* fullView,
                                                 engine::Object* parentCanvas) {
    auto* rect = fullView ? fullView->getComponent<engine::RectTransform>() : nullptr;
    if (!rect) return;
    engine::killTweens(fullView->ref());
    // The give is relative to this scale and the closing callback puts it back: a view at 2
    // shrinks to 1.9, slides out, and returns to 2 once it is off the screen.
    const glm::vec3 scale = fullView->transform().localScale();
    playOneShotAudio(audioSource, sfx_HidePopup, 1.0f);
    const glm::vec2 out{2.0f * screenWidth(), rect->position().y};
    // The callback runs after both tweens, 0.6 s later, when either object may be gone; references
    // let it find that out, where raw pointers would dangle.
    engine::ObjectRef view = fullView->ref();
    engine::ObjectRef parent = parentCanvas ? parentCanvas->ref() : engine::ObjectRef();
    engine::Sequence::create()
        .append(engine::tweenScale(fullView->transform(), scale * 0.95f, kGiveSeconds))
        .append(engine::slideTo(*rect, out, kOutSeconds).setEase(engine::Ease::OutFlash))
        .appendCallback([view, parent, scale] {
            if (engine::Object* v = view.get()) v->transform().setLocalScale(scale);
            if (engine::Object* p = parent.get()) p->setActive(false);
        })
        .setTarget(fullView->ref());
}

}  // namespace quorvel
