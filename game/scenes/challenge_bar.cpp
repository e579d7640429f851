#include "game/scenes/challenge_bar.h"

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/shadow.h"
#include "engine/ui/text.h"
#include "game/board/challenge_top_bar.h"
#include "game/board/color_manager.h"
#include "game/board/starbar_loader.h"
#include "game/match/game_manager.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/ui/ui_kit.h"

namespace quorvel {
namespace {

using engine::Color;
using engine::Object;

// The bar's measures on the reference canvas (panel-local, y down).
constexpr glm::vec2 kPanelSize{1000, 170};
constexpr float kBadgeHeight = 120;
constexpr glm::vec2 kTargetsSize{260, kBadgeHeight};
constexpr glm::vec2 kLivesSize{210, kBadgeHeight};
constexpr glm::vec2 kStarBaseSize{440, kBadgeHeight};
constexpr glm::vec2 kTrackSize{392, 36};
constexpr float kFillInset = 6;
constexpr float kStarSize = 76;
// Where the stars sit along the fill: the shares at which each one lights.
constexpr float kStarAt[3] = {0.4f, 0.66f, 0.925f};

// A warm paper tone for the badges, so they read as parts of the white panel without vanishing.
constexpr Color kBadge = Color::rgb(0xF3EAD9);
constexpr Color kTrack = Color::rgb(0xDCCBAE);
// The caption under the bar sits on the backdrop: a dark pill keeps it readable on any theme.
constexpr Color kCaption = Color(0.0f, 0.0f, 0.0f, 0.45f);
constexpr glm::vec2 kCaptionSize{620, 72};

Object& badge(engine::Scene& s, Object& parent, const char* name, float centreX, glm::vec2 size,
              engine::Shadow*& shadow) {
    Object& o = ui::element(s, &parent, name, {0.0f, 0.5f}, {centreX, 0}, size);
    ui::rounded(o, kBadge, size.y / 2.0f).raycastTarget = false;
    shadow = &o.addComponent<engine::Shadow>();
    shadow->effectDistance = {0, 5};
    return o;
}

engine::Image& icon(engine::Scene& s, Object& parent, const char* name, const char* art,
                    glm::vec2 pos, float size) {
    Object& o = ui::element(s, &parent, name, {0.0f, 0.5f}, pos, {size, size});
    engine::Image& img = ui::image(o, art);
    img.raycastTarget = false;
    return img;
}

// A big white number with a thick outline in the backdrop colour, readable on the paper badge.
engine::Text& number(engine::Scene& s, Object& parent, const char* name, glm::vec2 pos,
                     glm::vec2 size, engine::Outline*& outline) {
    Object& o = ui::element(s, &parent, name, {0.0f, 0.5f}, pos, size);
    engine::Text& t = ui::text(o, "0", 64, ui::palette::textLight);
    t.wrap = false;
    t.shrinkToFit = true;
    outline = &o.addComponent<engine::Outline>();
    outline->effectDistance = {3, 3};
    return t;
}

std::string challengeLevelCaption(int level) {
    return "Level " + std::to_string(level);
}

std::string challengeGoalCaption(int targets) {
    return "Pot " + std::to_string(targets) + (targets == 1 ? " puck" : " pucks");
}

// The level's number and goal under the bar. The match lays the level out in its start, and
// later moves the selected level on to the next one once this one is won, so the caption takes
// both from the first frame after the layout and keeps them.
class ChallengeGoalCaption : public engine::Component {
  public:
    GameManager* gameManager = nullptr;
    engine::Text* levelText = nullptr;
    engine::Text* goalText = nullptr;

    void update() override {
        if (written_ || !gameManager || gameManager->state().level.targetsAtStart <= 0) return;
        if (crossScene().localStorage().game_Mode != GAME_MODE::CHALLENGE) return;
        written_ = true;
        if (levelText)
            levelText->text = challengeLevelCaption(crossScene().localStorage().selectedLevel);
        if (goalText)
            goalText->text = challengeGoalCaption(gameManager->state().level.targetsAtStart);
    }

  private:
    bool written_ = false;
};

}  // namespace

engine::ObjectRef ChallengeBar::ref() const {
    return targetCounter ? targetCounter->ref() : engine::ObjectRef();
}

ChallengeBar buildChallengeBar(engine::Scene& s, Object& mainPanel, GameManager& gm,
                               ColorManager& cm) {
    Object& panel = ui::element(s, &mainPanel, "TopBarChallenges", {0.5f, 0.0f}, {0, 24},
                                kPanelSize, {0.5f, 0.0f});
    ui::rounded(panel, ui::palette::panel, 48).raycastTarget = false;
    panel.addComponent<engine::Shadow>().effectDistance = {0, 6};
    panel.transform().setLocalScale(glm::vec3(0.0f));
    auto& bar = panel.addComponent<ChallengeTopBar>();

    // ---- targets: a black and a white puck overlapping, then the targets left ----
    engine::Shadow* targetsShadow = nullptr;
    Object& targets =
        badge(s, panel, "TargetsBase", 30 + kTargetsSize.x / 2, kTargetsSize, targetsShadow);
    engine::Image& black = icon(s, targets, "TargetBlack", "art/pucks/black_1.svg", {58, 0}, 84);
    engine::Image& white = icon(s, targets, "TargetWhite", "art/pucks/white_1.svg", {108, 0}, 84);
    engine::Outline* targetOutline = nullptr;
    bar.targetText = &number(s, targets, "TargetText", {200, 0}, {100, 100}, targetOutline);
    bar.targetsBase = &targets;

    // ---- lives: a heart and the lives left ----
    engine::Shadow* livesShadow = nullptr;
    Object& lives =
        badge(s, panel, "LivesBase", kPanelSize.x - 30 - kLivesSize.x / 2, kLivesSize, livesShadow);
    engine::Image& heart = icon(s, lives, "LivesImage", "art/ui/heart.svg", {62, 0}, 84);
    engine::Outline* livesOutline = nullptr;
    bar.livesText = &number(s, lives, "LivesText", {150, 0}, {100, 100}, livesOutline);
    bar.livesBase = &lives;
    bar.livesImage = &heart.object();

    // ---- the star bar: a track, its fill, and three stars along it ----
    engine::Shadow* starBaseShadow = nullptr;
    const float starBaseX =
        30 + kTargetsSize.x + (kPanelSize.x - 60 - kTargetsSize.x - kLivesSize.x) / 2;
    Object& starBase = badge(s, panel, "StarBarBase", starBaseX, kStarBaseSize, starBaseShadow);
    Object& track = ui::element(s, &starBase, "StarBarTrack", {0.5f, 0.5f}, {0, 0}, kTrackSize);
    ui::rounded(track, kTrack, kTrackSize.y / 2).raycastTarget = false;
    auto& trackShadow = track.addComponent<engine::Shadow>();
    trackShadow.effectDistance = {0, -3};
    auto& trackOutline = track.addComponent<engine::Outline>();
    trackOutline.effectDistance = {2, 2};
    const glm::vec2 fillSize = kTrackSize - glm::vec2(2 * kFillInset);
    Object& fillObj = ui::element(s, &track, "StarBarFill", {0.5f, 0.5f}, {0, 0}, fillSize);
    auto& fill = ui::rounded(fillObj, ui::palette::gold, 0);
    fill.raycastTarget = false;
    fill.fillMethod = engine::FillMethod::Horizontal;
    fill.fillOrigin = engine::FillOrigin::Left;
    fill.fillAmount = 0.0f;

    auto& loader = starBase.addComponent<StarbarLoader>();
    loader.starbarValueBar = &fill;
    Object* bases[3] = {};
    Object* mains[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        const glm::vec2 at{kStarAt[i] * fillSize.x, 0};
        Object& base = ui::element(s, &fillObj, ("StarBase" + n).c_str(), {0.0f, 0.5f}, at,
                                   {kStarSize, kStarSize});
        ui::image(base, "art/ui/star_empty.svg").raycastTarget = false;
        Object& star = ui::element(s, &fillObj, ("StarMain" + n).c_str(), {0.0f, 0.5f}, at,
                                   {kStarSize, kStarSize});
        ui::image(star, "art/ui/star_full.svg").raycastTarget = false;
        star.transform().setLocalScale(glm::vec3(0.0f));
        bases[i] = &base;
        mains[i] = &star;
    }
    loader.starBase1 = bases[0];
    loader.starBase2 = bases[1];
    loader.starBase3 = bases[2];
    loader.starMain1 = mains[0];
    loader.starMain2 = mains[1];
    loader.starMain3 = mains[2];
    bar.starbarLoader = &loader;

    // ---- the level and its goal, on a dark pill hanging under the bar ----
    Object& caption = ui::element(s, &panel, "ChallengeCaption", {0.5f, 1.0f}, {0, 14},
                                  kCaptionSize, {0.5f, 0.0f});
    ui::rounded(caption, kCaption, kCaptionSize.y / 2.0f).raycastTarget = false;
    auto& goal = caption.addComponent<ChallengeGoalCaption>();
    goal.gameManager = &gm;
    auto captionText = [&](const char* name, float x, float width,
                           engine::Color color) -> engine::Text& {
        Object& o = ui::element(s, &caption, name, {0.0f, 0.5f}, {x, 0},
                                {width, kCaptionSize.y - 8}, {0.0f, 0.5f});
        engine::Text& t = ui::text(o, "", 36, color);
        t.wrap = false;
        t.shrinkToFit = true;
        return t;
    };
    goal.levelText = &captionText("ChallengeLevelText", 32, 220, ui::palette::gold);
    goal.goalText =
        &captionText("ChallengeGoalText", 260, kCaptionSize.x - 292, ui::palette::textLight);

    gm.topBarChallenges = &panel;
    gm.challengeTopBar = &bar;
    gm.challengeTarget = &targets;

    cm.challengeShadows = {targetsShadow, livesShadow, &trackShadow, starBaseShadow};
    cm.challengeOutLines = {targetOutline, livesOutline, &trackOutline};
    cm.challengeTarget_Black = &black;
    cm.challengeTarget_White = &white;
    return {&panel, &targets};
}

}  // namespace quorvel
