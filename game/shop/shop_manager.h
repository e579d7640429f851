#pragma once
// The shop screen: three tabs (strikers, boards, puck sets), each a stack of tier cards of six
// items. The home screen's shop entry does not open it (it says "Shop Unavailable"); a developer
// switch (`ShopManager::developerEntry`, the command line's --developer-shop) lets the entry open
// it for tests and for looking at it.
//
// The shop's operations of the menu hub (the item taps, setUpShop and the picture lists) live here
// with the screen they work on.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/color.h"
#include "game/common/item_picture.h"
#include "game/shop/shop_items.h"

namespace engine {
class AudioClip;
class AudioSource;
class Image;
}  // namespace engine

namespace quorvel {

class ShopManager : public engine::Component {
  public:
    // Set by the developer option: the home screen's shop entry opens this screen.
    static bool developerEntry;

    engine::Object* strikerScroll = nullptr;
    engine::Object* boardsScroll = nullptr;
    engine::Object* pucksScroll = nullptr;
    engine::Image* strikerBtn = nullptr;
    engine::Image* boardsBtn = nullptr;
    engine::Image* pucksBtn = nullptr;
    engine::Color buttonActiveColor = engine::Color::white();
    engine::Color buttonDeactiveColor = engine::Color(0.6f, 0.6f, 0.6f, 1.0f);
    // Cards hold their items by value: the lists are filled once by the builder, never resized.
    std::vector<ShopStrikerCard> shopStrikerCards;
    std::vector<ShopBoardCard> shopBoardCards;
    std::vector<ShopPucksCard> shopPucksCards;

    // Pictures, one entry per running index.
    std::vector<std::string> strikerSprites, boardSprites;
    std::vector<std::string> pucksBlackSprites, pucksWhiteSprites, pucksQueenSprites;

    void showStrikers();
    void showBoards();
    void showPucks();
    void setAllDeactive();

    void strikerItemButtonAction(StrikerItem& item);
    void boardItemButtonAction(BoardItem& item);
    void puckItemButtonAction(PuckItem& item);
    void setUpShop();
    void updateStrikerCard(StrikerItem& item, int cardIndex, int strikerIndex);
    void updateBoardCard(BoardItem& item, int cardIndex, int boardIndex);
    void updatePucksCard(PuckItem& item, int cardIndex, int puckIndex);

    void awake() override;
    void onEnable() override;

  private:
    void itemTapped(ShopItem& item);
    engine::AudioSource* audioSource_ = nullptr;
    engine::AudioClip* buttonClickClip_ = nullptr;
    bool started_ = false;
    // An item whose picture is missing or damaged shows its kind's first picture on its card.
    ItemPictureChooser strikerPictures_{"striker"};
    ItemPictureChooser boardPictures_{"board"};
    ItemPictureChooser blackPictures_{"black puck"};
    ItemPictureChooser whitePictures_{"white puck"};
    ItemPictureChooser queenPictures_{"queen"};
};

}  // namespace quorvel
