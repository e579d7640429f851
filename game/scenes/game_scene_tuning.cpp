// The board's tuning panel and the round button that opens it, under the top bar on the right.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/board/edit_mode_manager.h"
#include "game/match/pause_menu.h"
#include "game/scenes/game_scene_parts.h"
#include "game/ui/menu_kit.h"

namespace quorvel::game_scene {
namespace {

using engine::Color;
using engine::Object;
using engine::Scene;

const Color kMuted = Color::rgb(0x6B6B6B);

// Over the pause popup and the revive offer (11), under the menu hub's popups (30).
constexpr int kPanelOrder = 12;
// The width matches the text above it: in each row the caption spans -380 to 160 and the value 160
// to 380 from the card's middle, 760 in all. Change one and the other two boxes in row() need the
// same change.
constexpr glm::vec2 kSliderSize{760, 64};
constexpr const char* kGroupArt = "art/ui/button_blue.svg";
constexpr const char* kPickedArt = "art/ui/button_green.svg";

// A named row: its caption on the left, the value on the right, the slider under both. Returns
// the slider; `value` gets the value's text.
engine::Slider& row(Scene& s, Object& card, const std::string& name, const std::string& caption,
                    float y, float minValue, float maxValue, engine::Text*& value) {
    Object& captionObj =
        ui::element(s, &card, name + "Caption", {0.5f, 0.0f}, {-110, y}, {540, 60}, {0.5f, 0.0f});
    engine::Text& t = ui::text(captionObj, caption, 40, ui::palette::textDark);
    t.alignment = engine::TextAlign::Left;
    Object& valueObj =
        ui::element(s, &card, name + "Value", {0.5f, 0.0f}, {270, y}, {220, 60}, {0.5f, 0.0f});
    // The text object is handed back through the reference, so a caller passes the manager's own
    // field and the manager can write the number later. Until then the row reads "0.00", whatever
    // the slider stands at.
    value = &ui::text(valueObj, "0.00", 40, ui::palette::secondary);
    value->alignment = engine::TextAlign::Right;
    engine::Slider& slider = ui::slider(s, &card, name + "Slider", {0.5f, 0.0f}, {0, y + 95},
                                        kSliderSize, minValue, maxValue);
    return slider;
}

}  // namespace

// Both strikers' bodies must exist before this runs, as they are dereferenced below, and the pause
// menu must already be in the scene to be given the manager. The listeners keep references to the
// manager, the card and the main panel, so these have to live as long as the buttons do.
void buildTuningPanel(Scene& s, Object& mainPanel, const BoardMaterials& materials,
                      const StrikerParts& striker1, const StrikerParts& striker2) {
    Object& managerObj = s.create("EditModeManager");
    auto& em = managerObj.addComponent<EditModeManager>();
    // The two sides use different words for the same surfaces: the manager's coin is the puck
    // material, its ground is the board and its boundary is the rim.
    em.strikerPhysics = materials.striker;
    em.coinPhysics = materials.puck;
    em.groundPhysics = materials.board;
    em.boundaryPhysics = materials.rim;
    em.striker1Obj = striker1.body->getComponent<engine::Rigidbody>();
    em.striker2Obj = striker2.body->getComponent<engine::Rigidbody>();

    // Under the top bar on the right, clear of player 2's slider and of the board; it turns with
    // the main panel for a face-to-face player 2.
    engine::Button& open = ui::iconButton(s, &mainPanel, "TuningButton", "art/ui/icon_tuning.svg",
                                          {1.0f, 0.0f}, {-70, 330}, 96);

    // The card has no parent on the main panel, so it doesn't turn with it; the open button's
    // listener copies the angle instead. The shell returns the inner card, and its parent is the
    // whole popup that the manager shows and hides.
    Object& card = ui::popupShell(s, nullptr, "EditPanel", {960, 1660});
    em.editPanel = card.parent();
    em.openButton = &open.object();
    // Face to face, the card turns to the shooter who opened it, as the pause card does.
    open.onClick.addListener(managerObj, [&em, &card, &mainPanel] {
        // The angle is read at each press, before the panel shows, so it follows whichever way the
        // main panel is turned at that moment.
        card.transform().setLocalEulerAngles(mainPanel.transform().localEulerAngles());
        em.showEditPanel();
    });
    // The order is set on the popup's root, not on the card, so the whole popup moves between the
    // layers together.
    card.parent()->getComponent<engine::RectTransform>()->sortingOrder = kPanelOrder;
    em.headerText =
        &ui::line(s, card, "EditTitle", "TUNING", {0, 40}, {700, 90}, 64, ui::palette::textDark);
    ui::line(s, card, "EditHint", "Pick a group to tune; the game holds still meanwhile", {0, 130},
             {800, 50}, 32, kMuted, engine::FontStyle::Regular);
    engine::Button& close = ui::iconButton(s, &card, "EditCloseButton", "art/ui/icon_close.svg",
                                           {1.0f, 0.0f}, {-80, 80}, 100);
    close.onClick.addListener(managerObj, [&em] { em.closeEditMode(); });

    // The picked group's button turns green.
    struct Group {
        const char* name;
        const char* caption;
        glm::vec2 at;
        // A pointer to the manager's method lets one loop build and wire all four buttons.
        void (EditModeManager::*select)();
    } groups[] = {
        {"StrikerEditButton", "Striker", {-215, 200}, &EditModeManager::strikerEditSelected},
        {"CoinEditButton", "Coin", {215, 200}, &EditModeManager::coinEditSelected},
        {"GroundEditButton", "Ground", {-215, 315}, &EditModeManager::groundEditSelected},
        {"BoundaryEditButton", "Boundary", {215, 315}, &EditModeManager::boundaryEditSelected}};
    // Shared, because the listeners outlive this function. Each one is added while the list is
    // still filling, but they all hold the same list, so at a press even the first button sees all
    // four images.
    auto looks = std::make_shared<std::vector<engine::Image*>>();
    for (const Group& g : groups) {
        // Copied out of the table, which is a local array and is gone by the time a button is
        // pressed.
        auto select = g.select;
        engine::Image* mine = nullptr;
        // The button starts with an empty action, since the real listener needs the button's own
        // image and that exists only once the button is made.
        engine::Button& button =
            ui::action(s, card, g.name, g.caption, g.at, {420, 100}, kGroupArt, [] {});
        mine = button.object().getComponent<engine::Image>();
        looks->push_back(mine);
        // A press selects the group first, then repaints every button: after "Coin", its image is
        // green and the other three are blue. All four start blue, as nothing is picked while
        // building.
        button.onClick.addListener(managerObj, [&em, select, looks, mine] {
            (em.*select)();
            for (engine::Image* img : *looks) img->sprite = img == mine ? kPickedArt : kGroupArt;
        });
    }

    // Each row fills the manager's value text and slider pointer before its listener is added. The
    // listeners drop the float they receive, so the manager's methods have to work from those
    // fields.
    em.bounceSlider = &row(s, card, "Bounce", "Bounce", 440, 0.0f, 1.0f, em.sliderBounceValue);
    em.staticFrictionSlider =
        &row(s, card, "StaticFriction", "Static friction", 595, 0.0f, 2.0f, em.sliderStaticValue);
    em.dynamicFrictionSlider = &row(s, card, "DynamicFriction", "Dynamic friction", 750, 0.0f, 2.0f,
                                    em.sliderDynamicValue);
    em.bounceSlider->onValueChanged.addListener(managerObj,
                                                [&em](float) { em.sliderBounceValuechange(); });
    em.staticFrictionSlider->onValueChanged.addListener(
        managerObj, [&em](float) { em.sliderStaticValuechange(); });
    em.dynamicFrictionSlider->onValueChanged.addListener(
        managerObj, [&em](float) { em.sliderDynamicValuechange(); });
    // This pair serves the three surface sliders above; the masses below have a Save and a Reset
    // of their own, so either half can be kept or undone without the other.
    ui::action(s, card, "SaveButton", "Save", {-200, 915}, {380, 120}, "art/ui/button_green.svg",
               [&em] { em.saveValues(); });
    ui::action(s, card, "ResetButton", "Reset", {200, 915}, {380, 120}, "art/ui/button_red.svg",
               [&em] { em.resetTempValues(); });

    ui::line(s, card, "MassTitle", "MASS", {0, 1075}, {700, 70}, 48, ui::palette::textDark);
    // Both mass sliders start at 0.5, not at zero, so no position of the handle gives a body
    // without mass.
    em.strikerMassSlider =
        &row(s, card, "StrikerMass", "Strikers", 1150, 0.5f, 5.0f, em.strikerSliderMassValue);
    em.coinMassSlider =
        &row(s, card, "CoinMass", "Pucks", 1305, 0.5f, 5.0f, em.coinSliderMassValue);
    em.strikerMassSlider->onValueChanged.addListener(
        managerObj, [&em](float) { em.sliderStrikerMassValueChange(); });
    em.coinMassSlider->onValueChanged.addListener(managerObj,
                                                  [&em](float) { em.sliderCoinMassValueChange(); });
    ui::action(s, card, "SaveMassButton", "Save", {-200, 1475}, {380, 120},
               "art/ui/button_green.svg", [&em] { em.saveMassValues(); });
    ui::action(s, card, "ResetMassButton", "Reset", {200, 1475}, {380, 120},
               "art/ui/button_red.svg", [&em] { em.resetTempMassValues(); });

    // The back key closes the panel before anything else on the board.
    if (Object* pm = s.find("PauseMenu"))
        if (auto* menu = pm->getComponent<PauseMenu>()) menu->editMode = &em;
}

}  // namespace quorvel::game_scene
