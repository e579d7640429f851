#include "game/online/online_search.h"

#include <algorithm>
#include <cmath>

#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/tween/tween.h"
#include "game/board/coin_controller.h"
#include "game/common/tags.h"
#include "game/online/ai_controller.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/striker/striker_base_mover.h"
#include "game/striker/striker_controller.h"

namespace quorvel {
namespace {

glm::vec3 flat(glm::vec3 v) {
    return {v.x, 0.0f, v.z};
}

float radiusOf(const engine::Object& o) {
    auto* cap = o.getComponent<engine::CapsuleCollider>();
    return cap ? cap->radius() : 0.0f;
}

}  // namespace

// The chosen shot points into the list passed in, so that list must stay unchanged while it is
// used. Among pocket shots the nearest or the farthest is drawn, but aiDist is the farthest's
// either way: with distances 2 and 5, the shot at 2 may come back with aiDist 5. With both lists
// empty the choice keeps its defaults.
OnlineChoice chooseOnlineShot(const std::vector<AI_Shot>& pocketShots,
                              const std::vector<AI_Shot>& fallbacks, engine::Random& random) {
    OnlineChoice c;
    if (!pocketShots.empty()) {
        const AI_Shot* nearest = &pocketShots.front();
        const AI_Shot* farthest = &pocketShots.front();
        for (const AI_Shot& s : pocketShots) {
            if (s.distance < nearest->distance) nearest = &s;
            if (s.distance > farthest->distance) farthest = &s;
        }
        c.shot = random.range(0, 2) == 0 ? nearest : farthest;
        c.aiDist = farthest->distance;
    } else if (!fallbacks.empty()) {
        const int n = static_cast<int>(fallbacks.size());
        // A single fallback is taken without a draw, as the range would be empty.
        const int i = n >= 2 ? random.range(0, n - 1) : 0;
        c.shot = &fallbacks[static_cast<std::size_t>(i)];
        c.aiDist = c.shot->distance;
    }
    return c;
}

void OnlineSearch::awake() {
    // Cleared first so that a second awake does not double the list. The 30 places lie 0.09 apart:
    // -1.35 at index 0, 0 at index 15, 1.26 at index 29.
    sliderOPList.clear();
    for (int i = 0; i < 30; ++i) sliderOPList.push_back(-1.35f + 0.09f * static_cast<float>(i));
    if (AI_Striker_Holder) AI_Striker_Holder->setActive(false);
    if (controller) controller->standInSearch = this;
}

bool OnlineSearch::takeTurn() {
    if (!crossScene().localStorage().isOnlineMatch) return false;
    begin();
    return true;
}

void OnlineSearch::update() {
    // A turn taken away mid-search (the clock ran out, the match ended) ends the search too.
    if (running_ && controller && !controller->hasTurn) stop();
}

void OnlineSearch::begin() {
    // Drops any step still pending from an earlier search, so two chains never run side by side.
    cancelInvoke();
    running_ = true;
    if (AI_Striker_Holder) AI_Striker_Holder->setActive(true);
    invoke(&OnlineSearch::isHOPWorkingPhase1, 1.0f);
}

// Cancels whichever step is pending and unblocks the probes, because sweep passes over blocked
// ones and the next search needs them.
void OnlineSearch::stop() {
    cancelInvoke();
    running_ = false;
    isStrikerAnimating = false;
    for (engine::Object* p : AI_Striker_List)
        if (auto* ai = p->getComponent<Ai_Controller>()) ai->isBlocked = false;
    if (AI_Striker_Holder) AI_Striker_Holder->setActive(false);
}

void OnlineSearch::isHOPWorkingPhase1() {
    if (controller && controller->strikerBaseMover)
        controller->strikerBaseMover->setSliderValue(0.0f);
    isHOPWorkingPhase2();
}

// Null for anything that may not be aimed at: no object, no coin, or a coin outside the
// controller's current targets. Free style accepts any coin.
CoinController* OnlineSearch::legalTarget(engine::Object* hit) const {
    if (!hit || !controller) return nullptr;
    auto* coin = hit->getComponent<CoinController>();
    if (!coin) return nullptr;
    if (crossScene().localStorage().isFreeStyle) return coin;
    const std::vector<CoinController*>* list = controller->targetsNow();
    if (!list) return nullptr;
    return std::find(list->begin(), list->end(), coin) != list->end() ? coin : nullptr;
}

// A probe in use is turned through 360 one-degree headings, with one cast at each and a second
// when the first meets a legal puck. That makes 360 to 720 casts a probe, all within this one
// call.
int OnlineSearch::sweep() {
    auto* physics = engine::Runtime::instance().physics;
    if (!physics || !controller) return 0;
    int casts = 0;
    for (engine::Object* probe : AI_Striker_List) {
        auto* ai = probe->getComponent<Ai_Controller>();
        if (!probe->activeInHierarchy() || (ai && ai->isBlocked)) continue;
        const float radius = radiusOf(*probe);
        auto& t = probe->transform();
        // The headings are written to the probe's own transform to read its forward, so its angles
        // are kept here and put back after the turn.
        const glm::vec3 keep = t.eulerAngles();
        const glm::vec3 at = t.position();
        for (int h = 0; h < 360; ++h) {
            t.setEulerAngles({keep.x, static_cast<float>(h), keep.z});
            // Taken along the board: the probe's place skewed back from its heading, which over
            // the whole turn still covers every direction.
            const glm::vec3 dir = flat(at - 10.0f * t.forward());
            auto first = useGenericCasts ? physics->sphereCastGeneric(at, radius, dir)
                                         : physics->sphereCast(at, radius, dir);
            ++casts;
            if (!first || first->tag != tags::kCoin) continue;
            CoinController* q =
                legalTarget(engine::registry::resolve(engine::ObjectId::unpack(first->owner)));
            if (!q) continue;
            const glm::vec3 qAt = q->transform().position();
            // Heights are left out: from (0, 1, 0) to (3, 0, 4) the distance is 5.
            const float distance = glm::distance(flat(at), flat(qAt));
            // The struck puck runs on the way the striker travelled.
            const glm::vec3 travel = flat(first->point - at);
            auto second = useGenericCasts
                              ? physics->sphereCastGeneric(qAt, radiusOf(q->object()), travel)
                              : physics->sphereCast(qAt, radiusOf(q->object()), travel);
            ++casts;
            // A pocket shot needs the pocket trigger to be the first thing the puck's cast meets.
            // Other legal hits are handed over as well, with pocket false.
            const bool pocket = second && second->tag == tags::kPocketTrigger;
            controller->addToAI_ShotList(travel, distance, 0.0f, pocket, true, at);
        }
        t.setEulerAngles(keep);
    }
    return casts;
}

void OnlineSearch::isHOPWorkingPhase2() {
    sweep();
    const float wait = engine::Runtime::instance().random().range(0.5f, 2.0f);
    // Must be set before the call, as animateStriker returns at once without it. The casting is
    // finished by now; the wait is filled by the striker's sliding alone.
    isStrikerAnimating = true;
    animateStriker();
    invoke(&OnlineSearch::isHOPWorkingPhase3, wait);
}

void OnlineSearch::animateStriker() {
    if (!isStrikerAnimating) return;
    auto& random = engine::Runtime::instance().random();
    // The last place (1.26) is never drawn.
    const int k = random.range(0, static_cast<int>(sliderOPList.size()) - 1);
    if (controller && controller->strikerBaseMover && !sliderOPList.empty())
        controller->strikerBaseMover->setSliderValue(sliderOPList[static_cast<std::size_t>(k)]);
    invoke(&OnlineSearch::animateStriker, random.range(0.5f, 1.0f));
}

void OnlineSearch::isHOPWorkingPhase3() {
    // Sliding ends before the aim is set, or a pending animateStriker would still move the slider
    // under it.
    isStrikerAnimating = false;
    cancelInvoke(&OnlineSearch::animateStriker);
    for (engine::Object* p : AI_Striker_List)
        if (auto* ai = p->getComponent<Ai_Controller>()) ai->isBlocked = false;
    if (AI_Striker_Holder) AI_Striker_Holder->setActive(false);
    // From here on update no longer calls stop when the turn ends; the controller has the shot.
    running_ = false;
    if (!controller) return;
    StrikerController& sc = *controller;
    auto& random = engine::Runtime::instance().random();
    const OnlineChoice choice = chooseOnlineShot(sc.pocketList, sc.nonPocketList, random);
    engine::Object* body = sc.visualObject;
    if (choice.shot && body) {
        const glm::vec3 d = choice.shot->direction;
        // Measured from +z towards +x: a direction of (1, 0, 0) gives 90, (0, 0, -1) gives 180.
        const float heading = glm::degrees(std::atan2(d.x, d.z));
        engine::tweenRotate(body->transform(), glm::vec3(0.0f, heading, 0.0f), 0.5f);
    }
    float aiDist = choice.aiDist;
    engine::log::debug("DISTANCE : ", aiDist);
    // Were maxDist 4, a distance of 7 would be cut to 4, while 5 would stay, being under 1.5 times
    // the maximum. Zero, as when no shot was found, becomes half a pull, 2, so the thrust does not
    // come out as nothing.
    if (aiDist > 1.5f * sc.pull.maxDist) {
        aiDist = sc.pull.maxDist;
    } else if (aiDist == 0.0f) {
        aiDist = 0.5f * sc.pull.maxDist;
    }
    sc.aiDist = aiDist;
    sc.thrust = aiDist * static_cast<float>(sc.pull.scaleMultiplier) *
                static_cast<float>(sc.pull.thrustMultiplier);
    // The size of the power circle only; the thrust is already set. With minScale 1 and
    // maxScaleFactor 4, say, 0.6 gives 1, 2.5 stays and 5 gives 3.5.
    const float e = aiDist < sc.pull.minScale          ? sc.pull.minScale
                    : aiDist >= sc.pull.maxScaleFactor ? sc.pull.maxScaleFactor - 0.5f
                                                       : aiDist;
    engine::Object* glow = sc.glowCircleObject;
    engine::Object* power = sc.powerCircleObject;
    // Captured by value, since the tween may call it after this method has returned.
    auto showPower = [glow, power, e] {
        if (glow) glow->setActive(false);
        if (power) engine::tweenScale(power->transform(), glm::vec3(e), 0.1f);
    };
    // The move takes at most 0.4 s and the turn 0.5 s, so both are done before the controller
    // fires. Without a shot there is no move to wait for and the power circle shows at once.
    if (choice.shot && body) {
        const glm::vec3 to = choice.shot->strikerPos;
        engine::tweenMove(body->transform(), to, random.range(0.2f, 0.4f)).onComplete(showPower);
    } else {
        showPower();
    }
    // The shot itself, 2 s on, is the controller's own fire step.
    sc.enterSearchPhase(SearchPhase::Aiming);
}

}  // namespace quorvel
