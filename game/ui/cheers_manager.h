#pragma once
// Three callouts that slide or pop over the board: "Foul", the combo number and happy words.
// Lives on the menu hub, so it survives scene loads; its combo text is the match's combo count.
#include <string>

#include "engine/core/component.h"
#include "game/common/toast_type.h"

namespace engine {
class AudioClip;
class AudioSource;
class Text;
}  // namespace engine

namespace quorvel {

class CheersManager : public engine::Component {
  public:
    engine::Object* foul = nullptr;
    engine::Object* combo = nullptr;
    engine::Object* happyWord = nullptr;
    engine::Text* foulText = nullptr;
    engine::Text* comboText = nullptr;
    engine::Text* happyWordText = nullptr;

    void showCheer(const std::string& message, CHEER_TYPE type);

    void awake() override;

  private:
    engine::AudioSource* audioSource_ = nullptr;
    engine::AudioClip* sfx_foul = nullptr;
    engine::AudioClip* sfx_happyWord = nullptr;
    engine::AudioClip* sfx_combo = nullptr;
};

}  // namespace quorvel
