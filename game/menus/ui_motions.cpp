/*
 * Small motion and text components for menu objects, each working on the object it sits on, or for
 * a button perhaps on its first child. Most compute their state in update from the frame's time
 * and write it straight to scale, rotation, position or alpha; the button parts and the shaker
 * start tweens instead. The intro is split in two: playIntro runs two shared values from 1 to 0,
 * and each uiAnimator reads them every frame to place its own object.
 */
#include "game/menus/ui_motions.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/smooth_damp.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/levels/level_manager.h"

namespace quorvel {
namespace {
const engine::Time& time() {
    return engine::Runtime::instance().time();
}
// Adds the canvas group on first use, so an object can be faded without having been given one.
engine::CanvasGroup& group(engine::Object& o) {
    auto* g = o.getComponent<engine::CanvasGroup>();
    return g ? *g : o.addComponent<engine::CanvasGroup>();
}
}  // namespace

void ButtonShaker::update() {
    timeLeft -= time().deltaTime;
    if (timeLeft >= 0.0f) return;
    // The pulse started here lasts 1.6 s, 1.0 down to 0.9 and 0.6 back, so a shorter interval
    // would start the next pulse before this one has ended.
    timeLeft = defaultTimeLeft;
    ++pulses_;
    engine::Transform& t = transform();
    engine::tweenScale(t, glm::vec3(0.9f), 1.0f).onComplete([&t] {
        engine::tweenScale(t, glm::vec3(1.0f), 0.6f);
    });
}

void uiBobAnim::update() {
    const float t = static_cast<float>(time().time);
    if (animScale) {
        // Swings between 0.95 and 1.05 about every 0.63 s (2 pi / 10). It replaces the object's
        // own scale instead of multiplying it, so the object is taken to rest at 1.
        const float s = 1.0f + std::sin(10.0f * t) / 20.0f;
        transform().setLocalScale({s, s, 1.0f});
    }
    if (animRotate) {
        glm::vec3 e = transform().localEulerAngles();
        e.z = 10.0f * std::sin(5.0f * t);
        transform().setLocalEulerAngles(e);
    }
}

// Starts over each time the object is enabled, and applies the zero at once, so that the tab is
// not drawn in its finished state before the first update.
void uiTabAnimate::onEnable() {
    comingAnimValue = 0.0f;
    comingAnimVel = 0.0f;
    comingAnimTarget = 1.0f;
    comingAnimTime = forGroup ? 0.3f : 0.1f;
    apply();
}

void uiTabAnimate::apply() {
    if (forGroup) {
        group(object()).alpha = comingAnimValue;
    } else {
        glm::vec3 s = transform().localScale();
        s.x = comingAnimValue;
        transform().setLocalScale(s);
    }
}

void uiTabAnimate::update() {
    comingAnimValue = engine::smoothDamp(comingAnimValue, comingAnimTarget, comingAnimVel,
                                         comingAnimTime, time().deltaTime);
    apply();
}

// A triangle wave between half and full opacity, so the text never vanishes: 0.5 at 0 s, 0.75 at
// 0.125 s, 1 at 0.25 s, and back to 0.5 at 0.5 s.
float blinkingText::opacityAt(double realSeconds) {
    const double phase = std::fmod(realSeconds, 0.5) / 0.5;  // 0..1 over each half second
    const double triangle = 1.0 - std::abs(2.0 * phase - 1.0);
    return static_cast<float>(0.5 + 0.5 * triangle);
}

void blinkingText::update() {
    group(object()).alpha = opacityAt(time().realtimeSinceStartup);
}

void Rotator::update() {
    // The speed is in degrees per second; scaling by the frame's time keeps the turn the same at
    // any frame rate.
    const float a = glm::radians(speed * time().deltaTime);
    glm::quat q = transform().localRotation();
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const bool forward[3] = {ForwardX, ForwardY, ForwardZ};
    const bool reverse[3] = {ReverseX, ReverseY, ReverseZ};
    // Multiplying on the right turns about the object's own axes as they stand after the turns
    // before. The order, X, Y, Z with forward before reverse, matters when several are set, since
    // rotations do not commute; a single axis set both ways cancels out.
    for (int i = 0; i < 3; ++i)
        if (forward[i]) q = q * glm::angleAxis(a, axes[i]);
    for (int i = 0; i < 3; ++i)
        if (reverse[i]) q = q * glm::angleAxis(-a, axes[i]);
    transform().setLocalRotation(q);
}

void ButtonBase::awake() {
    target = &object();
    // Without children the button itself stays the target.
    if (isOtherTarget && !object().children().empty()) target = object().children().front();
    targetRef_ = target->ref();
}

void ButtonBase::onDisable() {
    // By reference: on the way out the target (a child) may go first.
    engine::Object* t = targetRef_.get();
    if (!t || t->isDestroyed()) return;
    // A button disabled in mid-press would otherwise come back stuck at its pressed size.
    engine::killTweens(t->ref());
    t->transform().setLocalScale(glm::vec3(1.0f));
}

void ButtonBase::onPointerDown(const engine::PointerEvent&) {
    if (!target) return;
    // Ends the release tween of the press before, so that two tweens do not pull at one scale.
    // Unscaled time lets the button answer while the game's time is slowed or stopped.
    engine::killTweens(target->ref());
    engine::tweenScale(target->transform(), glm::vec3(0.95f), 0.1f)
        .setEase(engine::Ease::OutCubic)
        .setUnscaled(true);
}

void ButtonBase::onPointerUp(const engine::PointerEvent&) {
    if (!target) return;
    engine::killTweens(target->ref());
    // Returns to 1, not to a remembered scale, so a target has to be designed with a resting scale
    // of 1.
    engine::tweenScale(target->transform(), glm::vec3(1.0f), 0.4f)
        .setEase(engine::Ease::OutElastic)
        .setUnscaled(true);
}

void Txt_VersionSync::awake() {
    if (auto* t = object().getComponent<engine::Text>())
        t->text = std::string("Version: ") + kAppVersion;
}

void txtSync_levelOn::awake() {
    text_ = object().getComponent<engine::Text>();
    // update asks for the layout count, which needs the layouts loaded first.
    LevelManager::loadLayouts();
}

void txtSync_levelOn::update() {
    if (!text_) return;
    // Past the last level there is no next one to name.
    const int next = LevelManager::getCurrentLevelOnUI();
    // With layouts for levels 1 to 20, a next level of 21 reads "All done" and 8 reads "#8". The
    // count test covers the case of no layouts at all, where each level would lack one and a new
    // player would be told everything is beaten.
    const bool allBeaten =
        LevelManager::layoutCount() > 0 && !LevelManager::hasLayoutForLevel(next);
    text_->text = allBeaten ? "All done" : "#" + std::to_string(next);
}

// These values are shared by the instances and outlive them, so they have to be put back by hand
// before the intro can run again.
void uiAnimator::resetForTests() {
    bAnimateGui = true;
    btnAnimValue = 1.0f;
    gameNamePos = 1.0f;
    introStarted_ = false;
}

void uiAnimator::playIntro(engine::Object& owner) {
    // Once per run: a later call leaves both values where they are, so objects created after the
    // intro appear at rest.
    if (introStarted_) return;
    introStarted_ = true;
    engine::tweenValue(1.0f, 0.0f, kIntroSeconds, [](float v) { btnAnimValue = v; })
        .setTarget(owner.ref())
        .setEase(engine::Ease::OutCubic);
    // Starts 0.15 s after the others, and OutBack takes the value a little below 0, which carries
    // the name slightly past its place before it settles.
    engine::tweenValue(1.0f, 0.0f, kIntroSeconds, [](float v) { gameNamePos = v; })
        .setTarget(owner.ref())
        .setDelay(0.15f)
        .setEase(engine::Ease::OutBack);
}

void uiAnimator::awake() {
    if (auto* r = object().getComponent<engine::RectTransform>()) {
        // The resting place is read once, before update moves the object; positions are computed
        // from it and not from the current one, so no error builds up.
        targetPosX = r->anchoredPosition.x;
        targetPosY = r->anchoredPosition.y;
    }
}

void uiAnimator::update() {
    if (!bAnimateGui) return;
    auto* r = object().getComponent<engine::RectTransform>();
    if (animAlpha) group(object()).alpha = 1.0f - btnAnimValue;
    glm::vec3 s = transform().localScale();
    if (animScaleX) s.x = 1.0f - btnAnimValue;
    if (animScaleY) s.y = 1.0f - btnAnimValue;
    if (animScaleX || animScaleY) transform().setLocalScale(s);
    // Comes after the alpha and scale, which work without a rect transform; just the moves below
    // need one.
    if (!r) return;
    if (isGameName) {
        // With a resting x of 200 the name starts at -20 (200 - 220), is at 90 when the value is
        // 0.5, and ends at 200. The distance grows with the resting offset, so an object resting
        // at 0 does not move.
        r->anchoredPosition.x = targetPosX - 1.1f * targetPosX * gameNamePos;
    } else if (animX) {
        r->anchoredPosition.x = targetPosX - 1.1f * targetPosX * btnAnimValue;
    }
    if (animY) r->anchoredPosition.y = targetPosY - 1.1f * targetPosY * btnAnimValue;
}

}  // namespace quorvel
