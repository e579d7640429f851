/*
 * Keeps isBlocked in step with contact between this object and objects tagged kCoin, through both
 * trigger and collision callbacks.
 */
#include "game/online/ai_controller.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "game/common/tags.h"

namespace quorvel {

void Ai_Controller::onTriggerEnter(engine::Collider& other) {
    if (other.object().compareTag(tags::kCoin)) isBlocked = true;
}

// With two coins inside, one leaving clears the flag; the next stay callback for the other sets it
// again.
void Ai_Controller::onTriggerStay(engine::Collider& other) {
    if (other.object().compareTag(tags::kCoin)) isBlocked = true;
}

void Ai_Controller::onTriggerExit(engine::Collider& other) {
    if (other.object().compareTag(tags::kCoin)) isBlocked = false;
}

void Ai_Controller::onCollisionEnter(const engine::Collision& c) {
    if (engine::Object* o = c.other(); o && o->compareTag(tags::kCoin)) isBlocked = true;
}

void Ai_Controller::onCollisionExit(const engine::Collision& c) {
    if (engine::Object* o = c.other(); o && o->compareTag(tags::kCoin)) isBlocked = false;
}

}  // namespace quorvel
