/*
 * Turns a toast request into a colour, a sound and a particle burst, then shows the background and
 * starts one dismissal timer. Both show methods take the same path and differ only in whether the
 * text is replaced. They share that single timer, so a new toast takes over from the current one
 * instead of queueing behind it. awake() supplies the clips and the audio source that the style
 * step hands to the sound gate.
 */
#include "game/ui/toast_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/render/particle_burst.h"
#include "engine/ui/text.h"
#include "game/player/sound_gate.h"

namespace quorvel {

void ToastController::awake() {
    gameWon = loadClip("Sounds/sfx2_won");
    gameLost = loadClip("Sounds/sfx2_levelfail");
    queenCovered = loadClip("Sounds/sfx2_queencovered");
    queenPotted = loadClip("Sounds/sfx2_queenpotted");
    audioSource_ = &object().addComponent<engine::AudioSource>();
}

// Four of the types leave the clip null and still reach playOneShotAudio, which therefore has to
// accept a null clip.
void ToastController::setToastForType(TOAST_TYPE type) {
    engine::Color c = color_white;
    engine::AudioClip* clip = nullptr;
    engine::ParticleBurst* fx = nullptr;
    switch (type) {
        case TOAST_TYPE::AWESOME:
            c = color_yellow, fx = confettieSmall;
            break;
        case TOAST_TYPE::FOUL:
            c = color_red;
            break;
        case TOAST_TYPE::COMBO:
            c = color_blue, fx = confettieSmall;
            break;
        case TOAST_TYPE::TURN_CHANGE:
            c = color_white, fx = confettiePlaced;
            break;
        case TOAST_TYPE::QUEEN_POTTED:
            c = color_white, clip = queenPotted, fx = confettiePlaced;
            break;
        case TOAST_TYPE::QUEEN_COVERED:
            c = color_yellow, clip = queenCovered, fx = confettieSmall;
            break;
        case TOAST_TYPE::GAME_WON:
            c = color_green, clip = gameWon, fx = confettieSmall;
            break;
        case TOAST_TYPE::GAME_LOST:
            c = color_red, clip = gameLost;
            break;
    }
    if (textValue) textValue->color = c;
    playOneShotAudio(audioSource_, clip, 1.0f);
    if (fx) fx->play();
}

void ToastController::showToastWithText(const std::string& text, TOAST_TYPE type) {
    setToastForType(type);
    if (bgImg) bgImg->setActive(true);
    if (textValue) textValue->text = text;
    // Without the cancel, a toast at 0 s would hide one shown at 1.5 s after half a second; with
    // it the second stays until 3.5 s.
    cancelInvoke(&ToastController::dismissToast);
    invoke(&ToastController::dismissToast, 2.0f);
}

// Leaves the text as it was, so the caller sees the previous wording in the new colour.
void ToastController::showToast(TOAST_TYPE type) {
    setToastForType(type);
    if (bgImg) bgImg->setActive(true);
    cancelInvoke(&ToastController::dismissToast);
    invoke(&ToastController::dismissToast, 2.0f);
}

void ToastController::dismissToast() {
    if (bgImg) bgImg->setActive(false);
}

bool ToastController::isShown() const {
    return bgImg && bgImg->activeInHierarchy();
}

}  // namespace quorvel
