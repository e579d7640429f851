#pragma once
// The board's toast: one line of text in a coloured style, with a sound and confetti for the big
// moments. Each toast stays 2 s after the latest request.
#include "engine/core/component.h"
#include "engine/render/color.h"
#include "game/common/toast_type.h"

namespace engine {
class AudioClip;
class AudioSource;
class Image;
class ParticleBurst;
class Text;
}  // namespace engine

namespace quorvel {

class ToastController : public engine::Component {
  public:
    engine::Object* bgImg = nullptr;
    engine::Object* glowImg = nullptr;
    engine::Text* textValue = nullptr;
    engine::Color color_yellow = engine::Color::rgb(0xFFD23F);
    engine::Color color_red = engine::Color::rgb(0xFF4D4D);
    engine::Color color_blue = engine::Color::rgb(0x4DA3FF);
    engine::Color color_green = engine::Color::rgb(0x3DDC84);
    engine::Color color_white = engine::Color::rgb(0xFFFFFF);
    engine::ParticleBurst* confettieSmall = nullptr;
    engine::ParticleBurst* confettiePlaced = nullptr;

    void showToastWithText(const std::string& text, TOAST_TYPE type);
    void setToastForType(TOAST_TYPE type);
    void showToast(TOAST_TYPE type);
    void dismissToast();
    bool isShown() const;

    void awake() override;

  private:
    engine::AudioSource* audioSource_ = nullptr;
    engine::AudioClip* gameWon = nullptr;
    engine::AudioClip* gameLost = nullptr;
    engine::AudioClip* queenCovered = nullptr;
    engine::AudioClip* queenPotted = nullptr;
};

}  // namespace quorvel
