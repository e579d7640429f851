/*
 * Ties a component to one body in the running physics world. A body handle counts only while
 * systemSerial_ matches the current PhysicsSystem, so hasLiveBody comes before the calls that use
 * an existing body. Settings changed without a body are just stored, and createBody reads them
 * later. The synced values and the chain snapshot record what was last exchanged with the body,
 * and must be refreshed whenever the transform is pushed to it.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/physics/physics_material.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace engine {

Collider::~Collider() {
    // Does nothing if onDestroy has already released the body.
    releaseBody();
    forgetRigidbody();
}

void Collider::forgetRigidbody() {
    // Another collider may have taken over the Rigidbody since, and its link must stay.
    if (rigidbody_ && rigidbody_->bodyCollider_ == this) rigidbody_->bodyCollider_ = nullptr;
    rigidbody_ = nullptr;
}

bool Collider::hasLiveBody() const {
    PhysicsSystem* s = PhysicsSystem::current();
    // An id has meaning only in the world that issued it, so the serial is compared before the id
    // is looked up.
    return s && systemSerial_ == s->serial() && s->world().isValid(body_);
}

Rigidbody* Collider::attachedRigidbody() const {
    Rigidbody* rb = object().getComponent<Rigidbody>();
    // A Rigidbody marked removed_ can still be found on the object but counts as absent.
    return rb && !rb->removed_ ? rb : nullptr;
}

void Collider::setTrigger(bool trigger) {
    trigger_ = trigger;
    if (hasLiveBody()) PhysicsSystem::current()->world().setTrigger(body_, trigger);
}

void Collider::setMaterial(std::shared_ptr<PhysicsMaterial> material) {
    material_ = std::move(material);
    if (hasLiveBody()) {
        PhysicsSystem::current()->world().setMaterial(
            body_, material_ ? material_->idInCurrentWorld() : MaterialId{});
    }
}

void Collider::onEnable() {
    if (hasLiveBody()) {
        PhysicsWorld& w = PhysicsSystem::current()->world();
        w.setEnabled(body_, true);
        // The object may have moved while the body was switched off, so the body is placed at the
        // current transform and the same values are recorded as synced.
        syncedPosition_ = transform().position();
        syncedYaw_ = transform().yaw();
        w.setPosition(body_, syncedPosition_);
        w.setYaw(body_, syncedYaw_);
        snapshotChain();
    } else {
        createBody();
    }
}

void Collider::onDisable() {
    if (hasLiveBody()) PhysicsSystem::current()->world().setEnabled(body_, false);
}

void Collider::onDestroy() {
    releaseBody();
}

bool Collider::chainUnchanged() const {
    std::size_t i = 0;
    for (const Object* o = &object(); o; o = o->parent(), ++i) {
        if (i >= chain_.size()) return false;
        const LocalSnapshot& snap = chain_[i];
        const Transform& t = o->transform();
        // Comparing the object pointers as well catches a change of parent even when the local
        // values are equal.
        if (snap.object != o || snap.position != t.localPosition() ||
            snap.rotation != t.localRotation() || snap.scale != t.localScale()) {
            return false;
        }
    }
    // Catches a chain that got shorter: three snapshots but an object now at the root leaves i at
    // 1.
    return i == chain_.size();
}

void Collider::snapshotChain() {
    chain_.clear();
    for (const Object* o = &object(); o; o = o->parent()) {
        const Transform& t = o->transform();
        chain_.push_back(LocalSnapshot{o, t.localPosition(), t.localRotation(), t.localScale()});
    }
}

void Collider::createBody() {
    PhysicsSystem* s = PhysicsSystem::current();
    if (!s) return;
    const Transform& t = transform();
    // A mirrored scale of -2 must still give a positive size.
    const glm::vec3 scale = glm::abs(t.lossyScale());
    BodyDesc d;
    d.shape = localShape();
    if (d.shape.kind == ShapeKind::Capsule) {
        // A capsule has one radius, so the wider of x and z wins: scale (2, 3, 1) turns radius 0.5
        // and height 1 into 1 and 3.
        d.shape.radius *= std::max(scale.x, scale.z);
        d.shape.height *= scale.y;
    } else {
        d.shape.halfExtents *= scale;
    }
    d.position = t.position();
    d.yaw = t.yaw();
    // Drops the old link first, since the Rigidbody may have been removed or replaced since the
    // last body.
    forgetRigidbody();
    if (Rigidbody* rb = attachedRigidbody()) {
        // Keeps the mass above zero: 0 becomes 0.0001.
        d.mass = std::max(rb->mass(), 1e-4f);
        d.linearDamping = rb->drag();
        rb->bodyCollider_ = this;
        rigidbody_ = rb;
    }
    d.trigger = trigger_;
    d.material = material_ ? material_->idInCurrentWorld() : MaterialId{};
    d.tag = object().tag();
    d.owner = object().id().packed();
    body_ = s->world().createBody(d);
    systemSerial_ = s->serial();
    syncedPosition_ = d.position;
    syncedYaw_ = d.yaw;
    snapshotChain();
    s->attach(*this);
}

void Collider::releaseBody() {
    if (!hasLiveBody()) return;
    PhysicsSystem* s = PhysicsSystem::current();
    // Detaching comes first, while body_ still names an existing body.
    s->detach(*this);
    s->world().destroyBody(body_);
    body_ = BodyId{};
    systemSerial_ = 0;
}

void Collider::rebuild() {
    if (!hasLiveBody()) return;
    PhysicsWorld& w = PhysicsSystem::current()->world();
    // The enabled state and velocity vanish with the old body, so both are read before the release
    // and put back on the new one.
    const bool enabled = w.isEnabled(body_);
    const glm::vec3 v = w.velocity(body_);
    releaseBody();
    createBody();
    if (!hasLiveBody()) return;
    if (!enabled) w.setEnabled(body_, false);
    w.setVelocity(body_, v);
}

void CapsuleCollider::setRadius(float radius) {
    radius_ = radius;
    rebuild();
}

void CapsuleCollider::setHeight(float height) {
    height_ = height;
    rebuild();
}

Shape CapsuleCollider::localShape() const {
    return Shape::capsule(radius_, height_);
}

void BoxCollider::setSize(glm::vec3 size) {
    size_ = size;
    rebuild();
}

Shape BoxCollider::localShape() const {
    // Full edges become half extents: (2, 1, 4) gives (1, 0.5, 2).
    return Shape::box(0.5f * size_);
}

}  // namespace engine
