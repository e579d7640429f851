/*
 * Keeps a material's values on the engine side and mirrors them into the running physics world.
 * The world's copy is made on the first request for its id, and the id is used only while the
 * system that issued it is current.
 */
#include "engine/physics/physics_material.h"

#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
// The world `serial` refers to, if that system is still the running one.
PhysicsWorld* liveWorld(std::uint64_t serial) {
    PhysicsSystem* s = PhysicsSystem::current();
    // A serial of 0 matches no system, so callers then skip the world.
    return s && serial != 0 && s->serial() == serial ? &s->world() : nullptr;
}
}  // namespace

PhysicsMaterial::~PhysicsMaterial() {
    if (PhysicsWorld* w = liveWorld(systemSerial_)) w->destroyMaterial(id_);
}

void PhysicsMaterial::setValues(const Material& values) {
    // Stored even without a world, so a copy created later starts with the latest values.
    values_ = values;
    if (PhysicsWorld* w = liveWorld(systemSerial_)) w->setMaterial(id_, values_);
}

void PhysicsMaterial::setBounciness(float v) {
    Material m = values_;
    m.bounciness = v;
    setValues(m);
}

void PhysicsMaterial::setStaticFriction(float v) {
    Material m = values_;
    m.staticFriction = v;
    setValues(m);
}

void PhysicsMaterial::setDynamicFriction(float v) {
    Material m = values_;
    m.dynamicFriction = v;
    setValues(m);
}

void PhysicsMaterial::makeBoardSurface() {
    if (PhysicsSystem* s = PhysicsSystem::current())
        s->world().setBoardMaterial(idInCurrentWorld());
}

MaterialId PhysicsMaterial::idInCurrentWorld() {
    PhysicsSystem* s = PhysicsSystem::current();
    if (!s) return MaterialId{};
    // A new system, or a world that no longer knows the id, gets a fresh copy built from the
    // stored values.
    if (s->serial() != systemSerial_ || !s->world().isValid(id_)) {
        id_ = s->world().createMaterial(values_);
        systemSerial_ = s->serial();
    }
    return id_;
}

}  // namespace engine
