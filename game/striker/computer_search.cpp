// The computer's search for its shot: the striker's phases from the turn given to the shot fired,
// the casts from each baseline position, and the choice among the candidates.
#include "game/striker/computer_search.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween.h"
#include "game/board/coin_controller.h"
#include "game/common/tags.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/striker/hard_search.h"
#include "game/striker/shot_trial.h"
#include "game/striker/stand_in_search.h"
#include "game/striker/striker_base_mover.h"
#include "game/striker/striker_controller.h"
#include "game/striker/striker_match.h"

namespace quorvel {
namespace {
// The scan tries -1.35, -1.15 and so on up to 1.25, which makes 14 positions; the next value,
// 1.45, is past kScanEnd and ends it.
constexpr float kScanStart = -1.35f;
constexpr float kScanStep = 0.2f;
constexpr float kScanEnd = 1.35f;
constexpr float kRayLength = 100.0f;
// The easy computer's errors: its aim turned by up to this many degrees either way, its power
// off by up to this share.
constexpr float kEasyAimError = 5.0f;
// The thrust is multiplied by a factor between 0.7 and 1.3, after the power limit has been
// applied, so an easy shot can end up stronger than the plain choice.
constexpr float kEasyPowerError = 0.3f;
// The hard computer tries candidates for this many frames of its 2 s wait, then turns to the best
// in the time left.
constexpr int kHardSearchFrames = 90;
// At 60 frames a second the 90 frames take 1.5 s and this turn ends at 1.8 s, inside the 2 s wait.
// Raising either number can let the shot leave while the striker is still turning.
constexpr float kHardTurnSeconds = 0.3f;
// Candidates tried: the plain choice, then pocket shots by length, each also harder, then plain
// shots.
constexpr std::size_t kHardPocketShots = 8;
constexpr std::size_t kHardPlainShots = 3;
constexpr float kHardPowerUp = 1.35f;

glm::vec3 flat(glm::vec3 v) {
    return {v.x, 0.0f, v.z};
}
// A zero vector comes back as zero instead of NaN, so a target straight above or at the origin
// does no harm to the arithmetic that follows.
glm::vec3 unitFlat(glm::vec3 v) {
    v = flat(v);
    const float l = glm::length(v);
    return l > 0.0f ? v / l : glm::vec3(0.0f);
}
}  // namespace

const char* toString(SearchPhase phase) {
    switch (phase) {
        case SearchPhase::Idle:
            return "Idle";
        case SearchPhase::Thinking:
            return "Thinking";
        case SearchPhase::Aiming:
            return "Aiming";
    }
    return "?";
}

// The returned pointer leads into the caller's vectors, so it is good only while they live and are
// not changed. With maxDist 2, a distance of 2.9 gives power 2.9, 3.1 gives 2, and 0 gives 1.
ComputerChoice chooseComputerShot(const std::vector<AI_Shot>& pocketShots,
                                  const std::vector<AI_Shot>& fallbacks, float maxDist) {
    ComputerChoice choice;
    // Only a strictly longer shot replaces the best so far: ties go to the one found first.
    auto pick = [&](const std::vector<AI_Shot>& shots) {
        for (const AI_Shot& s : shots)
            if (!choice.shot || s.distance > choice.shot->distance) choice.shot = &s;
    };
    pick(pocketShots);
    // Plain shots count only when there is no pocket shot at all: a pocket shot of length 0.5
    // beats a plain one of length 3.
    if (!choice.shot) pick(fallbacks);
    float d = choice.shot ? choice.shot->distance : 0.0f;
    // Beyond the limit the power drops back to maxDist's, below what a shot just inside it gets.
    if (d > 1.5f * maxDist) {
        d = maxDist;
    } else if (d == 0.0f) {
        // This also covers empty lists, where d stayed 0: the caller still gets half of maxDist as
        // its power, with a null shot.
        d = 0.5f * maxDist;
    }
    choice.power = d;
    return choice;
}

bool StrikerController::freeStyleNow() const {
    return match ? match->isFreeStyle() : crossScene().localStorage().isFreeStyle;
}

// Outside free style the answer is null when there is no match or nobody holds the turn, and
// findCandidates then records nothing. The lists are those isAIWorking filled at the start of the
// turn.
const std::vector<CoinController*>* StrikerController::targetsNow() const {
    // In free style both lists hold every puck in play, whoever's turn it is.
    if (freeStyleNow()) return &validP1List;
    const TURN turn = match ? match->turnNow() : TURN::NONE;
    if (turn == TURN::PLAYER_2) return &validP2List;
    if (turn == TURN::PLAYER_1) return &validP1List;
    return nullptr;
}

// Starts a computer turn. Everything the last search left is cleared and the target lists are
// rebuilt from the pucks active now, because the later phases read only these lists and never go
// back to the colours.
void StrikerController::isAIWorking() {
    if (!isControllerAI || isRemote) return;
    sliderPos = kScanStart;
    validP1List.clear();
    validP2List.clear();
    pocketList.clear();
    nonPocketList.clear();
    const bool freeStyle = freeStyleNow();
    const int p1Color = match ? match->colourOf(TURN::PLAYER_1) : CoinController::COIN_WHITE;
    const int p2Color = match ? match->colourOf(TURN::PLAYER_2) : CoinController::COIN_BLACK;
    for (auto& ref : coinList) {
        engine::Object* o = ref.get();
        auto* coin = o ? o->getComponent<CoinController>() : nullptr;
        if (!coin || !coin->isCoinActive || !o->activeInHierarchy()) continue;
        if (freeStyle) {
            validP1List.push_back(coin);
            validP2List.push_back(coin);
            continue;
        }
        // The queen goes into both lists, so either player may aim at her whatever their colour.
        if (coin->coinType == p1Color || coin->coinType == CoinController::COIN_QUEEN)
            validP1List.push_back(coin);
        if (coin->coinType == p2Color || coin->coinType == CoinController::COIN_QUEEN)
            validP2List.push_back(coin);
    }
    aiDist = -1.0f;
    chosen_.reset();
    if (standInSearch && standInSearch->takeTurn()) return;
    // The board is taken before the scan and the shot, so that screen() in phase 3 and played() in
    // fire() both refer to the position the turn began with.
    futileShots_.turnStarts(FutileShots::boardOf(coinList));
    enterSearchPhase(SearchPhase::Thinking);
}

// Each phase schedules the step that leaves it: Thinking runs the whole scan after 1 s, Aiming
// fires after 2 s. Idle cancels both and drops a running hard search, so nothing left over can
// move or fire the striker afterwards.
void StrikerController::enterSearchPhase(SearchPhase next) {
    searchPhase_ = next;
    switch (next) {
        case SearchPhase::Idle:
            hardSearch_.reset();
            cancelInvoke(&StrikerController::isAIWorkingPhase1);
            cancelInvoke(&StrikerController::isAIWorkingPhase4);
            break;
        case SearchPhase::Thinking:
            // Cancelling first means that a turn given again during the pause restarts the 1 s
            // wait instead of scanning twice.
            cancelInvoke(&StrikerController::isAIWorkingPhase1);
            invoke(&StrikerController::isAIWorkingPhase1, 1.0f);
            break;
        case SearchPhase::Aiming:
            invoke(&StrikerController::isAIWorkingPhase4, 2.0f);
            break;
    }
}

// Distance comes before slider here, but sliderPos before distance in AI_Shot. Both are floats, so
// the compiler would not notice if they were swapped.
void StrikerController::addToAI_ShotList(glm::vec3 direction, float distance, float slider,
                                         bool isPocket, bool isHardShot, glm::vec3 strikerPos) {
    AI_Shot shot{direction, slider, distance, isHardShot, strikerPos};
    (isPocket ? pocketList : nonPocketList).push_back(shot);
}

void StrikerController::isAIWorkingPhase1() {
    // Phases 1 and 2 call each other: every position is tried within this one call.
    for (;;) {
        if (sliderPos >= kScanEnd) {
            isAIWorkingPhase3();
            return;
        }
        // The striker has to be moved before phase 2 runs, since both the overlap test and the
        // casts start from visualObject's current position.
        if (strikerBaseMover) strikerBaseMover->setSliderValue(sliderPos);
        // sliderPos already points at the next position when phase 2 runs, so the one being tried
        // is kept apart and stored with its candidates.
        scanPos_ = sliderPos;
        sliderPos += kScanStep;
        isAIWorkingPhase2();
    }
}

void StrikerController::isAIWorkingPhase2() {
    // Whether this position overlaps a puck is measured here, at the position itself. The blocked
    // flag from the last physics step belongs to where the striker stood before the scan moved it:
    // trusting it let a puck resting on the baseline block every position of every search, and
    // the computer then shot blindly from the end of the baseline for the rest of the match.
    if (!overlapsPuckHere()) findCandidates(scanPos_);
}

// Compares centre distances on the board plane with the sum of the two radii, so height plays no
// part and pucks that just touch do not count as overlapping. A collider that is not a capsule
// adds a radius of 0.
bool StrikerController::overlapsPuckHere() const {
    if (!visualObject) return false;
    float strikerRadius = 0.0f;
    if (auto* cap = dynamic_cast<engine::CapsuleCollider*>(strikerCollider()))
        strikerRadius = cap->radius();
    const glm::vec3 at = flat(visualObject->transform().position());
    for (auto& ref : coinList) {
        engine::Object* o = ref.get();
        auto* coin = o ? o->getComponent<CoinController>() : nullptr;
        if (!coin || !coin->isCoinActive || !o->activeInHierarchy()) continue;
        float r = 0.0f;
        if (auto* cap = o->getComponent<engine::CapsuleCollider>()) r = cap->radius();
        if (glm::distance(at, flat(o->transform().position())) < strikerRadius + r) return true;
    }
    return false;
}

engine::Object* StrikerController::hitObject(std::uint64_t owner) const {
    return engine::registry::resolve(engine::ObjectId::unpack(owner));
}

// Each target gets two casts: one from the striker towards it, then one from the puck actually
// hit, along the line it would be pushed. If the second cast meets a pocket trigger first, the
// shot is recorded as a pocket shot; anything else in the way rules it out.
void StrikerController::findCandidates(float scanPos) {
    auto* physics = engine::Runtime::instance().physics;
    if (!physics || !visualObject) return;
    const bool freeStyle = freeStyleNow();
    const std::vector<CoinController*>* list = targetsNow();
    if (!list) return;
    // Accepts a hit only if the puck is one of this turn's targets, so a line that first meets an
    // opponent's puck is dropped.
    auto inList = [&](engine::Object* o) -> CoinController* {
        if (!o) return nullptr;
        auto* c = o->getComponent<CoinController>();
        return c && std::find(list->begin(), list->end(), c) != list->end() ? c : nullptr;
    };
    const glm::vec3 origin = visualObject->transform().position();
    float strikerRadius = 0.0f;
    if (auto* cap = dynamic_cast<engine::CapsuleCollider*>(strikerCollider()))
        strikerRadius = cap->radius();
    bool found = false;
    for (CoinController* p : *list) {
        const glm::vec3 target = p->transform().position();
        const glm::vec3 dir = unitFlat(target - origin);
        if (freeStyle) {
            auto first = useGenericCasts ? physics->sphereCastGeneric(origin, strikerRadius, dir)
                                         : physics->sphereCast(origin, strikerRadius, dir);
            if (!first || first->tag != tags::kCoin) continue;
            // The puck hit, q, need not be the puck aimed at, p: another target standing in front
            // will do. The recorded distance is still the one to p, and it decides both the
            // ranking and the power.
            CoinController* q = inList(hitObject(first->owner));
            if (!q) continue;
            float qRadius = 0.0f;
            if (auto* cap = q->object().getComponent<engine::CapsuleCollider>())
                qRadius = cap->radius();
            // The second cast starts at the contact point, held at the striker's height, and
            // sweeps a sphere of the puck's own radius, so a gap too narrow for the puck does not
            // count as open.
            const glm::vec3 from{first->point.x, origin.y, first->point.z};
            const glm::vec3 qDir = unitFlat(q->transform().position() - from);
            auto second = useGenericCasts ? physics->sphereCastGeneric(from, qRadius, qDir)
                                          : physics->sphereCast(from, qRadius, qDir);
            if (second && second->tag == tags::kPocketTrigger) {
                addToAI_ShotList(unitFlat(first->point - origin),
                                 glm::distance(flat(origin), flat(target)), scanPos, true, false,
                                 origin);
                found = true;
            }
        } else {
            // Outside free style the lines have no width, so a shot can be recorded although the
            // striker or puck would brush a neighbour on the way.
            auto first = useGenericCasts ? physics->rayCastGeneric(origin, dir, kRayLength)
                                         : physics->rayCast(origin, dir, kRayLength);
            if (!first || first->tag != tags::kCoin) continue;
            CoinController* q = inList(hitObject(first->owner));
            if (!q) continue;
            const glm::vec3 qPos = q->transform().position();
            // When p itself is hit, the contact point and its centre lie on the aiming line and
            // the puck's path simply carries it on. When another puck is hit off centre, the path
            // turns away from that line.
            const glm::vec3 qDir = unitFlat(qPos - first->point);
            auto second = useGenericCasts ? physics->rayCastGeneric(qPos, qDir, kRayLength)
                                          : physics->rayCast(qPos, qDir, kRayLength);
            if (second && second->tag == tags::kPocketTrigger) {
                addToAI_ShotList(unitFlat(first->point - origin),
                                 glm::distance(flat(origin), flat(target)), scanPos, true, false,
                                 origin);
                found = true;
            }
        }
    }
    // A position without a pocket shot adds one plain shot at a random target, with no cast to see
    // whether the way is clear. This gives phase 3 something to play when no position finds a
    // pocket.
    if (!found && !list->empty()) {
        const int i = engine::Runtime::instance().random().range(0, static_cast<int>(list->size()));
        CoinController* p = (*list)[static_cast<std::size_t>(i)];
        const glm::vec3 target = p->transform().position();
        addToAI_ShotList(unitFlat(target - origin), glm::distance(flat(origin), flat(target)),
                         scanPos, false, false, origin);
    }
}

// Turns the recorded candidates into an aim and a thrust, then starts the 2 s wait for the shot.
// Screening has to come before the choice, because the choice points into the lists that screening
// erases from.
void StrikerController::isAIWorkingPhase3() {
    aiDist = 0.0f;
    // What was played from this very board before led back to it: leave it out this time.
    futileShots_.screen(pocketList, nonPocketList);
    const ComputerChoice choice = chooseComputerShot(pocketList, nonPocketList, pull.maxDist);
    // A copy is kept because fire() needs the shot later to record it, while the pointer depends
    // on the candidate lists.
    if (choice.shot) chosen_ = *choice.shot;
    if (auto* body = strikerBody()) body->setAngularVelocityY(0.0f);
    const Difficulty level = computerDifficulty(thisPlayer);
    float aimError = 0.0f, powerFactor = 1.0f;
    if (level == Difficulty::Easy && choice.shot) {
        engine::Random& random = engine::Runtime::instance().random();
        aimError = random.range(-kEasyAimError, kEasyAimError);
        powerFactor = random.range(1.0f - kEasyPowerError, 1.0f + kEasyPowerError);
    }
    if (const AI_Shot* best = choice.shot) {
        if (strikerBaseMover) strikerBaseMover->setSliderValue(best->sliderPos);
        if (visualObject) {
            // With x first and z second, atan2 gives the turn about the y axis: direction (0, 0,
            // 1) is 0 degrees and (1, 0, 0) is 90. fire() pushes along the facing this produces.
            float heading = glm::degrees(std::atan2(best->direction.x, best->direction.z));
            if (level == Difficulty::Easy) heading += aimError;
            engine::tweenRotate(visualObject->transform(), glm::vec3(0.0f, heading, 0.0f), 0.5f);
        }
        aiDist = best->distance;
    }
    engine::log::debug("DISTANCE : ", aiDist);
    // The limited power replaces the raw distance from here on; the log line above shows the
    // distance before the limit.
    aiDist = choice.power;
    thrust = aiDist * static_cast<float>(pull.scaleMultiplier) *
             static_cast<float>(pull.thrustMultiplier);
    if (level == Difficulty::Easy) thrust *= powerFactor;
    enterSearchPhase(SearchPhase::Aiming);
    // The wait is already running when the hard search begins, so trying candidates does not put
    // off the shot. If the search finds nothing better, the aim and thrust set above are used.
    if (level == Difficulty::Hard && choice.shot && match) startHardSearch();
}

void StrikerController::startHardSearch() {
    // The plain search's choice first, so that nothing better found leaves it in place.
    const float perUnit =
        static_cast<float>(pull.scaleMultiplier) * static_cast<float>(pull.thrustMultiplier);
    // Runs a single shot through the same limits as the plain choice. Only the power may be used:
    // the shot pointer leads into a temporary list that is gone after the return.
    auto powerOf = [&](const AI_Shot& s) {
        return chooseComputerShot({s}, {}, pull.maxDist).power;
    };
    // Sorting a copy leaves pocketList in scan order, which the choice below relies on for ties.
    // The stable sort keeps that order among equal lengths here as well.
    std::vector<AI_Shot> pockets = pocketList;
    std::stable_sort(pockets.begin(), pockets.end(),
                     [](const AI_Shot& a, const AI_Shot& b) { return a.distance > b.distance; });
    hardShots_.clear();
    std::vector<ShotPlan> plans;
    // plans and hardShots_ must grow together, because searchSlice uses the index of the best plan
    // to look up its shot.
    auto add = [&](const AI_Shot& s, float power) {
        const float heading = glm::degrees(std::atan2(s.direction.x, s.direction.z));
        plans.push_back(ShotPlan{s.strikerPos, heading, power * perUnit});
        hardShots_.push_back(s);
    };
    const ComputerChoice plain = chooseComputerShot(pocketList, nonPocketList, pull.maxDist);
    if (plain.shot) add(*plain.shot, plain.power);
    const float strongest = 1.5f * pull.maxDist;
    for (std::size_t i = 0; i < pockets.size() && i < kHardPocketShots; ++i) {
        const float p = powerOf(pockets[i]);
        if (!plain.shot || &pockets[i] != plain.shot) add(pockets[i], p);
        // With maxDist 2 the ceiling is 3: a power of 2 becomes 2.7, while 2.5 would become 3.375
        // and is cut to 3.
        add(pockets[i], std::min(p * kHardPowerUp, strongest));
    }
    for (std::size_t i = 0; i < nonPocketList.size() && i < kHardPlainShots; ++i)
        add(nonPocketList[i], powerOf(nonPocketList[i]));
    hardFrames_ = 0;
    hardSearch_ = std::make_shared<HardSearch>(*match, *this, std::move(plans));
}

// Advances the hard search by one slice per call and, once every candidate is tried or the 90th
// call is reached, turns to the best found so far. Outside Aiming it does nothing, so a shot
// already fired is not re-aimed.
void StrikerController::searchSlice() {
    if (!hardSearch_ || searchPhase_ != SearchPhase::Aiming) return;
    ++hardFrames_;
    if (!hardSearch_->slice() && hardFrames_ < kHardSearchFrames) return;
    const std::size_t best = hardSearch_->best();
    // The plan is copied because the search that holds the candidates is released before the plan
    // is used.
    const ShotPlan plan = hardSearch_->candidates()[best];
    engine::log::debug("hard computer: ", hardSearch_->tried(), " of ",
                       hardSearch_->candidates().size(), " shots tried, best ", best, " (",
                       hardSearch_->bestScore(), ")");
    hardSearch_.reset();
    if (best == 0) return;  // the plain choice stands, already aimed
    // Replaces the plain choice, so that fire() records the shot really played.
    chosen_ = hardShots_[best];
    if (strikerBaseMover) strikerBaseMover->setSliderValue(hardShots_[best].sliderPos);
    if (visualObject) {
        // A search that ends early can find phase 3's 0.5 s turn still running, and the two turns
        // would pull towards different headings.
        engine::killTweens(visualObject->ref());
        engine::tweenRotate(visualObject->transform(), glm::vec3(0.0f, plan.headingDegrees, 0.0f),
                            kHardTurnSeconds);
    }
    thrust = plan.thrust;
    const float perUnit =
        static_cast<float>(pull.scaleMultiplier) * static_cast<float>(pull.thrustMultiplier);
    // Works the power back out of the thrust, the reverse of the product in phase 3, so aiDist
    // agrees with the new shot. A zero factor keeps the old value instead of dividing by it.
    aiDist = perUnit > 0.0f ? thrust / perUnit : aiDist;
}

void StrikerController::isAIWorkingPhase4() {
    fire();
}

// Plays a given plan at once, without scan or wait. The position is set after the slider so that
// the plan's exact place has the last word, and the thrust must be in place before fire() reads
// it.
void StrikerController::fireAt(const ShotPlan& plan) {
    if (!visualObject) return;
    engine::killTweens(visualObject->ref());
    if (strikerBaseMover) strikerBaseMover->setSliderValue(plan.strikerPos.x);
    visualObject->transform().setPosition(plan.strikerPos);
    visualObject->transform().setEulerAngles(glm::vec3(0.0f, plan.headingDegrees, 0.0f));
    thrust = plan.thrust;
    fire();
}

void StrikerController::fire() {
    // The search was started for a turn this striker no longer holds.
    if (!hasTurn || (match && !match->mayShoot(ShotFrom::Plan))) {
        // A refused shot also returns to Idle and clears the thrust, so no timer or strength is
        // left for a later turn.
        enterSearchPhase(SearchPhase::Idle);
        thrust = 0.0f;
        return;
    }
    if (auto* c = strikerCollider()) c->setTrigger(false);
    // The push follows the facing at this moment, not chosen_'s direction, which is how the easy
    // computer's aim error reaches the shot.
    if (auto* b = strikerBody()) b->addForce(visualObject->transform().forward() * thrust);
    if (powerCircleObject) {
        engine::killTweens(powerCircleObject->ref());
        powerCircleObject->transform().setLocalScale(glm::vec3(0.5f));
    }
    if (glowCircleObject) glowCircleObject->setActive(false);
    // Going Idle cancels a phase 4 still pending, so a shot made through fireAt during the wait is
    // not followed by a second one.
    enterSearchPhase(SearchPhase::Idle);
    // What is remembered is the candidate as chosen, without the easy computer's errors, so it can
    // be matched against the candidates of a later search.
    if (chosen_) futileShots_.played(*chosen_);
    chosen_.reset();
    isStrikerRested = false;
    isStrikerBlocked = false;
    // Restarts the 1 s delay, so a call pending from an earlier shot cannot arrive early for this
    // one.
    cancelInvoke(&StrikerController::setThrustedTrue);
    invoke(&StrikerController::setThrustedTrue, 1.0f);
    playStrikerShotSound();
    if (match) match->shotStarted(shotLeaving(), ShotFrom::Plan);
    ++shotsFired_;
}

}  // namespace quorvel
