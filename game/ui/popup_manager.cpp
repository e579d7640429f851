/*
 * Opens and closes popups by scaling their "Bg" card, with the panel around it switched on before
 * the card grows and off after it has shrunk. Each new animation first kills the tweens on the
 * card, so opening and closing can interrupt one another. The rate-us and message popups also
 * register with crossScene().popups() how the back key closes them, and the closing animation
 * takes that entry away.
 */
#include "game/ui/popup_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/sound_gate.h"
#include "game/ui/bounce.h"

namespace quorvel {

void PopupManager::awake() {
    sfx_ShowPopup = loadClip("Sounds/sfx_cardplace");
    sfx_HidePopup = loadClip("Sounds/sfx_striker_shoot_1");
    audioSource_ = &object().addComponent<engine::AudioSource>();
}

namespace {
// Shows the panel and readies its card ("Bg") to grow from nothing; null without a card.
engine::Object* showWithFoldedCard(engine::Object* popup) {
    if (!popup) return nullptr;
    popup->setActive(true);
    engine::Object* bg = popup->findChild("Bg");
    // A panel without a card is still shown, but the callers stop here, so it gets neither
    // animation nor sound.
    if (!bg) return nullptr;
    // Ends a closing sequence that may still run, since its last step would hide the panel just
    // shown.
    engine::killTweens(bg->ref());
    bg->transform().setLocalScale(glm::vec3(0.0f));
    return bg;
}
}  // namespace

void PopupManager::animatePopupTowardsScreen(engine::Object* popup) {
    engine::Object* bg = showWithFoldedCard(popup);
    if (!bg) return;
    // Unscaled time lets the popup open even while game time is slowed or stopped.
    engine::tweenScale(bg->transform(), glm::vec3(1.0f), 0.3f)
        .setEase(engine::Ease::InOutBack)
        .setUnscaled(true);
    playOneShotAudio(audioSource_, sfx_ShowPopup, 1.0f);
}

void PopupManager::animatePopupAwayFromScreen(engine::Object* popup) {
    if (!popup) return;
    // Going away: the back key no longer answers for it.
    crossScene().popups().closed(*popup);
    engine::Object* bg = popup->findChild("Bg");
    if (!bg) return;
    playOneShotAudio(audioSource_, sfx_HidePopup, 1.0f);
    engine::killTweens(bg->ref());
    // The callback fires 0.3 s later, and the panel may be gone by then. A ref can be asked again
    // at that moment, where a plain pointer would dangle.
    engine::ObjectRef panel = popup->ref();
    engine::Sequence::create()
        .append(engine::tweenScale(bg->transform(), glm::vec3(1.1f), 0.1f))
        .append(engine::tweenScale(bg->transform(), glm::vec3(0.0f), 0.2f))
        .appendCallback([panel] {
            if (engine::Object* p = panel.get()) p->setActive(false);
        })
        .setUnscaled(true)
        .setTarget(bg->ref());
}

// Opens in step with the end of loading: the card stays folded for 0.5 s, then the loading popup
// goes and the card grows for another 0.5 s, so it stands full at 1 s. The sound is outside the
// sequence and plays at the start.
void PopupManager::animateGameInfoTowardsScreen(engine::Object* popup) {
    engine::Object* bg = showWithFoldedCard(popup);
    if (!bg) return;
    engine::Sequence::create()
        .appendInterval(0.5f)
        .appendCallback([this] { hideLoading(); })
        .append(engine::tweenScale(bg->transform(), glm::vec3(1.0f), 0.5f)
                    .setEase(engine::Ease::InOutBack))
        .setUnscaled(true)
        .setTarget(bg->ref());
    playOneShotAudio(audioSource_, sfx_ShowPopup, 1.0f);
}

// BOUNCE_PROFILE swells the object from its present scale to 1.3 and back to 1, so it never
// vanishes. Other types go to the shared bounce, which starts from zero.
void PopupManager::bounceAnimation(engine::Object* o, int type) {
    if (!o) return;
    if (type != Constants::BOUNCE_PROFILE) {
        quorvel::bounceAnimation(o->transform());
        return;
    }
    engine::killTweens(o->ref());
    engine::Sequence::create()
        .append(engine::tweenScale(o->transform(), glm::vec3(1.3f), 0.1f))
        .append(engine::tweenScale(o->transform(), glm::vec3(1.0f), 0.1f))
        .setTarget(o->ref());
}

void PopupManager::showLoading() {
    if (loadingPop) loadingPop->setActive(true);
}

void PopupManager::hideLoading() {
    if (loadingPop) loadingPop->setActive(false);
}

void PopupManager::showRateUs() {
    animatePopupTowardsScreen(rateUsPop);
    // Registered after the panel is shown. The back key then runs hideRateUs(), whose animation
    // removes the entry again.
    if (rateUsPop) crossScene().popups().opened(*rateUsPop, [this] { hideRateUs(); });
}
void PopupManager::hideRateUs() {
    animatePopupAwayFromScreen(rateUsPop);
}
void PopupManager::showMessagePopup(const std::string& title, const std::string& header,
                                    const std::string& footer, const std::string& btnText) {
    // The texts are set before the card unfolds, so an earlier message does not show. A null field
    // is passed over and the rest still apply.
    if (messagePopup.title) messagePopup.title->text = title;
    if (messagePopup.messageHeader) messagePopup.messageHeader->text = header;
    if (messagePopup.messageFooter) messagePopup.messageFooter->text = footer;
    if (messagePopup.buttonText) messagePopup.buttonText->text = btnText;
    animatePopupTowardsScreen(messagePopup.view);
    if (messagePopup.view)
        crossScene().popups().opened(*messagePopup.view, [this] { hideMessagePopup(); });
}

void PopupManager::hideMessagePopup() {
    animatePopupAwayFromScreen(messagePopup.view);
}

}  // namespace quorvel
