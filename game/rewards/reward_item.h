#pragma once
// One reward card of the rewards popup, as the popup's builder wires it.
namespace engine {
class Button;
class Object;
class Text;
}  // namespace engine

namespace quorvel {

struct RewardItem {
    engine::Text* txtNumber = nullptr;     // the card number shown, 1 to 5
    engine::Text* txtCoinValue = nullptr;  // the coins; a collection pays what this text says
    engine::Object* imgCoins = nullptr;    // the coin picture, where the flying coins start
    engine::Button* collectBtn = nullptr;
    engine::Object* collectedBtn = nullptr;  // the collected marker
    engine::Text* txtCollected = nullptr;    // its text (card 1: the count-down)
};

}  // namespace quorvel
