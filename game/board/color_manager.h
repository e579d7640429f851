#pragma once
// Dresses the board when a match starts: the equipped board, backdrop colour, strikers and
// pucks, or a random theme in challenge levels and online matches.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/color.h"
#include "game/common/item_picture.h"

namespace engine {
class Image;
class Outline;
class ParticleBurst;
class Shadow;
class SpriteRenderer;
}  // namespace engine

namespace quorvel {

class ColorManager : public engine::Component {
  public:
    // ---- catalogues, indexed by the shop's item numbers ----
    std::vector<std::string> boardImages;
    std::vector<std::string> boardBgColor;  // "RRGGBB" without '#'
    std::vector<engine::Color> boardBgColors;
    std::vector<std::string> strikerImages;
    std::vector<std::string> blackCoinImages;
    std::vector<std::string> whiteCoinImages;
    std::vector<std::string> queenCoinImages;

    // ---- targets ----
    engine::SpriteRenderer* boardImg = nullptr;
    engine::SpriteRenderer* bg = nullptr;
    engine::SpriteRenderer* striker1Img = nullptr;
    engine::SpriteRenderer* striker2Img = nullptr;
    std::vector<engine::SpriteRenderer*> blackCoinRefList;
    std::vector<engine::SpriteRenderer*> whiteCoinRefList;
    engine::SpriteRenderer* queenCoinRef = nullptr;
    std::vector<engine::ParticleBurst*> pocketParticleColors;  // the four pocket effects
    engine::Image* sliderGlow1 = nullptr;
    engine::Image* sliderGlow2 = nullptr;
    std::vector<engine::Shadow*> challengeShadows;    // target, lives, bar, bar base
    std::vector<engine::Outline*> challengeOutLines;  // target, lives, bar
    engine::Image* p1_White = nullptr;
    engine::Image* p1_Black = nullptr;
    engine::Image* p1_Queen = nullptr;
    engine::Image* p2_White = nullptr;
    engine::Image* p2_Black = nullptr;
    engine::Image* p2_Queen = nullptr;
    engine::Image* challengeTarget_Black = nullptr;
    engine::Image* challengeTarget_White = nullptr;
    std::vector<engine::Object*> coinList;

    int lastBgColor = 0;
    int currentBgColor = 0;

    void colorManagerUpdate();
    void setSelectedStriker();
    void setSelectedBoard();
    void setSelectedBoardColor();
    void setSelectedPuckSet();
    void setSelectedUI();
    void setRandomThemeForChallenge();
    void setRandomBoardColor();
    void setRandomCoinColor();
    void setRandomBlack();
    void setRandomWhite();
    void setRandomQueen();
    void setRandomStriker();
    void setRandomBoard();

    void onEnable() override;

  private:
    void applyBackdrop(engine::Color c, bool decorations);
    int pick(std::size_t count, bool skipLast) const;
    // The board shown for the equipped index: the equipped board, or the first one when its
    // picture cannot be shown.
    int shownBoard();

    // A stored index without an item, or a picture that is missing or damaged, shows the first
    // item of its kind instead (with a log line).
    ItemPictureChooser boardPictures_{"board"};
    ItemPictureChooser strikerPictures_{"striker"};
    ItemPictureChooser blackPictures_{"black puck"};
    ItemPictureChooser whitePictures_{"white puck"};
    ItemPictureChooser queenPictures_{"queen"};
};

}  // namespace quorvel
