#include "game/ui/cheers_manager.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/player/sound_gate.h"

namespace quorvel {
namespace {

// A slide of a panel's screen x (its pivot's) from `from` to `to`. The combo panel's pivot is just
// right of its right edge and the foul panel's just left of its left edge, so resting them on the
// strip's edges shows them whole with a margin.
engine::Tween slideX(engine::Object& panel, float from, float to, float duration) {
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

// Where a callout comes to rest: the edge of the strip it flies over. On a phone held upright
// that strip is the whole screen (x = 0 on the left, x = screen width on the right); on a wide
// window it is the board's column, so the callout stops by the board, not at the window's edge.
float restX(const engine::Object& panel, bool rightEdge, float screenWidth) {
    const auto* rect = panel.getComponent<engine::RectTransform>();
    const engine::RectTransform* strip = rect ? rect->parentRect() : nullptr;
    if (!strip) return rightEdge ? screenWidth : 0.0f;
    const engine::PixelRect r = strip->rect();
    return rightEdge ? std::min(screenWidth, r.x + r.w) : std::max(0.0f, r.x);
}

void placeX(engine::Object& panel, float x) {
    if (auto* rect = panel.getComponent<engine::RectTransform>())
        rect->setPosition({x, rect->position().y});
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
            const float rest = restX(*combo, true, w);
            placeX(*combo, 2.0f * w);
            if (comboText) comboText->text = message;
            combo->setActive(true);
            playOneShotAudio(audioSource_, sfx_combo, 0.8f);
            auto seq = engine::Sequence::create().setTarget(combo->ref());
            seq.append(slideX(*combo, 2.0f * w, rest, 0.4f).setEase(engine::Ease::InOutBack));
            seq.appendInterval(2.0f);
            seq.append(slideX(*combo, rest, 2.0f * w, 0.2f));
            engine::Object* panel = combo;
            seq.appendCallback([panel] { panel->setActive(false); });
            break;
        }
        case CHEER_TYPE::HAPPY_WORD: {
            if (!happyWord) return;
            auto& t = happyWord->transform();
            glm::vec3 s = t.localScale();
            t.setLocalScale({s.x, 0.0f, s.z});
            if (happyWordText) happyWordText->text = message;
            happyWord->setActive(true);
            playOneShotAudio(audioSource_, sfx_happyWord, 0.8f);
            auto seq = engine::Sequence::create().setTarget(happyWord->ref());
            seq.append(
                engine::tweenScale(t, {s.x, 1.0f, s.z}, 0.3f).setEase(engine::Ease::InOutBack));
            seq.appendInterval(1.5f);
            seq.append(engine::tweenScale(t, {s.x, 0.0f, s.z}, 0.1f));
            engine::Object* panel = happyWord;
            seq.appendCallback([panel] { panel->setActive(false); });
            break;
        }
        case CHEER_TYPE::FOUL: {
            if (!foul) return;
            const float rest = restX(*foul, false, w);
            placeX(*foul, -w);
            if (foulText) foulText->text = message;
            foul->setActive(true);
            playOneShotAudio(audioSource_, sfx_foul, 0.8f);
            auto seq = engine::Sequence::create().setTarget(foul->ref());
            seq.append(slideX(*foul, -w, rest, 0.4f).setEase(engine::Ease::InOutBack));
            seq.appendInterval(2.0f);
            seq.append(slideX(*foul, rest, -w, 0.2f));
            engine::Object* panel = foul;
            seq.appendCallback([panel] { panel->setActive(false); });
            break;
        }
    }
}

}  // namespace quorvel
