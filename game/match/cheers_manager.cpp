/*
 * Shows a cheer message on one of three panels, picked by type, each with its own sound. awake()
 * loads the clips and creates the audio source that showCheer() plays them through, so it has to
 * run first. A panel is put in its hidden pose, given its text and switched on, then a sequence
 * brings it in, holds it, takes it out and switches it off. A type whose panel is missing shows
 * nothing and plays nothing.
 */
#include "game/match/cheers_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/common/sound_gate.h"

namespace quorvel {
namespace {

// A slide of a panel's screen x (its pivot's) from `from` to `to`. The combo panel's pivot is its
// right edge and the foul panel's its left edge, so x = screen width and x = 0 show them whole.
engine::Tween slideX(engine::Object& panel, float from, float to, float duration) {
    // The setter below keeps this raw pointer, so it must not run once the panel is destroyed. It
    // reads y afresh at each step, so only x changes.
    auto* rect = panel.getComponent<engine::RectTransform>();
    return engine::tweenValue(
        from, to, duration,
        [rect](float x) {
            if (!rect) return;
            glm::vec2 p = rect->position();
            rect->setPosition({x, p.y});
        },
        panel.ref());
}

void placeX(engine::Object& panel, float x) {
    if (auto* rect = panel.getComponent<engine::RectTransform>()) rect->setPosition({x, rect->position().y});
}

}  // namespace

void CheersManager::awake() {
    sfx_foul = loadClip("Sounds/cheer_foul");
    sfx_happyWord = loadClip("Sounds/cheer_happyword");
    sfx_combo = loadClip("Sounds/cheer_combo");
    audioSource_ = &object().addComponent<engine::AudioSource>();
}

void CheersManager::showCheer(const std::string& message, CHEER_TYPE type) {
    const float w = engine::Canvas::frame().screen.x;
    switch (type) {
        case CHEER_TYPE::COMBO: {
            if (!combo) return;
            // With w = 1000 the panel's right edge starts at 2000 and slides to 1000, so a panel
            // up to one screen wide begins wholly off screen.
            placeX(*combo, 2.0f * w);
            if (comboText) comboText->text = message;
            combo->setActive(true);
            playOneShotAudio(audioSource_, sfx_combo, 0.8f);
            auto seq = engine::Sequence::create().setTarget(combo->ref());
            seq.append(slideX(*combo, 2.0f * w, w, 0.4f).setEase(engine::Ease::InOutBack));
            seq.appendInterval(2.0f);
            seq.append(slideX(*combo, w, 2.0f * w, 0.2f));
            engine::Object* panel = combo;
            seq.appendCallback([panel] { panel->setActive(false); });
            break;
        }
        case CHEER_TYPE::HAPPY_WORD: {
            if (!happyWord) return;
            auto& t = happyWord->transform();
            glm::vec3 s = t.localScale();
            // Flattened before it is switched on, so it does not appear at full height first.
            t.setLocalScale({s.x, 0.0f, s.z});
            if (happyWordText) happyWordText->text = message;
            happyWord->setActive(true);
            playOneShotAudio(audioSource_, sfx_happyWord, 0.8f);
            auto seq = engine::Sequence::create().setTarget(happyWord->ref());
            // The target height is a literal 1 rather than s.y, because an earlier cheer leaves
            // the panel's y scale at 0.
            seq.append(engine::tweenScale(t, {s.x, 1.0f, s.z}, 0.3f).setEase(engine::Ease::InOutBack));
            seq.appendInterval(1.5f);
            seq.append(engine::tweenScale(t, {s.x, 0.0f, s.z}, 0.1f));
            engine::Object* panel = happyWord;
            seq.appendCallback([panel] { panel->setActive(false); });
            break;
        }
        case CHEER_TYPE::FOUL: {
            if (!foul) return;
            // Mirrors the combo panel: the left edge goes from -w to 0, so this one enters from
            // the left.
            placeX(*foul, -w);
            if (foulText) foulText->text = message;
            foul->setActive(true);
            playOneShotAudio(audioSource_, sfx_foul, 0.8f);
            auto seq = engine::Sequence::create().setTarget(foul->ref());
            seq.append(slideX(*foul, -w, 0.0f, 0.4f).setEase(engine::Ease::InOutBack));
            seq.appendInterval(2.0f);
            seq.append(slideX(*foul, 0.0f, -w, 0.2f));
            engine::Object* panel = foul;
            seq.appendCallback([panel] { panel->setActive(false); });
            break;
        }
    }
}

}  // namespace quorvel
