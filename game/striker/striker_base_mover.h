#pragma once
// The baseline slider: its value is the striker's world x. Setting the value from code moves the
// striker exactly as a drag does (in an online match the striker body glides there in 0.2 s).
#include "engine/core/component.h"

namespace engine {
class Slider;
}

namespace quorvel {

class StrikerBaseMover : public engine::Component {
  public:
    engine::Object* strikerController = nullptr;  // the control object
    engine::Object* strikerVisual = nullptr;      // the striker body
    engine::Slider* baseMoverSlider = nullptr;

    void strikerBaseMoverValueChange();
    void hideSliderBaseMover();
    void showSliderBaseMover();
    // Sets the slider (and so the striker) from code.
    void setSliderValue(float v);
    float sliderValue() const;

    void awake() override;
};

}  // namespace quorvel
