/*
 * Forwards mass, drag, velocity, spin and force to the collider's physics body, which bodyOf looks
 * up afresh on each call. Mass and drag are also stored here, so they outlast any one body.
 * Velocity, spin and force live only in the world: with no valid body the getters return zero and
 * the setters do nothing.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"

namespace engine {
namespace {
// The world and body of `rb`'s collider when it has one.
PhysicsWorld* bodyOf(const Rigidbody& rb, BodyId& id) {
    // `id` is written only on success, so callers test the returned pointer before using it.
    Collider* c = rb.bodyCollider();
    PhysicsSystem* s = PhysicsSystem::current();
    if (!c || !s || !s->world().isValid(c->body())) return nullptr;
    id = c->body();
    return &s->world();
}
}  // namespace

Rigidbody::~Rigidbody() {
    // Cleared only while it still points here, so a link to another Rigidbody survives.
    if (bodyCollider_ && bodyCollider_->rigidbody_ == this) bodyCollider_->rigidbody_ = nullptr;
}

Collider* Rigidbody::collider() const {
    return object().getComponent<Collider>();
}

void Rigidbody::awake() {
    // A collider that came first made a static body; it must move now.
    if (Collider* c = collider()) c->rebuild();
}

void Rigidbody::onDestroy() {
    // Set before rebuild(), so the collider's new body comes out static.
    removed_ = true;
    if (object().isDestroyed()) return;  // the collider goes with it
    if (Collider* c = collider()) c->rebuild();
}

void Rigidbody::setMass(float mass) {
    mass_ = mass;
    BodyId id;
    if (PhysicsWorld* w = bodyOf(*this, id)) {
        // The world takes a mass for dynamic bodies only; a static one is rebuilt instead, after
        // mass_ is stored.
        if (w->isDynamic(id)) {
            w->setMass(id, mass);
        } else if (Collider* c = collider()) {
            c->rebuild();
        }
    }
}

void Rigidbody::setDrag(float drag) {
    drag_ = drag;
    BodyId id;
    if (PhysicsWorld* w = bodyOf(*this, id)) w->setLinearDamping(id, drag);
}

glm::vec3 Rigidbody::velocity() const {
    BodyId id;
    PhysicsWorld* w = bodyOf(*this, id);
    return w ? w->velocity(id) : glm::vec3(0.0f);
}

void Rigidbody::setVelocity(glm::vec3 velocity) {
    BodyId id;
    if (PhysicsWorld* w = bodyOf(*this, id)) w->setVelocity(id, velocity);
}

float Rigidbody::angularVelocityY() const {
    BodyId id;
    PhysicsWorld* w = bodyOf(*this, id);
    return w ? w->angularVelocityY(id) : 0.0f;
}

void Rigidbody::setAngularVelocityY(float radiansPerSecond) {
    BodyId id;
    if (PhysicsWorld* w = bodyOf(*this, id)) w->setAngularVelocityY(id, radiansPerSecond);
}

float Rigidbody::sqrSpeed() const {
    BodyId id;
    PhysicsWorld* w = bodyOf(*this, id);
    return w ? w->sqrSpeed(id) : 0.0f;
}

void Rigidbody::addForce(glm::vec3 force) {
    BodyId id;
    if (PhysicsWorld* w = bodyOf(*this, id)) w->addForce(id, force);
}

}  // namespace engine
