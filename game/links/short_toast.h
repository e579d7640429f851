#pragma once
// A short line shown over the menus for a moment (the share's "Copied").
#include <string>

#include "engine/core/component.h"

namespace engine {
class Text;
}

namespace quorvel {

class ShortToast : public engine::Component {
  public:
    static constexpr float kSeconds = 1.5f;
    engine::Object* view = nullptr;
    engine::Text* message = nullptr;

    void show(const std::string& text);
    void hide();
};

}  // namespace quorvel
