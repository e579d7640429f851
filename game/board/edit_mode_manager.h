#pragma once
// The board's tuning panel: while playing, the bounciness and the static and dynamic friction of
// the four materials (striker, pucks, board surface, rim) and the masses of the strikers and the
// pucks can be tried out. The game holds still while the panel is open.
//
// Picking a group only loads its working values into the three sliders; moving a slider only
// changes the picked group's working value (with no group picked it changes its text alone); only
// Save and Save masses touch the physics. A material is shared by every body made with it, so a
// save of the coin group changes all nineteen pucks at once. Reset puts the values the board
// started with back into the working values and the sliders; what was saved stays until saved
// again. Nothing is stored: every start of the app begins with the board's own values.
//
// Lives on "EditModeManager" of the board scene; its buttons and sliders are wired in the scene.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"

namespace engine {
class PhysicsMaterial;
class Rigidbody;
class Slider;
class Text;
}  // namespace engine

namespace quorvel {

class EditModeManager : public engine::Component {
  public:
    engine::Text* headerText = nullptr;
    engine::Object* editPanel = nullptr;
    engine::Object* openButton = nullptr;  // the board's tuning button, hidden in online matches
    std::shared_ptr<engine::PhysicsMaterial> strikerPhysics;
    std::shared_ptr<engine::PhysicsMaterial> coinPhysics;
    std::shared_ptr<engine::PhysicsMaterial> groundPhysics;
    std::shared_ptr<engine::PhysicsMaterial> boundaryPhysics;
    engine::Slider* bounceSlider = nullptr;
    engine::Slider* staticFrictionSlider = nullptr;
    engine::Slider* dynamicFrictionSlider = nullptr;
    engine::Text* sliderBounceValue = nullptr;
    engine::Text* sliderStaticValue = nullptr;
    engine::Text* sliderDynamicValue = nullptr;
    engine::Slider* strikerMassSlider = nullptr;
    engine::Slider* coinMassSlider = nullptr;
    engine::Text* strikerSliderMassValue = nullptr;
    engine::Text* coinSliderMassValue = nullptr;
    engine::Rigidbody* striker1Obj = nullptr;
    engine::Rigidbody* striker2Obj = nullptr;
    std::vector<engine::Rigidbody*> coinList;  // every body tagged "Coin", collected at start

    // The values Reset returns to (the board's own, read at start) and the working copies the
    // sliders edit, per group.
    engine::Material s, c, g, b;
    engine::Material ts, tc, tg, tb;
    float defaultStrikerMass = 0.0f;
    float defaultCoinMass = 0.0f;
    float tempStrikerMass = 0.0f;
    float tempCoinMass = 0.0f;

    void showEditPanel();
    void closeEditMode();
    bool isShown() const { return shown_; }

    void strikerEditSelected();
    void coinEditSelected();
    void groundEditSelected();
    void boundaryEditSelected();

    // Bound to the three sliders.
    void sliderBounceValuechange();
    void sliderStaticValuechange();
    void sliderDynamicValuechange();
    void saveValues();
    void resetTempValues();

    // Bound to the two mass sliders.
    void sliderStrikerMassValueChange();
    void sliderCoinMassValueChange();
    void saveMassValues();
    void resetTempMassValues();

    // How a slider's value reads beside it.
    static std::string valueText(float value);

    void start() override;
    void onDestroy() override;

  private:
    enum class Group { None, Striker, Coin, Ground, Boundary };
    void select(Group group);
    engine::Material* working();
    engine::PhysicsMaterial* material();

    Group selected_ = Group::None;
    bool shown_ = false;
};

}  // namespace quorvel
