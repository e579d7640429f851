/*
 * Carries bounce, friction and mass values between the sliders, the working copies and the live
 * physics. start reads the board's own values, select loads one group into the three shared
 * sliders, and the change handlers write back through working(). Saving goes through material(),
 * which follows the same selected_, so both must name the same group. Opening and closing the
 * panel pair a hold with a release on the match clock. Pointers wired in the scene are tested
 * before use, so a missing widget is passed over.
 */
#include "game/board/edit_mode_manager.h"

#include <cstdio>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics_material.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/common/tags.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"

namespace quorvel {
namespace {
engine::Material valuesOf(const std::shared_ptr<engine::PhysicsMaterial>& m) {
    return m ? m->values() : engine::Material{};
}

void setText(engine::Text* t, float value) {
    if (t) t->text = EditModeManager::valueText(value);
}

float valueOf(const engine::Slider* s) {
    return s ? s->value() : 0.0f;
}
}  // namespace

// Two decimals, rounded: 0.456 reads "0.46". snprintf never writes past the buffer; a longer text
// would be cut to 31 characters.
std::string EditModeManager::valueText(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(value));
    return buf;
}

void EditModeManager::start() {
    // Coins may be at stake online and the other side does not wait: no tuning there.
    if (openButton) openButton->setActive(!crossScene().localStorage().isOnlineMatch);
    // Read before resetTempValues, which copies these into the working values. A missing material
    // gives a default Material.
    s = valuesOf(strikerPhysics);
    c = valuesOf(coinPhysics);
    g = valuesOf(groundPhysics);
    b = valuesOf(boundaryPhysics);
    resetTempValues();
    // Emptied first, so a second start does not list a puck twice.
    coinList.clear();
    for (engine::Object* o : engine::Runtime::instance().findAllWithTag(tags::kCoin))
        if (auto* body = o->getComponent<engine::Rigidbody>()) coinList.push_back(body);
    // One striker and one puck stand for their whole kind: the first striker's mass and the first
    // listed puck's mass become the defaults, or 0 when there is none.
    defaultStrikerMass = striker1Obj ? striker1Obj->mass() : 0.0f;
    defaultCoinMass = coinList.empty() ? 0.0f : coinList.front()->mass();
    resetTempMassValues();
    // No group is picked on a first start, so select has not run and the texts must be matched to
    // the sliders here.
    for (auto [slider, text] : {std::pair{bounceSlider, sliderBounceValue},
                                {staticFrictionSlider, sliderStaticValue},
                                {dynamicFrictionSlider, sliderDynamicValue}})
        setText(text, valueOf(slider));
}

void EditModeManager::onDestroy() {
    // A board left with the panel open must not leave the next scene without time.
    if (shown_) crossScene().matchClock().release(TimeHold::TuningPanel);
}

// Checks for an online match itself, so hiding the button is not the only bar. The popup list gets
// closeEditMode as its way to close the panel, which keeps the clock release on one path.
void EditModeManager::showEditPanel() {
    if (crossScene().localStorage().isOnlineMatch) return;
    shown_ = true;
    if (editPanel) {
        editPanel->setActive(true);
        crossScene().popups().opened(*editPanel, [this] { closeEditMode(); });
    }
    crossScene().matchClock().hold(TimeHold::TuningPanel);
}

void EditModeManager::closeEditMode() {
    // Cleared here so that onDestroy does not release the clock a second time.
    shown_ = false;
    if (editPanel) {
        editPanel->setActive(false);
        crossScene().popups().closed(*editPanel);
    }
    crossScene().matchClock().release(TimeHold::TuningPanel);
}

void EditModeManager::strikerEditSelected() {
    select(Group::Striker);
}
void EditModeManager::coinEditSelected() {
    select(Group::Coin);
}
void EditModeManager::groundEditSelected() {
    select(Group::Ground);
}
void EditModeManager::boundaryEditSelected() {
    select(Group::Boundary);
}

// Were selected_ set last, loading the coin values while the striker was still picked would write
// them into ts through the change handlers. Group::None has no working values, so it returns with
// sliders and texts untouched.
void EditModeManager::select(Group group) {
    selected_ = group;
    const engine::Material* values = working();
    if (!values) return;
    // The group is picked first: the sliders' change calls then store what they already hold.
    const engine::Material v = *values;
    if (bounceSlider) bounceSlider->setValue(v.bounciness);
    if (staticFrictionSlider) staticFrictionSlider->setValue(v.staticFriction);
    if (dynamicFrictionSlider) dynamicFrictionSlider->setValue(v.dynamicFriction);
    // A value the slider already showed fires no change: the texts are set here too.
    setText(sliderBounceValue, valueOf(bounceSlider));
    setText(sliderStaticValue, valueOf(staticFrictionSlider));
    setText(sliderDynamicValue, valueOf(dynamicFrictionSlider));
    // Indexed by the Group value, so the titles must keep the order of the enum: Coin is 2 and
    // gives "EDIT COIN".
    static constexpr const char* kTitles[] = {"", "EDIT STRIKER", "EDIT COIN", "EDIT GROUND",
                                              "EDIT BOUNDARY"};
    if (headerText) headerText->text = kTitles[static_cast<int>(group)];
}

// Points at the member itself, so a handler's write lands in the picked group's copy; null when no
// group is picked.
engine::Material* EditModeManager::working() {
    switch (selected_) {
        case Group::Striker:
            return &ts;
        case Group::Coin:
            return &tc;
        case Group::Ground:
            return &tg;
        case Group::Boundary:
            return &tb;
        case Group::None:
            break;
    }
    return nullptr;
}

// The live counterpart of working(): a new group needs a case in both. Null also when the picked
// group's material was not wired.
engine::PhysicsMaterial* EditModeManager::material() {
    switch (selected_) {
        case Group::Striker:
            return strikerPhysics.get();
        case Group::Coin:
            return coinPhysics.get();
        case Group::Ground:
            return groundPhysics.get();
        case Group::Boundary:
            return boundaryPhysics.get();
        case Group::None:
            break;
    }
    return nullptr;
}

void EditModeManager::sliderBounceValuechange() {
    const float v = valueOf(bounceSlider);
    setText(sliderBounceValue, v);
    if (engine::Material* w = working()) w->bounciness = v;
}

void EditModeManager::sliderStaticValuechange() {
    const float v = valueOf(staticFrictionSlider);
    setText(sliderStaticValue, v);
    if (engine::Material* w = working()) w->staticFriction = v;
}

void EditModeManager::sliderDynamicValuechange() {
    const float v = valueOf(dynamicFrictionSlider);
    setText(sliderDynamicValue, v);
    if (engine::Material* w = working()) w->dynamicFriction = v;
}

// Takes the numbers from the sliders, which hold the picked group's values since select. The order
// is bounciness, static friction, dynamic friction.
void EditModeManager::saveValues() {
    engine::PhysicsMaterial* m = material();
    if (!m) return;
    m->setValues(
        {valueOf(bounceSlider), valueOf(staticFrictionSlider), valueOf(dynamicFrictionSlider)});
}

void EditModeManager::resetTempValues() {
    ts = s;
    tc = c;
    tg = g;
    tb = b;
    // The sliders still show the edited values at this point; picking the same group again reloads
    // them from the fresh copies.
    if (selected_ != Group::None) select(selected_);
}

void EditModeManager::sliderStrikerMassValueChange() {
    tempStrikerMass = valueOf(strikerMassSlider);
    setText(strikerSliderMassValue, tempStrikerMass);
}

void EditModeManager::sliderCoinMassValueChange() {
    tempCoinMass = valueOf(coinMassSlider);
    setText(coinSliderMassValue, tempCoinMass);
}

// Needs start to have run: until then both working masses are 0 and coinList is empty. One slider
// serves both strikers, so they get equal mass.
void EditModeManager::saveMassValues() {
    for (engine::Rigidbody* body : {striker1Obj, striker2Obj})
        if (body) body->setMass(tempStrikerMass);
    for (engine::Rigidbody* body : coinList) body->setMass(tempCoinMass);
}

void EditModeManager::resetTempMassValues() {
    tempStrikerMass = defaultStrikerMass;
    tempCoinMass = defaultCoinMass;
    // Set without notice, so the change handlers do not run; the working masses are assigned above
    // and the texts below by hand.
    if (strikerMassSlider) strikerMassSlider->setValueWithoutNotify(tempStrikerMass);
    if (coinMassSlider) coinMassSlider->setValueWithoutNotify(tempCoinMass);
    setText(strikerSliderMassValue, tempStrikerMass);
    setText(coinSliderMassValue, tempCoinMass);
}

}  // namespace quorvel
