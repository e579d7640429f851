// The physics world on Box2D (2D: the board plane), built instead of physics_world.cpp when the
// build is configured with QUORVEL_PHYSICS_BOX2D=ON. Only to measure the two physics libraries
// against each other on the same game (bench/, the README's figures): the shipped build runs on
// Bullet, and the determinism and scene records are Bullet's.
//
// The same contract as the Bullet world (physics_world.h), with these differences:
// - The board plane is Box2D's plane: our (x, z) is its (x, y), our yaw about +y is minus its
//   angle. Heights are kept by us; capsules are circles, boxes are rectangles.
// - Board friction, drag, forces and the static-friction rule are ours (prepareVelocities, as in
//   the Bullet world); pair friction and bounce are the average of the two materials (set on
//   every contact before it is solved, where Box2D would mix them its own way).
// - Sleep is ours too (still for sleepDelay below kSleepSpeed); Box2D wakes what an awake body
//   touches. Continuous collision is Box2D's own, every dynamic body against the static ones
//   (the rims): with the pieces as bullets against each other too, a step costs 1.6 times as
//   much and no piece leaves the board either way (PhysicsWorld.TopSpeedShotsNeverLeaveTheRim).
// - Two tests of the physics module fail on this build: a puck set down overlapping a sleeping
//   one on the board scene is left inside it (RestingBoard.APuckPutBackWhileAsleepIsAwake-
//   AndCollides), and a trigger made solid inside a piece reports its contact a step late
//   (PhysicsWorld.SwitchingSolidAndTriggerMidOverlapEndsTheOldKindWithAnExit: Box2D finds the
//   new contact only after the next step's solve).
// - Trigger overlaps and casts are the engine's own exact ones (shape_cast), as in the Bullet
//   world; the generic casts are the same casts (there is no second library path to compare).
// - A copy of a world is made in slot order, so copies step alike but not bit for bit like the
//   Bullet world's.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include <box2d/box2d.h>
#include <glm/glm.hpp>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_internals.h"
#include "engine/physics/shape_cast.h"

namespace engine {
namespace {

// Keeps bodies in slots that pair the engine's own state (height, yaw, mass, pending force,
// trigger flag) with a Box2D body, and hands out ids made of a slot index and a generation. A step
// publishes the exits queued by setters, then either repeats a resting world's trigger pairs or
// runs prepareVelocities, the solver, syncYaws, settle and gatherEvents in that order.
// gatherEvents merges the new pairs with the last step's to find Enter, Stay and Exit. Casts read
// a cached collider list that setters mark dirty. The moved flag carries a teleport or similar
// change to the next step, so a resting world is looked at again.
constexpr float kContactRelease = 0.005f;
// tag() returns a reference, so a stale id needs a string that outlives the call.
const std::string kNoTag;

// Puts the smaller slot index in the high half, so both orders of a pair give one key: pairKey(7,
// 3) and pairKey(3, 7) are both (3 << 32) | 7. Sorting by key therefore sorts by the lower slot,
// then by the higher one, which fixes the order of events within a step.
std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t(a) << 32) | b;
}
std::uint32_t keyLo(std::uint64_t key) {
    return std::uint32_t(key >> 32);
}
std::uint32_t keyHi(std::uint64_t key) {
    return std::uint32_t(key & 0xffffffffu);
}

// Activation states as the Bullet world reports them in BodyMotion.
constexpr int kActive = 1;
constexpr int kAsleep = 2;

}  // namespace

// Impl is itself Box2D's contact listener, so PreSolve can set the pair's friction and bounce from
// inside the solver. The rest of the world's state hangs off it too, which lets reset() start
// afresh by replacing this one object.
struct PhysicsWorld::Impl : b2ContactListener {
    struct Body {
        // Goes up when the slot is freed, so an id handed out earlier stops matching. If slot 4 at
        // generation 1 is destroyed, the next createBody may return slot 4 at generation 2, and
        // find() rejects the old id.
        std::uint32_t generation = 1;
        bool alive = false;
        b2Body* b2 = nullptr;
        b2Fixture* fixture = nullptr;
        Shape desc;
        std::string tag;
        std::uint64_t owner = 0;
        MaterialId material;
        // Zero marks a static body: dynamic() tests nothing else, and setMass refuses to cross
        // zero in either direction, so a body keeps its kind for life.
        float mass = 0.0f;
        float linearDamping = 0.0f;
        float angularDamping = 0.0f;
        float y = 0.0f;    // height, kept by us
        float yaw = 0.0f;  // about +y; Box2D's angle is its negative
        bool trigger = false;
        bool enabled = false;
        // Summed by addForce and cleared by prepareVelocities once it has been read. It is kept
        // here and not given to Box2D, because the static friction rule has to compare the whole
        // force first.
        glm::vec3 force{0.0f};
        // Speed after friction and damping but before the solver resolves contacts. An Enter event
        // reports this as the approach speed, since by the time events are gathered the bounce has
        // already changed the body's velocity.
        float contactSpeed = 0.0f;
        // Seconds spent below kSleepSpeed. A body woken by Box2D through a neighbour keeps its old
        // count, so if it gained no speed settle() puts it back to sleep in the same step; wake()
        // clears the count and grants the full delay.
        float stillFor = 0.0f;
        // Set by creation, teleports and changes of trigger flag, material or enabled state;
        // cleared at the end of gatherEvents. While it is set, the world does not count as
        // resting, the cast collider is recomputed, and the body's trigger overlaps are tested
        // even if it sleeps or is static.
        bool moved = true;
    };
    struct MaterialSlot {
        std::uint32_t generation = 1;
        bool alive = false;
        Material values;
    };
    // One touching or overlapping pair. The contact pointer belongs to Box2D and is good only
    // while gatherEvents runs, which is why it is cleared before the pairs are kept for the next
    // step.
    struct Pair {
        std::uint64_t key = 0;
        bool trigger = false;
        b2Contact* contact = nullptr;
    };

    PhysicsSettings settings;
    std::unique_ptr<b2World> world;
    std::vector<Body> bodies;
    std::vector<std::uint32_t> freeBodies;
    std::size_t liveBodies = 0;
    std::vector<MaterialSlot> materials;
    std::vector<std::uint32_t> freeMaterials;
    MaterialId boardMaterial;
    std::uint64_t steps = 0;
    std::uint64_t simulatedSteps = 0;
    // pairs holds the last step's result, sorted by key without duplicates; scratch is where the
    // next one is built before the two are swapped. The merge in gatherEvents depends on that
    // order, so code that removes entries must keep the rest in sequence.
    std::vector<Pair> pairs, scratch;
    std::vector<std::uint8_t> liveFlags;
    std::vector<std::uint32_t> liveList, triggerList;
    // Exits caused between steps collect in the pending lists and become the start of the event
    // lists when step() swaps them in.
    std::vector<ContactEvent> contacts, pendingContacts;
    std::vector<TriggerEvent> triggers, pendingTriggers;
    std::function<void()> beforeRead;
    mutable std::vector<shape_cast::Collider> castColliders;
    // castDirty says that some collider may be out of date. castLayoutDirty is stronger: the set
    // of enabled bodies changed, so the list has to be built again and not just refreshed. Both
    // are mutable because a const cast may do that work itself.
    mutable bool castDirty = true;
    mutable bool castLayoutDirty = true;

    // Box2D gets zero gravity: the board is seen from above, so gravity's length enters only
    // through the friction in prepareVelocities.
    explicit Impl(PhysicsSettings s) : settings(s), world(std::make_unique<b2World>(b2Vec2(0, 0))) {
        world->SetContactListener(this);
        world->SetAllowSleeping(false);  // ours (see above)
        world->SetContinuousPhysics(true);
    }
    // Detaches the listener while Impl is still whole, before its members, the Box2D world among
    // them, are destroyed.
    ~Impl() override { world->SetContactListener(nullptr); }

    // Average friction and bounce, as the Bullet world combines them.
    void PreSolve(b2Contact* contact, const b2Manifold*) override {
        const b2Fixture* a = contact->GetFixtureA();
        const b2Fixture* b = contact->GetFixtureB();
        contact->SetFriction(0.5f * (a->GetFriction() + b->GetFriction()));
        contact->SetRestitution(0.5f * (a->GetRestitution() + b->GetRestitution()));
    }

    // The single gate from an id to a slot: the index must be in range, the slot in use and the
    // generation equal. The returned pointer lies inside the bodies vector, so it must not be kept
    // across a createBody, which may grow that vector.
    Body* find(BodyId id) {
        if (id.index < bodies.size() && bodies[id.index].alive &&
            bodies[id.index].generation == id.generation)
            return &bodies[id.index];
        return nullptr;
    }
    const Body* find(BodyId id) const { return const_cast<Impl*>(this)->find(id); }
    Body* need(BodyId id, const char* what) {
        Body* b = find(id);
        if (!b) log::warn("physics: ", what, " on a stale body id (slot ", id.index, ")");
        return b;
    }
    const Body* need(BodyId id, const char* what) const {
        return const_cast<Impl*>(this)->need(id, what);
    }
    BodyId idOf(std::uint32_t index) const { return BodyId{index, bodies[index].generation}; }
    const MaterialSlot* findMaterial(MaterialId id) const {
        if (id.index < materials.size() && materials[id.index].alive &&
            materials[id.index].generation == id.generation)
            return &materials[id.index];
        return nullptr;
    }
    // A missing or destroyed material gives the default values, so destroyMaterial need not touch
    // the id its users still hold.
    Material materialOf(const Body& b) const {
        const MaterialSlot* m = findMaterial(b.material);
        return m ? m->values : Material{};
    }
    // Copies the material onto the fixture, where PreSolve reads it. Static friction is not
    // copied, because prepareVelocities looks it up in the material itself. Call this again
    // whenever the body's material or its values change.
    void applyMaterial(Body& b) {
        const Material m = materialOf(b);
        b.fixture->SetFriction(m.dynamicFriction);
        b.fixture->SetRestitution(m.bounciness);
        b.fixture->SetRestitutionThreshold(settings.restitutionThreshold);
    }
    void applyTriggerFlag(Body& b) {
        // A trigger meets nothing inside Box2D: its overlaps are ours.
        b2Filter f;
        // A zero mask makes Box2D's filter refuse the pair whichever of the two is the trigger, so
        // no contact is created for it. gatherEvents finds these overlaps with shape_cast instead.
        f.maskBits = b.trigger ? 0 : 0xFFFF;
        b.fixture->SetSensor(b.trigger);
        b.fixture->SetFilterData(f);
    }
    bool dynamic(const Body& b) const { return b.mass > 0.0f; }
    bool awake(const Body& b) const {
        return b.alive && b.enabled && dynamic(b) && b.b2->IsAwake();
    }
    void wake(Body& b) {
        if (b.alive && dynamic(b)) {
            b.b2->SetAwake(true);
            b.stillFor = 0.0f;
        }
    }
    void wakeAll() {
        for (Body& b : bodies) wake(b);
    }
    // Call this after a change that may alter what a body touches. A static body has no motion of
    // its own to wake, so the dynamic ones are woken in its place; a disabled static body touches
    // nothing and wakes nobody.
    void moved(Body& b) {
        b.moved = true;
        if (dynamic(b)) {
            wake(b);
        } else if (b.enabled) {
            wakeAll();
        }
    }
    void sleep(Body& b) {
        b.b2->SetAwake(false);  // zeroes both velocities
        // Filled up at once, so that a body put to sleep by code has the same state as one that
        // waited out the delay.
        b.stillFor = settings.sleepDelay;
    }
    bool everythingAsleep() const {
        if (!settings.sleep) return false;
        for (const Body& b : bodies) {
            if (!b.alive || !b.enabled) continue;
            // Tested before the body's kind, so one teleported static trigger is enough to make
            // the next step run in full and find its new overlaps.
            if (b.moved) return false;
            if (dynamic(b) && (b.b2->IsAwake() || b.force != glm::vec3(0.0f))) return false;
        }
        return true;
    }
    // Contact pairs get no event here because contacts have only Enter and Exit. The pair list
    // itself stays as it is, ready for the next full step to compare against.
    void restingStep() {
        for (const Pair& p : pairs)
            if (p.trigger) emitTrigger(TriggerPhase::Stay, p.key);
    }

    // Writes height and board position together and passes the current yaw back in, since
    // SetTransform sets the angle as well.
    void place(Body& b, glm::vec3 p) {
        b.y = p.y;
        b.b2->SetTransform(b2Vec2(p.x, p.z), -b.yaw);
    }

    // Queues an Exit for each pair of this slot and compacts the others in place, keeping their
    // sorted order. It must run while the slot still has its old generation and owner, because
    // queueExit reads both to fill the event; destroyBody and setTrigger therefore call it first.
    void endPairsOf(std::uint32_t index) {
        auto out = pairs.begin();
        for (const Pair& p : pairs) {
            if (keyLo(p.key) == index || keyHi(p.key) == index) {
                queueExit(p, pendingContacts, pendingTriggers);
            } else {
                *out++ = p;
            }
        }
        pairs.erase(out, pairs.end());
    }
    void queueExit(const Pair& p, std::vector<ContactEvent>& cs, std::vector<TriggerEvent>& ts) {
        const std::uint32_t lo = keyLo(p.key), hi = keyHi(p.key);
        if (p.trigger) {
            TriggerEvent e;
            e.phase = TriggerPhase::Exit;
            e.a = idOf(lo);
            e.b = idOf(hi);
            e.ownerA = bodies[lo].owner;
            e.ownerB = bodies[hi].owner;
            ts.push_back(e);
        } else {
            ContactEvent e;
            e.phase = ContactPhase::Exit;
            e.a = idOf(lo);
            e.b = idOf(hi);
            e.ownerA = bodies[lo].owner;
            e.ownerB = bodies[hi].owner;
            cs.push_back(e);
        }
    }
    void emitTrigger(TriggerPhase phase, std::uint64_t key) {
        TriggerEvent e;
        e.phase = phase;
        e.a = idOf(keyLo(key));
        e.b = idOf(keyHi(key));
        e.ownerA = bodies[e.a.index].owner;
        e.ownerB = bodies[e.b.index].owner;
        triggers.push_back(e);
    }
    // Starts a pair's events. A contact also carries both approach speeds, with 0 for a static
    // body, and a point and normal when the manifold has points; otherwise those two keep the
    // event's defaults.
    void emitEnter(const Pair& p) {
        if (p.trigger) {
            emitTrigger(TriggerPhase::Enter, p.key);
            return;
        }
        const std::uint32_t lo = keyLo(p.key), hi = keyHi(p.key);
        ContactEvent e;
        e.phase = ContactPhase::Enter;
        e.a = idOf(lo);
        e.b = idOf(hi);
        e.ownerA = bodies[lo].owner;
        e.ownerB = bodies[hi].owner;
        e.speedA = dynamic(bodies[lo]) ? bodies[lo].contactSpeed : 0.0f;
        e.speedB = dynamic(bodies[hi]) ? bodies[hi].contactSpeed : 0.0f;
        if (p.contact && p.contact->GetManifold()->pointCount > 0) {
            b2WorldManifold wm;
            p.contact->GetWorldManifold(&wm);
            const int n = p.contact->GetManifold()->pointCount;
            b2Vec2 at(0, 0);
            // Two boxes meeting along a face give two points; their average puts the event at the
            // middle of the touching edge.
            for (int i = 0; i < n; ++i) at += wm.points[i];
            at *= 1.0f / float(n);
            // Box2D's normal points from A to B; ours from b towards a.
            const bool loIsA = p.contact->GetFixtureA()->GetBody() == bodies[lo].b2;
            // Box2D decides which fixture is A, regardless of slot order. With lo as A at x = 0
            // and hi as B at x = 1, its normal is (1, 0) and is turned to (-1, 0), from hi towards
            // lo; with the fixtures the other way round it already points that way.
            const b2Vec2 nrm = loIsA ? -wm.normal : wm.normal;
            // Box2D has no height, so the point is set halfway between the two bodies: heights 0
            // and 1 give 0.5.
            e.point = glm::vec3(at.x, 0.5f * (bodies[lo].y + bodies[hi].y), at.y);
            e.normal = glm::vec3(nrm.x, 0.0f, nrm.y);
        }
        contacts.push_back(e);
    }

    // Does what Box2D is not asked to do: turns forces into velocity, applies board friction and
    // damping, and records the approach speed. It has to run before the solver, so that the
    // contacts work with the slowed velocities.
    void prepareVelocities(float dt) {
        const float g = glm::length(settings.gravity);
        const MaterialSlot* board = findMaterial(boardMaterial);
        for (Body& b : bodies) {
            if (!b.alive || !b.enabled || !dynamic(b)) continue;
            // A sleeping body is passed over unless a force waits on it. addForce wakes the body
            // itself, but setMotion can restore one that is asleep with a force pending.
            if (!b.b2->IsAwake()) {
                if (b.force == glm::vec3(0.0f)) continue;
                wake(b);
            }
            const b2Vec2 lv = b.b2->GetLinearVelocity();
            glm::vec2 v(lv.x, lv.y);
            const float restSpeed = glm::length(v);
            const glm::vec2 f(b.force.x, b.force.z);
            b.force = glm::vec3(0.0f);
            const Material m = materialOf(b);
            // Triggers feel no board friction, and without a valid board material nobody does,
            // which includes the case where the board's material was destroyed.
            const bool onBoard = board && !b.trigger;
            const float staticMu =
                onBoard ? 0.5f * (m.staticFriction + board->values.staticFriction) : 0.0f;
            // A body at exact rest ignores a force within static friction. With static average
            // 0.4, dynamic average 0.2, mass 1 and g = 9.81 the limit is 3.924. A force of 3 at
            // 1/240 s would add 0.0125, more than the 0.008175 dynamic friction removes, so
            // without this test the piece would creep.
            if (!(restSpeed == 0 && onBoard && glm::length(f) <= staticMu * b.mass * g))
                v += f * (dt / b.mass);
            if (onBoard) {
                const float mu = 0.5f * (m.dynamicFriction + board->values.dynamicFriction);
                // The speed friction takes in one step. With mu 0.2, g 9.81 and dt 1/240 it is
                // 0.008175: a piece at 0.005 stops dead, while one at 1.0 is scaled by 0.991825
                // and keeps its direction. Testing speed <= drop first also keeps the division
                // below away from a zero speed.
                const float drop = mu * g * dt;
                const float speed = glm::length(v);
                if (speed <= drop) {
                    v = glm::vec2(0.0f);
                } else if (drop > 0) {
                    v *= (speed - drop) / speed;
                }
            }
            // Dividing, where one might multiply by 1 - c·dt, keeps the direction for large
            // damping too: a damping of 240 at 1/240 s halves the speed and does not stop or
            // reverse it. Both dampings are clamped to zero or more when set, so the divisor is at
            // least 1.
            v /= 1.0f + b.linearDamping * dt;
            b.b2->SetLinearVelocity(b2Vec2(v.x, v.y));
            b.b2->SetAngularVelocity(b.b2->GetAngularVelocity() / (1.0f + b.angularDamping * dt));
            b.contactSpeed = glm::length(v);
        }
    }

    // Our sleep, after the step.
    void settle(float dt) {
        if (!settings.sleep) return;
        for (Body& b : bodies) {
            if (!b.alive || !b.enabled || !dynamic(b) || !b.b2->IsAwake()) continue;
            const b2Vec2 v = b.b2->GetLinearVelocity();
            // Compares squared speeds, 1e-8 at the limit, to save a square root. Spin is left out
            // of the test, so a piece turning on the spot still falls asleep. With a delay of 0.1
            // s and steps of 1/240 s that takes about 24 steps in a row; one faster step starts
            // the count again.
            if (v.x * v.x + v.y * v.y < kSleepSpeed * kSleepSpeed && b.force == glm::vec3(0.0f)) {
                b.stillFor += dt;
                if (b.stillFor >= settings.sleepDelay) sleep(b);
            } else {
                b.stillFor = 0.0f;
            }
        }
    }

    // Copies the solver's angle back into our yaw, with the sign turned. It must run before
    // settle(), because a body put to sleep there would be skipped here and lose the turn of its
    // last step; gatherEvents then needs the fresh yaw for its boxes.
    void syncYaws() {
        for (Body& b : bodies)
            if (b.alive && b.enabled && dynamic(b) && b.b2->IsAwake()) b.yaw = -b.b2->GetAngle();
    }

    // Describes a body as shape_cast sees it, in our axes and with our height added. Being a
    // trigger is not recorded, which is why setTrigger need not mark the cast list dirty.
    shape_cast::Collider colliderOf(std::uint32_t index) const {
        const Body& b = bodies[index];
        const b2Vec2 p = b.b2->GetPosition();
        shape_cast::Collider c;
        c.body = index;
        c.x = p.x;
        c.y = b.y;
        c.z = p.y;
        if (b.desc.kind == ShapeKind::Box) {
            c.box = true;
            c.cosYaw = std::cos(b.yaw);
            c.sinYaw = std::sin(b.yaw);
            c.hx = b.desc.halfExtents.x;
            c.hy = b.desc.halfExtents.y;
            c.hz = b.desc.halfExtents.z;
            // Distance from the centre to a corner in the board plane, the same at any yaw: half
            // extents 3 and 4 give 5.
            c.reach = std::sqrt(c.hx * c.hx + c.hz * c.hz);
        } else {
            c.radius = b.desc.radius;
            // Height counts the round caps, so height 1 and radius 0.25 leave a straight half of
            // 0.25. A height below the diameter gives 0, a plain sphere.
            c.halfSegment = std::max(0.0f, 0.5f * b.desc.height - b.desc.radius);
            c.reach = c.radius;
        }
        return c;
    }

    // With the same set of bodies it recomputes only those that moved or are awake, in place;
    // otherwise it builds the list anew in slot order. The moved flags are read but not cleared,
    // since gatherEvents still needs them and a cast may come before the next step.
    void rebuildCastColliders() const {
        if (!castLayoutDirty) {
            for (shape_cast::Collider& c : castColliders) {
                const Body& b = bodies[c.body];
                if (!b.moved && !awake(b)) continue;
                c = colliderOf(c.body);
            }
            castDirty = false;
            return;
        }
        castLayoutDirty = false;
        castColliders.clear();
        for (std::uint32_t i = 0; i < bodies.size(); ++i)
            if (bodies[i].alive && bodies[i].enabled) castColliders.push_back(colliderOf(i));
        castDirty = false;
    }

    // Builds this step's pairs in scratch from three sources (Box2D's touching contacts, trigger
    // pairs where nothing moved, and newly tested trigger overlaps), then compares them with the
    // last step's to emit events. It runs after settle(), so a body that has just fallen asleep
    // already counts as resting.
    void gatherEvents() {
        scratch.clear();
        // Box2D keeps the contacts of sleeping bodies in this list and leaves them marked as
        // touching, so a resting pair stays in the result and gets no false Exit.
        for (b2Contact* c = world->GetContactList(); c; c = c->GetNext()) {
            if (!c->IsTouching() || !c->IsEnabled()) continue;
            const auto ia = std::uint32_t(c->GetFixtureA()->GetBody()->GetUserData().pointer);
            const auto ib = std::uint32_t(c->GetFixtureB()->GetBody()->GetUserData().pointer);
            const Body& a = bodies[ia];
            const Body& b = bodies[ib];
            if (!a.alive || !b.alive || !a.enabled || !b.enabled || a.trigger || b.trigger)
                continue;
            scratch.push_back(Pair{pairKey(ia, ib), false, c});
        }
        rebuildCastColliders();
        auto live = [this](const Body& b) { return b.moved || awake(b); };
        // Carries over the trigger pairs in which neither body is live. The overlap loop below
        // skips such pairs, so without this step they would drop out of the list and report an
        // Exit while still overlapping.
        for (const Pair& p : pairs) {
            if (!p.trigger) continue;
            const Body& a = bodies[keyLo(p.key)];
            const Body& b = bodies[keyHi(p.key)];
            if (a.alive && b.alive && a.enabled && b.enabled && !live(a) && !live(b))
                scratch.push_back(Pair{p.key, true, nullptr});
        }
        liveFlags.assign(castColliders.size(), 0);
        liveList.clear();
        triggerList.clear();
        for (std::size_t i = 0; i < castColliders.size(); ++i) {
            const Body& b = bodies[castColliders[i].body];
            if (live(b)) {
                liveFlags[i] = 1;
                liveList.push_back(std::uint32_t(i));
            }
            if (b.trigger) triggerList.push_back(std::uint32_t(i));
        }
        for (std::uint32_t i : triggerList) {
            const shape_cast::Collider& ci = castColliders[i];
            const Body& bi = bodies[ci.body];
            const bool liveI = liveFlags[i] != 0;
            // A trigger that is live is tested against everything, one that rests only against the
            // live bodies. Pairs at rest on both sides thus cost no overlap test.
            const std::size_t n = liveI ? castColliders.size() : liveList.size();
            for (std::size_t k = 0; k < n; ++k) {
                const std::size_t j = liveI ? k : liveList[k];
                if (j == i) continue;
                const shape_cast::Collider& cj = castColliders[j];
                const Body& bj = bodies[cj.body];
                // Two triggers both come up as i, so the pair is left to the one with the lower
                // index. That also works when just one is live: the lower one either scans
                // everything or finds the other in liveList. Two static bodies are dropped here.
                if ((bj.trigger && j < i) || !(dynamic(bi) || dynamic(bj))) continue;
                if (shape_cast::overlaps(ci, cj))
                    scratch.push_back(Pair{pairKey(ci.body, cj.body), true, nullptr});
            }
        }
        for (Body& b : bodies) b.moved = false;
        // The merge below walks both lists by rising key and needs each key once, so the sort and
        // the removal of duplicates come first.
        std::sort(scratch.begin(), scratch.end(),
                  [](const Pair& x, const Pair& y) { return x.key < y.key; });
        scratch.erase(std::unique(scratch.begin(), scratch.end(),
                                  [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                      scratch.end());
        std::size_t i = 0, j = 0;
        // A key only in the old list ends, a key only in the new one begins, a key in both goes
        // on. Old pairs {1-2, 1-5} against new {1-5, 2-3} give Exit for 1-2, Stay for 1-5 if it is
        // a trigger pair, and Enter for 2-3.
        while (i < pairs.size() || j < scratch.size()) {
            if (j == scratch.size() || (i < pairs.size() && pairs[i].key < scratch[j].key)) {
                queueExit(pairs[i], contacts, triggers);
                ++i;
            } else if (i == pairs.size() || scratch[j].key < pairs[i].key) {
                emitEnter(scratch[j]);
                ++j;
            } else {
                // The same two bodies changed between contact and trigger overlap: the old kind
                // ends before the new one begins.
                if (pairs[i].trigger != scratch[j].trigger) {
                    queueExit(pairs[i], contacts, triggers);
                    emitEnter(scratch[j]);
                } else if (scratch[j].trigger) {
                    emitTrigger(TriggerPhase::Stay, scratch[j].key);
                }
                ++i;
                ++j;
            }
        }
        pairs.swap(scratch);
        for (Pair& p : pairs) p.contact = nullptr;
    }

    // Tries the sweep against each enabled body and keeps the nearest hit. dx and dz must form a
    // unit vector in the board plane, as sphereCast makes sure, so that distances come out in
    // world units.
    std::optional<CastHit> fastCast(glm::vec3 origin, float radius, float dx, float dz,
                                    float maxDistance) const {
        if (castDirty) rebuildCastColliders();
        shape_cast::Sweep s;
        s.ox = origin.x;
        s.oy = origin.y;
        s.oz = origin.z;
        s.dx = dx;
        s.dz = dz;
        s.radius = radius;
        s.maxDistance = maxDistance;
        shape_cast::Contact best, c;
        std::uint32_t bestBody = 0;
        bool found = false;
        for (const shape_cast::Collider& col : castColliders) {
            if (shape_cast::cast(s, col, c) != shape_cast::Result::Hit) continue;
            // The strict comparison lets the lower slot win a tie, because the list is in slot
            // order. Shortening the sweep to the best hit so far lets the colliders after it be
            // tested against a smaller reach.
            if (!found || c.distance < best.distance) {
                best = c;
                bestBody = col.body;
                found = true;
                s.maxDistance = c.distance;
            }
        }
        if (!found) return std::nullopt;
        CastHit h;
        h.body = idOf(bestBody);
        h.owner = bodies[bestBody].owner;
        h.tag = bodies[bestBody].tag;
        h.point = glm::vec3(best.px, best.py, best.pz);
        h.normal = glm::vec3(best.nx, best.ny, best.nz);
        h.distance = best.distance;
        return h;
    }
};

PhysicsWorld::PhysicsWorld(PhysicsSettings settings) : impl_(std::make_unique<Impl>(settings)) {}
PhysicsWorld::~PhysicsWorld() = default;

// The hook belongs to whoever set it, not to the layout, so it is carried over to the new Impl.
// Slots and generations start again, so an id of the old layout can match a new body by chance.
void PhysicsWorld::reset(PhysicsSettings settings) {
    std::function<void()> hook = std::move(impl_->beforeRead);
    impl_ = std::make_unique<Impl>(settings);
    impl_->beforeRead = std::move(hook);
}

float PhysicsWorld::fixedStep() const {
    return impl_->settings.fixedStep;
}
std::uint64_t PhysicsWorld::stepCount() const {
    return impl_->steps;
}
std::uint64_t PhysicsWorld::simulatedStepCount() const {
    return impl_->simulatedSteps;
}

void PhysicsWorld::step() {
    Impl& w = *impl_;
    // Swapping and then clearing moves the pending exits to the front of this step's events and
    // reuses the old list's memory. It happens before the resting check, so exits caused by code
    // are reported even when no physics runs.
    w.contacts.swap(w.pendingContacts);
    w.pendingContacts.clear();
    w.triggers.swap(w.pendingTriggers);
    w.pendingTriggers.clear();
    ++w.steps;
    if (w.everythingAsleep()) {
        w.restingStep();
        return;
    }
    const float dt = w.settings.fixedStep;
    w.prepareVelocities(dt);
    w.world->Step(dt, 8, 3);
    w.syncYaws();
    w.settle(dt);
    w.gatherEvents();
    ++w.simulatedSteps;
}

MaterialId PhysicsWorld::createMaterial(const Material& material) {
    Impl& w = *impl_;
    std::uint32_t index;
    if (!w.freeMaterials.empty()) {
        index = w.freeMaterials.back();
        w.freeMaterials.pop_back();
    } else {
        index = std::uint32_t(w.materials.size());
        w.materials.emplace_back();
    }
    w.materials[index].alive = true;
    w.materials[index].values = material;
    return MaterialId{index, w.materials[index].generation};
}

void PhysicsWorld::destroyMaterial(MaterialId id) {
    Impl& w = *impl_;
    if (!w.findMaterial(id)) {
        log::warn("physics: destroyMaterial on a stale material id");
        return;
    }
    // The generation goes up before the users are refreshed, so their lookup already fails and
    // applyMaterial gives them the default values. The comparison with the old id still finds
    // them, because their stored id is left as it was.
    w.materials[id.index].alive = false;
    ++w.materials[id.index].generation;
    w.freeMaterials.push_back(id.index);
    for (auto& b : w.bodies)
        if (b.alive && b.material == id) w.applyMaterial(b);
    w.wakeAll();
}

bool PhysicsWorld::isValid(MaterialId id) const {
    return impl_->findMaterial(id) != nullptr;
}
Material PhysicsWorld::material(MaterialId id) const {
    const auto* m = impl_->findMaterial(id);
    return m ? m->values : Material{};
}
void PhysicsWorld::setMaterial(MaterialId id, const Material& material) {
    Impl& w = *impl_;
    if (!w.findMaterial(id)) {
        log::warn("physics: setMaterial on a stale material id");
        return;
    }
    w.materials[id.index].values = material;
    for (auto& b : w.bodies)
        if (b.alive && b.material == id) w.applyMaterial(b);
    w.wakeAll();
}
void PhysicsWorld::setBoardMaterial(MaterialId id) {
    impl_->boardMaterial = id;
    impl_->wakeAll();
}

// Fills a free or new slot, then makes the Box2D body and its one fixture. Sizes are clamped to at
// least 1e-4 and negative mass or damping to zero; the clamped size is what shape() returns. A new
// static body wakes the dynamic ones, since it may appear against a sleeping piece.
BodyId PhysicsWorld::createBody(const BodyDesc& desc) {
    Impl& w = *impl_;
    std::uint32_t index;
    if (!w.freeBodies.empty()) {
        index = w.freeBodies.back();
        w.freeBodies.pop_back();
    } else {
        index = std::uint32_t(w.bodies.size());
        w.bodies.emplace_back();
    }
    Impl::Body& b = w.bodies[index];
    b.alive = true;
    b.desc = desc.shape;
    b.tag = desc.tag;
    b.owner = desc.owner;
    b.material = desc.material;
    b.mass = std::max(0.0f, desc.mass);
    b.linearDamping = std::max(0.0f, desc.linearDamping);
    b.angularDamping = std::max(0.0f, desc.angularDamping);
    b.trigger = desc.trigger;
    b.enabled = desc.enabled;
    b.force = glm::vec3(0.0f);
    b.contactSpeed = 0.0f;
    b.stillFor = 0.0f;
    b.moved = true;
    b.y = desc.position.y;
    b.yaw = desc.yaw;

    b2BodyDef def;
    def.type = b.mass > 0.0f ? b2_dynamicBody : b2_staticBody;
    def.position.Set(desc.position.x, desc.position.z);
    def.angle = -desc.yaw;
    def.enabled = desc.enabled;
    def.bullet = false;  // see above
    def.allowSleep = false;
    // The slot index and not a pointer, because the Body structs move when the vector grows.
    // gatherEvents reads it to get from a contact back to the slots.
    def.userData.pointer = index;
    b.b2 = w.world->CreateBody(&def);

    b2FixtureDef fd;
    b2CircleShape circle;
    b2PolygonShape box;
    float inertia = 0.0f;
    if (desc.shape.kind == ShapeKind::Box) {
        const glm::vec3 h = glm::max(desc.shape.halfExtents, glm::vec3(1e-4f));
        b.desc.halfExtents = h;
        box.SetAsBox(h.x, h.z);
        fd.shape = &box;
        // Inertia of a solid box about the vertical axis, m·(w² + d²)/12 with full side lengths.
        // Mass 3 with half extents 1 and 0.5 gives 3·(4 + 1)/12 = 1.25.
        inertia = b.mass * (4.0f * h.x * h.x + 4.0f * h.z * h.z) / 12.0f;
    } else {
        const float r = std::max(desc.shape.radius, 1e-4f);
        b.desc.radius = r;
        b.desc.height = std::max(desc.shape.height, 2.0f * r);
        circle.m_radius = r;
        fd.shape = &circle;
        // As the Bullet world's upright capsule turns about its axis.
        inertia = b.mass * (8.0f * r * r) / 12.0f;
    }
    // With zero density Box2D works out no mass from the shape; the mass and inertia set just
    // below are the ones that count.
    fd.density = 0.0f;
    b.fixture = b.b2->CreateFixture(&fd);
    if (b.mass > 0.0f) {
        b2MassData md;
        md.mass = b.mass;
        md.center.SetZero();
        md.I = inertia;
        b.b2->SetMassData(&md);
    }
    w.applyMaterial(b);
    w.applyTriggerFlag(b);
    if (!w.settings.sleep) b.b2->SetAwake(true);
    if (b.enabled && !w.dynamic(b)) w.wakeAll();
    ++w.liveBodies;
    w.castDirty = true;
    w.castLayoutDirty = true;
    return BodyId{index, b.generation};
}

void PhysicsWorld::destroyBody(BodyId id) {
    Impl& w = *impl_;
    Impl::Body* b = w.need(id, "destroyBody");
    if (!b) return;
    w.endPairsOf(id.index);
    const bool wasEnabled = b->enabled;
    w.world->DestroyBody(b->b2);
    b->b2 = nullptr;
    b->fixture = nullptr;
    // Must come before wakeAll(): wake() checks alive first, and this slot's Box2D pointer is
    // already null.
    b->alive = false;
    if (wasEnabled) w.wakeAll();
    b->tag.clear();
    ++b->generation;
    w.freeBodies.push_back(id.index);
    --w.liveBodies;
    w.castDirty = true;
    w.castLayoutDirty = true;
}

bool PhysicsWorld::isValid(BodyId id) const {
    return impl_->find(id) != nullptr;
}
std::size_t PhysicsWorld::bodyCount() const {
    return impl_->liveBodies;
}
// The reference points into the slot. A createBody may move the slots and destroyBody clears the
// string, so copy the tag to keep it longer.
const std::string& PhysicsWorld::tag(BodyId id) const {
    const auto* b = impl_->need(id, "tag");
    return b ? b->tag : kNoTag;
}
void PhysicsWorld::setTag(BodyId id, std::string tag) {
    if (auto* b = impl_->need(id, "setTag")) b->tag = std::move(tag);
}
std::uint64_t PhysicsWorld::owner(BodyId id) const {
    const auto* b = impl_->need(id, "owner");
    return b ? b->owner : 0;
}
Shape PhysicsWorld::shape(BodyId id) const {
    const auto* b = impl_->need(id, "shape");
    return b ? b->desc : Shape{};
}
bool PhysicsWorld::isDynamic(BodyId id) const {
    const auto* b = impl_->need(id, "isDynamic");
    return b && b->mass > 0.0f;
}
glm::vec3 PhysicsWorld::position(BodyId id) const {
    const auto* b = impl_->need(id, "position");
    if (!b) return glm::vec3(0.0f);
    const b2Vec2 p = b->b2->GetPosition();
    return glm::vec3(p.x, b->y, p.y);
}
void PhysicsWorld::setPosition(BodyId id, glm::vec3 position) {
    Impl& w = *impl_;
    Impl::Body* b = w.need(id, "setPosition");
    if (!b) return;
    w.place(*b, position);
    w.moved(*b);
    w.castDirty = true;
}
float PhysicsWorld::yaw(BodyId id) const {
    const auto* b = impl_->need(id, "yaw");
    return b ? b->yaw : 0.0f;
}
void PhysicsWorld::setYaw(BodyId id, float radians) {
    Impl& w = *impl_;
    Impl::Body* b = w.need(id, "setYaw");
    if (!b) return;
    b->yaw = radians;
    b->b2->SetTransform(b->b2->GetPosition(), -radians);
    w.moved(*b);
    w.castDirty = true;
}
glm::vec3 PhysicsWorld::velocity(BodyId id) const {
    const auto* b = impl_->need(id, "velocity");
    if (!b) return glm::vec3(0.0f);
    const b2Vec2 v = b->b2->GetLinearVelocity();
    return glm::vec3(v.x, 0.0f, v.y);
}
void PhysicsWorld::setVelocity(BodyId id, glm::vec3 velocity) {
    auto* b = impl_->need(id, "setVelocity");
    if (!b || b->mass <= 0.0f) return;
    // Stopping a body that already sleeps changes nothing, so it is not woken for it; code may set
    // zero on a resting board again and again at no cost.
    if (velocity.x == 0.0f && velocity.z == 0.0f && !b->b2->IsAwake()) return;
    impl_->wake(*b);
    b->b2->SetLinearVelocity(b2Vec2(velocity.x, velocity.z));
}
float PhysicsWorld::sqrSpeed(BodyId id) const {
    const auto* b = impl_->need(id, "sqrSpeed");
    if (!b) return 0.0f;
    const b2Vec2 v = b->b2->GetLinearVelocity();
    return v.x * v.x + v.y * v.y;
}
bool PhysicsWorld::isAwake(BodyId id) const {
    const auto* b = impl_->find(id);
    return b && impl_->awake(*b);
}
void PhysicsWorld::wake(BodyId id) {
    if (auto* b = impl_->need(id, "wake")) impl_->wake(*b);
}
void PhysicsWorld::putToSleep(BodyId id) {
    Impl::Body* b = impl_->need(id, "putToSleep");
    if (!b || !impl_->dynamic(*b) || !b->enabled || !settings().sleep) return;
    b->force = glm::vec3(0.0f);
    impl_->sleep(*b);
}
float PhysicsWorld::angularVelocityY(BodyId id) const {
    const auto* b = impl_->need(id, "angularVelocityY");
    return b ? -b->b2->GetAngularVelocity() : 0.0f;
}
void PhysicsWorld::setAngularVelocityY(BodyId id, float radiansPerSecond) {
    auto* b = impl_->need(id, "setAngularVelocityY");
    if (!b || b->mass <= 0.0f) return;
    if (radiansPerSecond == 0.0f && !b->b2->IsAwake()) return;
    impl_->wake(*b);
    b->b2->SetAngularVelocity(-radiansPerSecond);
}
void PhysicsWorld::addForce(BodyId id, glm::vec3 force) {
    auto* b = impl_->need(id, "addForce");
    if (!b || b->mass <= 0.0f) return;
    b->force += force;
    if (force != glm::vec3(0.0f)) impl_->wake(*b);
}
float PhysicsWorld::mass(BodyId id) const {
    const auto* b = impl_->need(id, "mass");
    return b ? b->mass : 0.0f;
}
// Inertia scales with mass for the same shape: going from mass 2 to 3 turns 0.333 into 0.5.
// SetMassData replaces both values at once, so the old ones are read first and b->mass must still
// hold the old mass when the ratio is taken.
void PhysicsWorld::setMass(BodyId id, float mass) {
    auto* b = impl_->need(id, "setMass");
    if (!b) return;
    if (b->mass <= 0.0f || mass <= 0.0f) {
        log::warn("physics: setMass(", mass,
                  ") ignored: only a dynamic body takes a positive mass");
        return;
    }
    b2MassData md;
    b->b2->GetMassData(&md);
    md.I *= mass / b->mass;
    md.mass = mass;
    b->mass = mass;
    b->b2->SetMassData(&md);
    impl_->wake(*b);
}
float PhysicsWorld::linearDamping(BodyId id) const {
    const auto* b = impl_->need(id, "linearDamping");
    return b ? b->linearDamping : 0.0f;
}
void PhysicsWorld::setLinearDamping(BodyId id, float damping) {
    if (auto* b = impl_->need(id, "setLinearDamping")) b->linearDamping = std::max(0.0f, damping);
}
MaterialId PhysicsWorld::material(BodyId id) const {
    const auto* b = impl_->need(id, "material");
    return b ? b->material : MaterialId{};
}
void PhysicsWorld::setMaterial(BodyId id, MaterialId material) {
    auto* b = impl_->need(id, "setMaterial");
    if (!b) return;
    b->material = material;
    impl_->applyMaterial(*b);
    // moved() and not wake(), so that a new surface on a static body also wakes the pieces resting
    // against it.
    impl_->moved(*b);
}
bool PhysicsWorld::isTrigger(BodyId id) const {
    const auto* b = impl_->need(id, "isTrigger");
    return b && b->trigger;
}
void PhysicsWorld::setTrigger(BodyId id, bool trigger) {
    Impl& w = *impl_;
    Impl::Body* b = w.need(id, "setTrigger");
    if (!b || b->trigger == trigger) return;
    // The pairs end under their old kind, before the flag flips. If the bodies still overlap, a
    // later step reports an Enter of the new kind.
    w.endPairsOf(id.index);
    b->trigger = trigger;
    w.applyTriggerFlag(*b);
    w.moved(*b);
}
bool PhysicsWorld::isEnabled(BodyId id) const {
    const auto* b = impl_->need(id, "isEnabled");
    return b && b->enabled;
}
void PhysicsWorld::setEnabled(BodyId id, bool enabled) {
    Impl& w = *impl_;
    Impl::Body* b = w.need(id, "setEnabled");
    if (!b || b->enabled == enabled) return;
    if (!enabled) {
        w.endPairsOf(id.index);
        b->force = glm::vec3(0.0f);
    }
    b->b2->SetEnabled(enabled);
    // Set before moved(), which wakes the others for a static body only when it is already
    // enabled. When a static body is switched off, moved() would do nothing, so the dynamic ones
    // are woken directly.
    b->enabled = enabled;
    if (enabled) {
        w.moved(*b);
    } else if (!w.dynamic(*b)) {
        w.wakeAll();
    }
    w.castDirty = true;
    w.castLayoutDirty = true;
}

void PhysicsWorldInternals::setBeforeRead(PhysicsWorld& world, std::function<void()> hook) {
    world.impl_->beforeRead = std::move(hook);
}
// Runs the hook, if there is one, before a reader looks at the world; sphereCast calls it ahead of
// its other work, so the hook's changes are seen by that cast.
void PhysicsWorldInternals::beforeRead(const PhysicsWorld& world) {
    if (world.impl_->beforeRead) world.impl_->beforeRead();
}

const std::vector<ContactEvent>& PhysicsWorld::contactEvents() const {
    return impl_->contacts;
}
const std::vector<TriggerEvent>& PhysicsWorld::triggerEvents() const {
    return impl_->triggers;
}

namespace {
// Gives nothing for a zero, NaN or infinite length. The squares are summed as floats, so a finite
// vector as long as 1e30 overflows to infinity and is refused as well.
std::optional<glm::vec3> unit(glm::vec3 d) {
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(len > 0.0f) || !std::isfinite(len)) return std::nullopt;
    return d / len;
}
}  // namespace

std::optional<CastHit> PhysicsWorld::rayCast(glm::vec3 origin, glm::vec3 direction,
                                             float maxDistance) const {
    return sphereCast(origin, 0.0f, direction, maxDistance);
}

std::optional<CastHit> PhysicsWorld::sphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                                float maxDistance) const {
    PhysicsWorldInternals::beforeRead(*this);
    const auto d = unit(direction);
    // The test is written as a negation so that a NaN distance is refused too.
    if (!d || !(maxDistance > 0.0f)) return std::nullopt;
    // Every cast runs in the board plane: only its direction along the board counts.
    const float flat = std::sqrt(d->x * d->x + d->z * d->z);
    if (!(flat > 0.0f)) return std::nullopt;
    // A direction of (0.6, 0.8, 0) has a flat part of 0.6 and becomes (1, 0), so maxDistance and
    // the reported distance count along the board and not along the slope.
    return impl_->fastCast(origin, std::max(radius, 0.0f), d->x / flat, d->z / flat, maxDistance);
}

std::optional<CastHit> PhysicsWorld::rayCastGeneric(glm::vec3 origin, glm::vec3 direction,
                                                    float maxDistance, GenericCast) const {
    return rayCast(origin, direction, std::min(maxDistance, kGenericReach));
}

std::optional<CastHit> PhysicsWorld::sphereCastGeneric(glm::vec3 origin, float radius,
                                                       glm::vec3 direction, float maxDistance,
                                                       GenericCast) const {
    return sphereCast(origin, radius, direction, std::min(maxDistance, kGenericReach));
}

BodyMotion PhysicsWorldInternals::motion(const PhysicsWorld& world, BodyId id) {
    BodyMotion m;
    const auto* b = world.impl_->need(id, "motion");
    if (!b) return m;
    const float c = std::cos(b->yaw), s = std::sin(b->yaw);
    const b2Vec2 p = b->b2->GetPosition();
    // Nine numbers of a row by row rotation about +y, then the position. setMotion reads the yaw
    // back from entries 2 and 0 (sine and cosine) and the position from 9 to 11, so the two must
    // change together.
    m.transform = {c, 0.0f, s, 0.0f, 1.0f, 0.0f, -s, 0.0f, c, p.x, b->y, p.y};
    const b2Vec2 v = b->b2->GetLinearVelocity();
    m.velocity = glm::vec3(v.x, 0.0f, v.y);
    m.angularVelocity = glm::vec3(0.0f, -b->b2->GetAngularVelocity(), 0.0f);
    m.force = b->force;
    m.activation = b->b2->IsAwake() ? kActive : kAsleep;
    m.stillFor = b->stillFor;
    m.trigger = b->trigger;
    m.enabled = b->enabled;
    return m;
}

// Restores what motion() saved. The trigger and enabled flags go first, because their setters wake
// bodies and may clear the force; position, force and the sleep state are then written over that.
void PhysicsWorldInternals::setMotion(PhysicsWorld& world, BodyId id, const BodyMotion& m) {
    PhysicsWorld::Impl& w = *world.impl_;
    PhysicsWorld::Impl::Body* b = w.need(id, "setMotion");
    if (!b) return;
    if (b->trigger != m.trigger) world.setTrigger(id, m.trigger);
    if (b->enabled != m.enabled) world.setEnabled(id, m.enabled);
    // atan2 gives an angle between -π and π, so whole turns are lost: a yaw of 4 comes back as
    // about -2.283, the same direction.
    b->yaw = std::atan2(m.transform[2], m.transform[0]);
    b->y = m.transform[10];
    b->b2->SetTransform(b2Vec2(m.transform[9], m.transform[11]), -b->yaw);
    b->force = m.force;
    if (w.dynamic(*b)) {
        if (m.activation == kAsleep) {
            w.sleep(*b);
        } else {
            // Woken explicitly, because setting a zero velocity does not wake a Box2D body, and
            // one that was awake but still must stay awake.
            b->b2->SetAwake(true);
            b->b2->SetLinearVelocity(b2Vec2(m.velocity.x, m.velocity.z));
            b->b2->SetAngularVelocity(-m.angularVelocity.y);
        }
        // Written last, since sleep() has just set it to the full delay.
        b->stillFor = m.stillFor;
    }
    // The transform was written past setPosition, so the flags it would have set are set here.
    // Unlike a teleport, this wakes no other body, so restoring a static body's place does not by
    // itself disturb the sleepers.
    b->moved = true;
    w.castDirty = true;
}

const PhysicsSettings& PhysicsWorld::settings() const {
    return impl_->settings;
}
MaterialId PhysicsWorld::boardMaterial() const {
    return impl_->boardMaterial;
}
std::vector<MaterialId> PhysicsWorld::materialIds() const {
    std::vector<MaterialId> out;
    for (std::uint32_t i = 0; i < impl_->materials.size(); ++i)
        if (impl_->materials[i].alive) out.push_back(MaterialId{i, impl_->materials[i].generation});
    return out;
}
// Slot order stands in for the library's own order here, so the result depends on which slots were
// reused and not on the order of creation.
std::vector<BodyId> PhysicsWorld::bodyIds() const {
    const Impl& w = *impl_;
    std::vector<BodyId> out;
    for (std::uint32_t i = 0; i < w.bodies.size(); ++i)
        if (w.bodies[i].alive && w.bodies[i].enabled) out.push_back(w.idOf(i));
    for (std::uint32_t i = 0; i < w.bodies.size(); ++i)
        if (w.bodies[i].alive && !w.bodies[i].enabled) out.push_back(w.idOf(i));
    return out;
}
float PhysicsWorld::angularDamping(BodyId id) const {
    const auto* b = impl_->need(id, "angularDamping");
    return b ? b->angularDamping : 0.0f;
}

}  // namespace engine
