/*
 * Couples scene colliders to the physics world through a list of attached colliders and an array
 * indexed by body slot. A frame's time is cut into fixed steps; each step copies changed
 * transforms and tags into bodies, runs the world, writes the results back and then sends the
 * events to components. Both copying directions update the last synced pose held in the collider,
 * which is how a pose set by code is told from one the simulation wrote. The change counters let
 * an unchanged scene skip the whole pass.
 */
#include "engine/physics/physics_system.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world_internals.h"
#include "engine/physics/scene_physics.h"

namespace engine {
namespace {

PhysicsSystem* gCurrent = nullptr;
std::uint64_t gSerial = 0;

float yawOf(const Transform& t) {
    return t.yaw();
}

template <typename Fn>
void forEachComponent(Object& o, Fn fn) {
    if (!o.activeInHierarchy() || o.isDestroyed()) return;
    // Copy: a hook may add components.
    std::vector<Component*> list;
    for (const auto& c : o.components()) list.push_back(c.get());
    for (Component* c : list) fn(*c);
}

}  // namespace

// Serials start at 1, so they differ from the 0 that the destructor writes into its colliders.
PhysicsSystem::PhysicsSystem(Runtime& runtime, PhysicsSettings settings)
    : runtime_(runtime), world_(settings), serial_(++gSerial) {
    if (gCurrent) log::warn("physics: a second PhysicsSystem replaces the running one");
    gCurrent = this;
    runtime_.physics = &world_;
    PhysicsWorldInternals::setBeforeRead(world_, [this] { syncTransforms(); });
}

PhysicsSystem::~PhysicsSystem() {
    for (Collider* c : colliders_) {
        c->body_ = BodyId{};
        c->systemSerial_ = 0;
    }
    // The Runtime may already be gone, or another world may have been installed, so its pointer is
    // cleared only if it still leads here.
    if (Runtime::exists() && &Runtime::instance() == &runtime_ && runtime_.physics == &world_) {
        runtime_.physics = nullptr;
    }
    if (gCurrent == this) gCurrent = nullptr;
}

PhysicsSystem* PhysicsSystem::current() {
    return gCurrent;
}

PhysicsWorld* scenePhysics() {
    if (gCurrent) {
        gCurrent->syncTransforms();
        return &gCurrent->world();
    }
    return Runtime::exists() ? Runtime::instance().physics : nullptr;
}

void PhysicsSystem::advance(float scaledDelta) {
    // The negated test also turns away NaN, which would otherwise stay in the accumulator.
    if (!(scaledDelta > 0.0f)) return;
    const double dt = world_.fixedStep();
    accumulator_ += scaledDelta;
    int steps = 0;
    // The small slack keeps 1/60 s of frame time from yielding 3 steps of 1/240 s by rounding.
    while (accumulator_ + 1e-9 >= dt && steps < kMaxStepsPerFrame) {
        step();
        accumulator_ -= dt;
        ++steps;
    }
    // A full step is left over only when the cap stopped the loop. With steps of 1/240 s, a 0.1 s
    // frame holds 24; 16 run and the other 8 are dropped.
    if (accumulator_ >= dt) accumulator_ = 0.0;
    if (accumulator_ < 0.0) accumulator_ = 0.0;
}

void PhysicsSystem::step() {
    syncTransforms();
    const std::uint64_t simulated = world_.simulatedStepCount();
    world_.step();
    // A step that found everything asleep moved nothing.
    if (world_.simulatedStepCount() != simulated) writeBack();
    // Events can wait even after a resting step: trigger Stays, and Exits that code caused between
    // steps.
    if (!world_.triggerEvents().empty() || !world_.contactEvents().empty()) deliver();
}

void PhysicsSystem::syncTransforms() {
    // Nothing moved and no tag changed since the last exchange: every body already agrees.
    if (Transform::changeCount() == syncedChanges_ && Object::tagChanges() == syncedTags_ &&
        colliders_.size() == syncedColliders_) {
        return;
    }
    const bool tagsChanged = Object::tagChanges() != syncedTags_;
    for (Collider* c : colliders_) {
        const BodyId id = c->body_;
        if (!world_.isValid(id) || !world_.isEnabled(id)) continue;
        if (tagsChanged && world_.tag(id) != c->object().tag())
            world_.setTag(id, c->object().tag());
        if (c->chainUnchanged()) continue;
        c->snapshotChain();
        const Transform& t = c->transform();
        const glm::vec3 p = t.position();
        // setPosition wakes the body, and for a static one the whole world, so unchanged positions
        // are not copied.
        if (p != c->syncedPosition_) {
            world_.setPosition(id, p);
            c->syncedPosition_ = p;
        }
        const float yaw = yawOf(t);
        // syncedYaw_ stays put below the tolerance, so a slow turn adds up until it is copied.
        if (std::fabs(yaw - c->syncedYaw_) > 1e-6f) {
            world_.setYaw(id, yaw);
            c->syncedYaw_ = yaw;
        }
    }
    markSynced();
}

void PhysicsSystem::markSynced() {
    syncedChanges_ = Transform::changeCount();
    syncedTags_ = Object::tagChanges();
    syncedColliders_ = colliders_.size();
}

void PhysicsSystem::writeBack() {
    // What was synced before the step stays in step when the bodies written carry no children
    // (a child's collider would follow its parent and need a teleport of its own).
    bool stillSynced = Transform::changeCount() == syncedChanges_;
    bool wrote = false;
    for (Collider* c : colliders_) {
        const BodyId id = c->body_;
        // Sleeping bodies did not move; static and disabled ones are never awake.
        if (!world_.isAwake(id)) continue;
        Transform& t = c->transform();
        const glm::vec3 p = world_.position(id);
        bool moved = false;
        if (p != c->syncedPosition_) {
            t.setPosition(p);
            c->syncedPosition_ = p;
            moved = true;
        }
        if (world_.angularVelocityY(id) != 0.0f) {
            // Turned by the difference, so pitch and roll stay as they were.
            const float yaw = world_.yaw(id);
            // The difference may jump by a full turn, which is the same rotation: from 3.1 to -3.1
            // gives -6.2, equal to about +0.083.
            t.turnAboutY(yaw - c->syncedYaw_);
            c->syncedYaw_ = yaw;
            moved = true;
        }
        if (moved) {
            // Records the written pose, so the next sync does not take it for a move made by code.
            c->snapshotChain();
            if (!c->object().children().empty()) stillSynced = false;
        }
        wrote = wrote || moved;
    }
    // The writes raised the transform counter themselves; recording it lets the next
    // syncTransforms return early.
    if (stillSynced && wrote) markSynced();
}

void PhysicsSystem::deliver() {
    // Copies, because a hook that steps the world would replace the lists during the walk.
    const std::vector<TriggerEvent> triggers = world_.triggerEvents();
    const std::vector<ContactEvent> contacts = world_.contactEvents();
    for (const TriggerEvent& e : triggers) {
        Collider* a = colliderOf(e.a);
        Collider* b = colliderOf(e.b);
        if (!a || !b) continue;
        auto send = [&e](Collider& self, Collider& other) {
            forEachComponent(self.object(), [&](Component& c) {
                switch (e.phase) {
                    case TriggerPhase::Enter:
                        c.onTriggerEnter(other);
                        break;
                    case TriggerPhase::Stay:
                        c.onTriggerStay(other);
                        break;
                    case TriggerPhase::Exit:
                        c.onTriggerExit(other);
                        break;
                }
            });
        };
        send(*a, *b);
        // The first delivery may have destroyed the second party's collider.
        if (colliderOf(e.a) == a && colliderOf(e.b) == b) send(*b, *a);
    }
    for (const ContactEvent& e : contacts) {
        Collider* a = colliderOf(e.a);
        Collider* b = colliderOf(e.b);
        if (!a || !b) continue;
        const bool enter = e.phase == ContactPhase::Enter;
        // Each side gets the other's id and collider, its own speed first, and a normal that
        // points towards itself; hence the swapped speeds and the negated normal in forB.
        Collision forA{b->object().id(), b, e.speedA, e.speedB, e.point, e.normal};
        forEachComponent(a->object(), [&](Component& c) {
            enter ? c.onCollisionEnter(forA) : c.onCollisionExit(forA);
        });
        if (colliderOf(e.a) != a || colliderOf(e.b) != b) continue;
        Collision forB{a->object().id(), a, e.speedB, e.speedA, e.point, -e.normal};
        forEachComponent(b->object(), [&](Component& c) {
            enter ? c.onCollisionEnter(forB) : c.onCollisionExit(forB);
        });
    }
}

Collider* PhysicsSystem::colliderOf(BodyId body) const {
    if (body.index >= byBody_.size()) return nullptr;
    Collider* c = byBody_[body.index];
    // The generation comparison turns down an id whose slot now holds a newer body.
    return c && c->body_ == body ? c : nullptr;
}

void PhysicsSystem::attach(Collider& collider) {
    const BodyId id = collider.body_;
    if (byBody_.size() <= id.index) byBody_.resize(id.index + 1, nullptr);
    byBody_[id.index] = &collider;
    colliders_.push_back(&collider);
}

void PhysicsSystem::detach(Collider& collider) {
    const BodyId id = collider.body_;
    // body_ must still hold the id used in attach; the slot is cleared only if no newer collider
    // took it over.
    if (id.index < byBody_.size() && byBody_[id.index] == &collider) byBody_[id.index] = nullptr;
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &collider),
                     colliders_.end());
}

}  // namespace engine
