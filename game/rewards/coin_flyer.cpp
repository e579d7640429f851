/*
 * Makes coin images under a layer and slides them from the centre of one element to the centre of
 * another, each coin being destroyed when its last slide completes. Both centres are read once at
 * the call, so coins already made do not follow an element that moves later. The type picks one of
 * two paths: a single slide from a scattered start, or a short burst chained to a flight.
 */
#include "game/rewards/coin_flyer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tweens.h"

namespace quorvel {

void CoinFlyer::fly(engine::Object& layer, const engine::Object& source,
                    const engine::Object& destination, COIN_FLYER_TYPE type, int count) {
    auto* from = source.getComponent<engine::RectTransform>();
    auto* to = destination.getComponent<engine::RectTransform>();
    // Both ends need a rectangle to give a path; otherwise no coin is made.
    if (!from || !to) return;
    const glm::vec2 start = from->center();
    const glm::vec2 end = to->center();
    // Coins of a reward burst outward first; the matchmaking's coins go straight.
    const float spread = type == COIN_FLYER_TYPE::COLLECTING_REWARD ? 60.0f : 0.0f;
    auto& rt = engine::Runtime::instance();
    if (type == COIN_FLYER_TYPE::FINDING_OPPONENT) {
        // The matchmaking's fee and prize coins: each jumps off its card by a random step and
        // flies straight on to the pile (or back to the winner) in its own time.
        const float toWindow = glm::length(glm::vec2(from->localToScreen()[0]));
        for (int i = 0; i < count; ++i) {
            engine::Object& coin = rt.createObject("FlyingCoin", &layer);
            auto& rect = coin.addComponent<engine::RectTransform>();
            rect.sizeDelta = {64.0f, 64.0f};
            rect.anchorMin = rect.anchorMax = {0.0f, 0.0f};
            coin.addComponent<engine::Image>("art/ui/coin.svg").raycastTarget = false;
            const glm::vec2 jump{static_cast<float>(rt.random().range(-200, 200)),
                                 static_cast<float>(rt.random().range(0, 200))};
            // The random step is in the source's own units. The length of the first column of its
            // matrix converts it to the screen's, so at a scale of 0.5 a step of 100 moves the
            // coin by 50.
            rect.setPosition(start + jump * toWindow);
            engine::Object* coinPtr = &coin;
            engine::slideTo(rect, end, rt.random().range(0.2f, 1.0f)).onComplete([coinPtr] {
                engine::Runtime::instance().destroy(*coinPtr);
            });
        }
        return;
    }
    for (int i = 0; i < count; ++i) {
        engine::Object& coin = rt.createObject("FlyingCoin", &layer);
        auto& rect = coin.addComponent<engine::RectTransform>();
        rect.sizeDelta = {64.0f, 64.0f};
        rect.anchorMin = rect.anchorMax = {0.0f, 0.0f};
        auto& img = coin.addComponent<engine::Image>("art/ui/coin.svg");
        img.raycastTarget = false;
        const float angle = static_cast<float>(i) * 2.39996f;  // golden angle: an even spread
        const glm::vec2 burst = start + spread * glm::vec2(std::cos(angle), std::sin(angle));
        rect.setPosition(start);
        engine::Object* coinPtr = &coin;
        // With the default 20 coins the last one starts 19 * 0.03 = 0.57 s after the first and
        // arrives at about 0.57 + 0.15 + 0.6 = 1.32 s.
        const float delay = static_cast<float>(i) * kGapSeconds;
        // The flight starts from the burst's completion, so the two slides never pull on one coin
        // together. The callback keeps a reference to the rectangle, so the coin has to outlive
        // the burst.
        engine::slideTo(rect, burst, 0.15f)
            .setDelay(delay)
            .setEase(engine::Ease::OutCubic)
            .onComplete([&rect, end, coinPtr] {
                engine::slideTo(rect, end, kFlightSeconds)
                    .setEase(engine::Ease::InCubic)
                    .onComplete([coinPtr] { engine::Runtime::instance().destroy(*coinPtr); });
            });
    }
}

}  // namespace quorvel
