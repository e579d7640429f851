/*
 * Simulates upright bodies on a plane on top of Bullet and answers casts against them. Public
 * calls look up a slot by index and generation in Impl; changes that can affect others wake bodies
 * and mark the cast list as out of date. A step first takes over the exits queued since the last
 * one, then either repeats the resting overlaps or applies forces and friction, lets Bullet solve
 * the contacts, moves the bodies through integrate and compares the touching pairs with the
 * previous set to make events. Horizontal casts scan a flat list of colliders, others go through
 * Bullet.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/glm.hpp>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/log.h"
#include "engine/physics/physics_world_internals.h"
#include "engine/physics/shape_cast.h"

namespace engine {
namespace {

// A solid pair counts as touching once the solver pushed it apart or the shapes overlap, and
// keeps touching while its closest points stay within this gap, so resting contacts do not
// flicker between enter and exit.
constexpr float kContactRelease = 0.005f;

// A closest-hit callback of Bullet's that leaves out the bodies listed in `skip` (the colliders a
// cast starts inside).
template <typename Base>
struct Skipping : Base {
    using Base::Base;
    // Slots to leave out, matched against the user index that createBody gives each rigid body.
    // Null leaves nothing out. The list is borrowed and must outlive the cast.
    const std::vector<std::uint32_t>* skip = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (skip && std::find(skip->begin(), skip->end(), std::uint32_t(obj->getUserIndex())) !=
                        skip->end())
            return false;
        return Base::needsCollision(proxy);
    }
};
// Bullet rounds box edges by their margin; kept small so boxes have nearly sharp edges.
constexpr float kBoxMargin = 0.0001f;

btVector3 toBt(glm::vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
glm::vec3 toGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}

// Bullet multiplies the two restitutions by default; averaging instead gives 0.4 for 0.6 and 0.2,
// where the product would be 0.12. Impl's constructor installs this function.
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}
btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}

// One key for an unordered pair: the lower slot goes into the upper 32 bits, so (7, 3) and (3, 7)
// both give 3 << 32 | 7. Sorting keys therefore orders pairs by lower slot, then by higher slot.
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

// tag() returns a reference, so a stale id needs a string that outlives the call.
const std::string kNoTag;

// A fast piece's step is cut short where its swept sphere first meets a solid it approaches by
// more than this much in the step; glancing hits are left to the contact solver.
constexpr float kAllowedSweepPenetration = 0.04f;

// The library integrates every non-static body before solving, asleep or not; a sleeping body has
// no speed, so its prediction is where it stands and skipping it changes nothing. Moving the
// bodies after the solve is ours (`integrate`): on the board plane the sweeps that keep fast
// pieces from passing through rims and pieces are exact and far cheaper than the library's
// generic ones.
struct SleepAwareWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    // Set by Impl's constructor. While it is empty, the three overrides below fall back to the
    // library's own behaviour.
    std::function<void(btScalar)> integrate;
    // The library's own prediction before the solve only feeds its continuous collision (bounds
    // stretched over the step and its sweeps); with ours in its place only the damping remains.
    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
            body->applyDamping(timeStep);
            if (!integrate)
                body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        }
    }
    // The library's predictive contacts come from its own sweeps, which ours replace.
    void createPredictiveContacts(btScalar timeStep) override {
        if (!integrate) btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
    }
    void integrateTransforms(btScalar timeStep) override {
        if (integrate) {
            integrate(timeStep);
        } else {
            btDiscreteDynamicsWorld::integrateTransforms(timeStep);
        }
    }
    const btAlignedObjectArray<btRigidBody*>& movingBodies() const {
        return m_nonStaticRigidBodies;
    }
};

}  // namespace

struct PhysicsWorld::Impl {
    // One slot, reused after its body is destroyed. The generation starts at 1 and goes up on each
    // destruction, so ids given out for earlier tenants stop matching. Bullet keeps raw pointers
    // to the shape and the rigid body; they live behind unique_ptr so that growing the slot vector
    // does not move them.
    struct Body {
        std::uint32_t generation = 1;
        bool alive = false;
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btRigidBody> rb;
        Shape desc;
        std::string tag;
        std::uint64_t owner = 0;
        MaterialId material;
        float mass = 0.0f;
        // Damping is applied in prepareVelocities; the rigid body's own damping stays at Bullet's
        // default of zero.
        float linearDamping = 0.0f;
        float angularDamping = 0.0f;
        bool trigger = false;
        bool enabled = false;
        // Sum of the addForce calls since the last simulated step. prepareVelocities uses it up.
        glm::vec3 force{0.0f};
        float contactSpeed = 0.0f;  // speed handed to the solver this step
        // Teleported, enabled, made or changed in kind since the last step: its trigger overlaps
        // must be judged anew even while it sleeps.
        bool moved = true;
    };
    // Same slot and generation scheme as Body. Bodies refer to a material by id, so a destroyed
    // one is noticed by findMaterial instead of leaving a dangling pointer.
    struct MaterialSlot {
        std::uint32_t generation = 1;
        bool alive = false;
        Material values;
    };
    struct Pair {
        std::uint64_t key = 0;
        bool trigger = false;
        const btPersistentManifold* manifold = nullptr;  // only while building the current set
    };

    PhysicsSettings settings;
    // The dispatcher, broadphase and solver are handed to the world by pointer, so they are
    // declared first and destroyed after it. The bodies are declared later and die before the
    // world, which is why ~Impl takes them out of it by hand.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SleepAwareWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<Body> bodies;
    std::vector<std::uint32_t> freeBodies;
    std::size_t liveBodies = 0;
    std::vector<MaterialSlot> materials;
    std::vector<std::uint32_t> freeMaterials;
    MaterialId boardMaterial;
    std::uint64_t steps = 0;
    std::uint64_t simulatedSteps = 0;

    // The sort order serves the binary search in wasTouching and the merge in gatherEvents;
    // endPairsOf removes entries without disturbing it.
    std::vector<Pair> pairs;  // touching now, sorted by key
    std::vector<Pair> scratch;
    std::vector<std::uint8_t> liveFlags;  // per cast collider, during the trigger pass
    std::vector<ContactEvent> contacts;
    std::vector<TriggerEvent> triggers;
    std::vector<ContactEvent> pendingContacts;  // exits caused by code between steps
    std::vector<TriggerEvent> pendingTriggers;

    std::function<void()> beforeRead;
    // Flat copies of the enabled bodies, triggers included, in slot order. Mutable because const
    // casts refresh the list when it is out of date.
    mutable std::vector<shape_cast::Collider> castColliders;
    std::vector<shape_cast::Collider> solids;  // during integrate: every solid, as it stands
    std::vector<std::int32_t> solidOf;         // body slot -> place in `solids`, or -1
    mutable bool castDirty = true;
    mutable bool castLayoutDirty = true;  // bodies made, destroyed, enabled or disabled

    explicit Impl(PhysicsSettings s) : settings(s) {
        // These two hooks are globals of the library, so they apply to every Bullet world in the
        // process.
        gCalculateCombinedRestitutionCallback = &averageRestitution;
        gCalculateCombinedFrictionCallback = &averageFriction;
        // Gravity only feeds board friction; pieces are held at their height anyway.
        world.setGravity(btVector3(0, 0, 0));
        btContactSolverInfo& info = world.getSolverInfo();
        info.m_restitutionVelocityThreshold = settings.restitutionThreshold;
        // Overlaps are undone by moving the bodies apart, never by adding speed: a bounce leaves
        // with exactly the speed its bounciness gives it.
        info.m_splitImpulse = 1;
        info.m_splitImpulsePenetrationThreshold = 0;
        // Continuous collision is ours (integrate), not the library's.
        world.getDispatchInfo().m_useContinuous = false;
        // The lambda keeps this pointer, so an Impl must stay at one address; PhysicsWorld holds
        // it through a unique_ptr.
        world.integrate = [this](btScalar dt) { integrate(dt); };
        // Bullet reads a deactivation time of exactly 0 as a wish never to sleep, so a sleepDelay
        // of 0 is raised to 1e-4.
        if (settings.sleep) {
            // The library's own deactivation runs our rest test; the delay is a process-wide
            // setting of the library, the same for every world of ours.
            gDeactivationTime = std::max(settings.sleepDelay, 1e-4f);
            gDisableDeactivation = false;
            // Sleeping bodies keep their bounds; moved ones are updated where they are moved.
            world.setForceUpdateAllAabbs(false);
        }
    }

    // The world's destructor still visits the objects registered in it, and the rigid bodies are
    // freed before it runs. Disabled bodies are not registered, so they are passed over.
    ~Impl() {
        for (Body& b : bodies) {
            if (b.alive && b.enabled) world.removeRigidBody(b.rb.get());
        }
    }

    // Quiet lookup for callers that expect stale ids. The pointer leads into the slot vector and
    // goes bad when createBody makes the vector grow.
    Body* find(BodyId id) {
        if (id.index < bodies.size() && bodies[id.index].alive &&
            bodies[id.index].generation == id.generation) {
            return &bodies[id.index];
        }
        return nullptr;
    }
    const Body* find(BodyId id) const { return const_cast<Impl*>(this)->find(id); }

    // Same lookup with a warning that names the caller. It still returns null, so each public
    // method needs its own fallback value.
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
            materials[id.index].generation == id.generation) {
            return &materials[id.index];
        }
        return nullptr;
    }

    // An unset or stale id gives the default Material, so a body whose material was destroyed goes
    // on with default values.
    Material materialOf(const Body& b) const {
        const MaterialSlot* m = findMaterial(b.material);
        return m ? m->values : Material{};
    }

    // Copies the values into the rigid body, so it has to run again after each change of the
    // material. Static friction is not passed on: it counts only in prepareVelocities, against the
    // board.
    void applyMaterial(Body& b) {
        const Material m = materialOf(b);
        b.rb->setRestitution(m.bounciness);
        b.rb->setFriction(m.dynamicFriction);
    }

    bool dynamic(const Body& b) const { return b.mass > 0.0f; }
    bool awake(const Body& b) const {
        return b.alive && b.enabled && dynamic(b) && b.rb->isActive();
    }
    // activate(true) also restarts the library's stand-still timer, so a body woken more often
    // than the sleep delay stays awake.
    void wake(Body& b) {
        if (b.alive && dynamic(b)) b.rb->activate(true);
    }
    void wakeAll() {
        for (Body& b : bodies) wake(b);
    }
    // A teleported body: awake again, and a static one wakes whatever it may now touch.
    void moved(Body& b) {
        b.moved = true;
        if (dynamic(b)) {
            wake(b);
        } else if (b.enabled) {
            // Which sleepers the static body touches is not known here, so all are woken. A
            // disabled one touches nothing and wakes nobody.
            wakeAll();
        }
    }
    // Nothing can move this step: every dynamic body sleeps and no force waits.
    bool everythingAsleep() const {
        if (!settings.sleep) return false;
        for (const Body& b : bodies) {
            if (!b.alive || !b.enabled) continue;
            if (b.moved) return false;
            // addForce wakes its body, but setMotion can put back a sleeping body together with a
            // waiting force, so the force is checked as well.
            if (dynamic(b) && (b.rb->isActive() || b.force != glm::vec3(0.0f))) return false;
        }
        return true;
    }
    // A step with nothing awake: contacts stand as they were, trigger overlaps stay.
    void restingStep() {
        // Solid pairs send nothing because contacts have no Stay phase. The pair list itself is
        // left unchanged for the next simulated step.
        for (const Pair& p : pairs) {
            if (p.trigger) emitTrigger(TriggerPhase::Stay, p.key);
        }
    }

    // Bullet still finds the contacts of a flagged body but applies no impulses for them. The
    // other flag bits, such as the one for static bodies, must survive.
    void applyTriggerFlag(Body& b) {
        int flags = b.rb->getCollisionFlags();
        if (b.trigger) {
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        } else {
            flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
        }
        b.rb->setCollisionFlags(flags);
    }

    // Ends every contact and overlap of `index` with an Exit, delivered with the next step's
    // events.
    void endPairsOf(std::uint32_t index) {
        // Compacts the list in place, which keeps it sorted. For slot 2 and the pairs (1,4),
        // (2,3), (2,5), two exits are queued and (1,4) remains. Callers run this before they
        // change the body's kind, enabled state or generation.
        auto out = pairs.begin();
        for (const Pair& p : pairs) {
            if (keyLo(p.key) == index || keyHi(p.key) == index) {
                queueExit(p, pendingContacts, pendingTriggers);
            } else {
                *out++ = p;
            }
        }
        pairs.erase(out, pairs.end());
        if (bodies[index].enabled && bodies[index].rb->getBroadphaseHandle()) {
            // Fresh manifolds, so the pair is judged anew under the collider's new kind.
            broadphase.getOverlappingPairCache()->cleanProxyFromPairs(
                bodies[index].rb->getBroadphaseHandle(), &dispatcher);
        }
    }

    // The pair's own flag picks the list, not the bodies' present kind. Callers pass the pending
    // lists for exits caused by code and the current lists during gatherEvents. An exit carries no
    // speeds, point or normal.
    void queueExit(const Pair& p, std::vector<ContactEvent>& cs, std::vector<TriggerEvent>& ts) {
        const std::uint32_t lo = keyLo(p.key);
        const std::uint32_t hi = keyHi(p.key);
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

    // Turns waiting forces, board friction and damping into the velocities that the solver starts
    // from. Bullet's gravity is zero, so gravity's length g enters only here, as the weight that
    // presses a piece on the board.
    void prepareVelocities(float dt) {
        const float g = std::sqrt(settings.gravity.x * settings.gravity.x +
                                  settings.gravity.y * settings.gravity.y +
                                  settings.gravity.z * settings.gravity.z);
        // Null when no board material is set or it was destroyed; then no body feels board
        // friction.
        const MaterialSlot* board = findMaterial(boardMaterial);
        for (Body& b : bodies) {
            if (!b.alive || !b.enabled || !dynamic(b)) continue;
            // A sleeper is passed over unless a force waits for it; then it must wake, or the
            // solver would skip its new velocity.
            if (!b.rb->isActive()) {
                if (b.force == glm::vec3(0.0f)) continue;
                b.rb->activate(true);
            }
            btVector3 v = b.rb->getLinearVelocity();
            v.setY(0);
            const btScalar restSpeed = v.length();
            const btVector3 f(b.force.x, 0, b.force.z);
            // The force is used up even when static friction holds the piece, so weak pushes from
            // several steps never add up.
            b.force = glm::vec3(0.0f);
            const Material m = materialOf(b);
            const bool onBoard = board && !b.trigger;
            // Example: both static values 0.6, mass 2 and g 10 give a limit of 12. A push of 10 on
            // a resting piece is lost; a push of 15 counts in full. A moving piece takes any push.
            const float staticMu =
                onBoard ? 0.5f * (m.staticFriction + board->values.staticFriction) : 0.0f;
            // A piece at rest stays put unless the push beats static friction.
            if (!(restSpeed == 0 && onBoard && f.length() <= staticMu * b.mass * g)) {
                v += f * (dt / b.mass);
            }
            if (onBoard) {
                // Sliding friction takes the same speed off in each step, whatever the mass: with
                // mu 0.6, g 10 and a step of 0.01 s it is 0.06. A speed of 1 becomes 0.94, a speed
                // of 0.05 becomes 0 instead of turning backwards. A still piece takes the first
                // branch too, so nothing is divided by zero.
                const float mu = 0.5f * (m.dynamicFriction + board->values.dynamicFriction);
                const btScalar drop = mu * g * dt;
                const btScalar speed = v.length();
                if (speed <= drop) {
                    v.setZero();
                } else if (drop > 0) {
                    v *= (speed - drop) / speed;
                }
            }
            // Dividing instead of subtracting cannot reverse the velocity, however large the
            // damping: 2 per second over 0.01 s divides by 1.02.
            v /= btScalar(1) + b.linearDamping * dt;
            b.rb->setLinearVelocity(v);
            btVector3 w = b.rb->getAngularVelocity();
            w = btVector3(0, w.y() / (btScalar(1) + b.angularDamping * dt), 0);
            b.rb->setAngularVelocity(w);
            // Has to be stored now: the solver overwrites the velocity, and emitEnter reads this
            // value afterwards.
            b.contactSpeed = float(v.length());
        }
    }

    // Three ways to count as touching: overlap, an impulse applied by the solver although the
    // shapes are apart again, or a small gap for a pair that touched before. A gap of 0.003 keeps
    // an old pair but does not start a new one.
    bool touching(const btPersistentManifold& m, bool wasTouching) const {
        for (int i = 0; i < m.getNumContacts(); ++i) {
            const btManifoldPoint& p = m.getContactPoint(i);
            if (p.getDistance() <= 0 || p.getAppliedImpulse() > 0 ||
                (wasTouching && p.getDistance() < kContactRelease)) {
                return true;
            }
        }
        return false;
    }

    // Looks in the set of the previous simulated step, so it has to be called before gatherEvents
    // swaps the new set in.
    bool wasTouching(std::uint64_t key) const {
        auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                                   [](const Pair& p, std::uint64_t k) { return p.key < k; });
        return it != pairs.end() && it->key == key;
    }

    // Builds the new set of touching pairs in scratch, solids from Bullet's manifolds and triggers
    // from exact overlap tests, and then compares it with the old set. The order is fixed: the old
    // pairs and the moved flags are both read before they are replaced.
    void gatherEvents() {
        scratch.clear();
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int ia = m->getBody0()->getUserIndex();
            const int ib = m->getBody1()->getUserIndex();
            if (ia < 0 || ib < 0) continue;
            const Body& a = bodies[std::size_t(ia)];
            const Body& b = bodies[std::size_t(ib)];
            if (!a.alive || !b.alive || !a.enabled || !b.enabled) continue;
            if (a.trigger || b.trigger) continue;
            const std::uint64_t key = pairKey(std::uint32_t(ia), std::uint32_t(ib));
            if (!touching(*m, wasTouching(key))) continue;
            scratch.push_back(Pair{key, false, m});
        }
        // Overlaps with triggers come from the exact shapes at the positions after the step: the
        // solver's cached contact points lag behind a collider sliding through a trigger.
        // A pair of which neither side moved (both asleep or static, none teleported) keeps the
        // overlap it had.
        rebuildCastColliders();
        auto live = [this](const Body& b) { return b.moved || awake(b); };
        // Such pairs are carried over untested; the loops below leave out the same pairs, so a
        // pair is either carried or tested, not both.
        for (const Pair& p : pairs) {
            if (!p.trigger) continue;
            const Body& a = bodies[keyLo(p.key)];
            const Body& b = bodies[keyHi(p.key)];
            if (a.alive && b.alive && a.enabled && b.enabled && !live(a) && !live(b))
                scratch.push_back(Pair{p.key, true, nullptr});
        }
        // Every pair has a trigger on one side: each trigger against everything else, a pair of
        // two triggers once.
        liveFlags.assign(castColliders.size(), 0);
        for (std::size_t i = 0; i < castColliders.size(); ++i)
            liveFlags[i] = live(bodies[castColliders[i].body]) ? 1 : 0;
        for (std::size_t i = 0; i < castColliders.size(); ++i) {
            const shape_cast::Collider& ci = castColliders[i];
            const Body& bi = bodies[ci.body];
            if (!bi.trigger) continue;
            for (std::size_t j = 0; j < castColliders.size(); ++j) {
                if (j == i || (!liveFlags[i] && !liveFlags[j])) continue;
                const shape_cast::Collider& cj = castColliders[j];
                const Body& bj = bodies[cj.body];
                // Two triggers meet in the loops twice, as (i, j) and (j, i); the round with the
                // smaller i counts. Two static bodies make no overlap events.
                if ((bj.trigger && j < i) || !(dynamic(bi) || dynamic(bj))) continue;
                if (shape_cast::overlaps(ci, cj))
                    scratch.push_back(Pair{pairKey(ci.body, cj.body), true, nullptr});
            }
        }
        // Cleared only now, as live() read the flags above. A body moved by code after this is
        // judged anew in the next step.
        for (Body& b : bodies) b.moved = false;
        std::sort(scratch.begin(), scratch.end(),
                  [](const Pair& x, const Pair& y) { return x.key < y.key; });
        scratch.erase(std::unique(scratch.begin(), scratch.end(),
                                  [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                      scratch.end());

        std::size_t i = 0, j = 0;
        // Walks both sorted lists together. Old keys 3, 5 and new keys 5, 8 give an Exit for 3,
        // nothing or a Stay for 5, and an Enter for 8. This needs each key at most once per list,
        // hence the unique above.
        while (i < pairs.size() || j < scratch.size()) {
            if (j == scratch.size() || (i < pairs.size() && pairs[i].key < scratch[j].key)) {
                queueExit(pairs[i], contacts, triggers);
                ++i;
            } else if (i == pairs.size() || scratch[j].key < pairs[i].key) {
                emitEnter(scratch[j]);
                ++j;
            } else {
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
        // The dispatcher owns the manifolds and may free them before these pairs are read again,
        // so no pointer is kept.
        for (Pair& p : pairs) p.manifold = nullptr;
    }

    // The event's a is the lower slot, whichever of the two bodies is the trigger.
    void emitTrigger(TriggerPhase phase, std::uint64_t key) {
        TriggerEvent e;
        e.phase = phase;
        e.a = idOf(keyLo(key));
        e.b = idOf(keyHi(key));
        e.ownerA = bodies[e.a.index].owner;
        e.ownerB = bodies[e.b.index].owner;
        triggers.push_back(e);
    }

    // A solid pair must still carry its manifold here, which holds only for entries of scratch
    // built in this step.
    void emitEnter(const Pair& p) {
        if (p.trigger) {
            emitTrigger(TriggerPhase::Enter, p.key);
            return;
        }
        const std::uint32_t lo = keyLo(p.key);
        const std::uint32_t hi = keyHi(p.key);
        ContactEvent e;
        e.phase = ContactPhase::Enter;
        e.a = idOf(lo);
        e.b = idOf(hi);
        e.ownerA = bodies[lo].owner;
        e.ownerB = bodies[hi].owner;
        e.speedA = dynamic(bodies[lo]) ? bodies[lo].contactSpeed : 0.0f;
        e.speedB = dynamic(bodies[hi]) ? bodies[hi].contactSpeed : 0.0f;
        // Deepest point; Bullet's normal points from its body1 towards body0.
        const btPersistentManifold& m = *p.manifold;
        int best = -1;
        for (int k = 0; k < m.getNumContacts(); ++k) {
            if (best < 0 ||
                m.getContactPoint(k).getDistance() < m.getContactPoint(best).getDistance())
                best = k;
        }
        if (best >= 0) {
            const btManifoldPoint& cp = m.getContactPoint(best);
            // The event promises a normal from b to a, and a is the lower slot. Bullet's body
            // order is independent of slots, so the normal is turned round when the lower slot is
            // body1.
            const bool loIsBody0 = m.getBody0()->getUserIndex() == int(lo);
            e.point = toGlm((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * btScalar(0.5));
            e.normal = toGlm(loIsBody0 ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB);
        }
        contacts.push_back(e);
    }

    // Flattens a body into the plain form the casts use. For a turn about y, the first row of the
    // basis is (cos, 0, sin), so the yaw needs no trigonometry. reach is the radius of a circle
    // around the shape in the board plane: half extents 3 and 4 give 5.
    shape_cast::Collider colliderOf(std::uint32_t index) const {
        const Body& b = bodies[index];
        const btTransform& t = b.rb->getWorldTransform();
        shape_cast::Collider c;
        c.body = index;
        c.x = float(t.getOrigin().x());
        c.y = float(t.getOrigin().y());
        c.z = float(t.getOrigin().z());
        if (b.desc.kind == ShapeKind::Box) {
            c.box = true;
            c.cosYaw = float(t.getBasis()[0][0]);
            c.sinYaw = float(t.getBasis()[0][2]);
            c.hx = b.desc.halfExtents.x;
            c.hy = b.desc.halfExtents.y;
            c.hz = b.desc.halfExtents.z;
            c.reach = std::sqrt(c.hx * c.hx + c.hz * c.hz);
        } else {
            c.radius = b.desc.radius;
            // Half the distance between the cap centres: height 2 and radius 0.5 give 0.5. A
            // sphere gives 0.
            c.halfSegment = std::max(0.0f, 0.5f * b.desc.height - b.desc.radius);
            c.reach = c.radius;
        }
        return c;
    }

    // Moves every awake body by its solved velocity. A body that would move further in the step
    // than its motion threshold sweeps a sphere slightly smaller than itself along the way and
    // stops where it first meets a solid it approaches head-on (the others stand where they are
    // at that moment): it then overlaps that solid a little, so the next step's contact bounces
    // it off.
    void integrate(btScalar dt) {
        // Gathered when the first fast piece needs them; most steps of a shot have none.
        bool gathered = false;
        // Copies the solids as they stand at this moment: bodies already moved in this step at
        // their new places, the others at their old ones. Triggers get no entry, so they neither
        // stop a piece nor are stopped.
        auto gather = [&] {
            gathered = true;
            solids.clear();
            solidOf.assign(bodies.size(), -1);
            for (std::uint32_t i = 0; i < bodies.size(); ++i) {
                const Body& b = bodies[i];
                if (!b.alive || !b.enabled || b.trigger) continue;
                solidOf[i] = std::int32_t(solids.size());
                solids.push_back(colliderOf(i));
            }
        };
        const auto& moving = world.movingBodies();
        btTransform predicted;
        for (int k = 0; k < moving.size(); ++k) {
            btRigidBody* rb = moving[k];
            rb->setHitFraction(1);
            if (!rb->isActive() || rb->isStaticOrKinematicObject()) continue;
            rb->predictIntegratedTransform(dt, predicted);
            const int index = rb->getUserIndex();
            const btVector3 from = rb->getWorldTransform().getOrigin();
            const btVector3 motion = predicted.getOrigin() - from;
            const btScalar threshold = rb->getCcdSquareMotionThreshold();
            const float length = float(motion.length());
            const bool fast = threshold > 0 && motion.length2() > threshold && length > 0.0f;
            if (fast && !gathered) gather();
            if (fast && index >= 0 && solidOf[std::size_t(index)] >= 0) {
                shape_cast::Sweep sweep;
                sweep.ox = float(from.x());
                sweep.oy = float(from.y());
                sweep.oz = float(from.z());
                // The vertical part can be left out, because prepareVelocities removed the
                // vertical speed and the linear factor keeps the solver from adding one.
                sweep.dx = float(motion.x()) / length;
                sweep.dz = float(motion.z()) / length;
                sweep.radius = float(rb->getCcdSweptSphereRadius());
                sweep.maxDistance = length;
                shape_cast::Contact hit;
                bool found = false;
                for (const shape_cast::Collider& other : solids) {
                    if (other.body == std::uint32_t(index)) continue;
                    shape_cast::Contact c;
                    if (shape_cast::cast(sweep, other, c) != shape_cast::Result::Hit) continue;
                    // How far the step would carry the body into the surface. A motion of 0.5
                    // along x against the normal (-1, 0) gives 0.5 and stops it; against a nearly
                    // parallel surface with nx = -0.05 it gives 0.025, below the limit, and is
                    // ignored.
                    const float approach = -(c.nx * float(motion.x()) + c.nz * float(motion.z()));
                    if (approach <= kAllowedSweepPenetration) continue;
                    if (!found || c.distance < hit.distance) hit = c;
                    found = true;
                }
                if (found) {
                    // The velocity is kept and the rest of this step's way is given up. A hit
                    // after 0.3 of a way of 1.2 gives 0.25, and the body also turns for only a
                    // quarter of the step.
                    const btScalar fraction = btScalar(hit.distance / length);
                    rb->setHitFraction(fraction);
                    rb->predictIntegratedTransform(dt * fraction, predicted);
                    rb->setHitFraction(0);
                }
            }
            rb->proceedToTransform(predicted);
            // Later bodies in this loop must sweep against the new place of this one.
            if (gathered && index >= 0 && solidOf[std::size_t(index)] >= 0)
                solids[std::size_t(solidOf[std::size_t(index)])] = colliderOf(std::uint32_t(index));
        }
    }

    void rebuildCastColliders() const {
        if (!castLayoutDirty) {
            // The same bodies as last time: only those that may have moved are read again.
            for (shape_cast::Collider& c : castColliders) {
                const Body& b = bodies[c.body];
                // A sleeping or static body that code did not touch still stands where it was last
                // read.
                if (!b.moved && !awake(b)) continue;
                const btTransform& t = b.rb->getWorldTransform();
                c.x = float(t.getOrigin().x());
                c.y = float(t.getOrigin().y());
                c.z = float(t.getOrigin().z());
                if (c.box) {
                    c.cosYaw = float(t.getBasis()[0][0]);
                    c.sinYaw = float(t.getBasis()[0][2]);
                }
            }
            castDirty = false;
            return;
        }
        castLayoutDirty = false;
        castColliders.clear();
        for (std::uint32_t i = 0; i < bodies.size(); ++i) {
            const Body& b = bodies[i];
            if (!b.alive || !b.enabled) continue;
            castColliders.push_back(colliderOf(i));
        }
        castDirty = false;
    }

    // Expects (dx, dz) to be a unit vector. Triggers are in the list as well, so a cast can end at
    // one.
    std::optional<CastHit> fastCast(glm::vec3 origin, float radius, float dx, float dz,
                                    float maxDistance) const {
        // The beforeRead hook must have run before this test, since it may move bodies and set the
        // flag.
        if (castDirty) rebuildCastColliders();
        shape_cast::Sweep s;
        s.ox = origin.x;
        s.oy = origin.y;
        s.oz = origin.z;
        s.dx = dx;
        s.dz = dz;
        s.radius = radius;
        s.maxDistance = maxDistance;
        shape_cast::Contact best;
        shape_cast::Contact c;
        std::uint32_t bestBody = 0;
        bool found = false;
        for (const shape_cast::Collider& col : castColliders) {
            if (shape_cast::cast(s, col, c) != shape_cast::Result::Hit) continue;
            // Strictly nearer, so of two equal hits the body in the lower slot wins.
            if (!found || c.distance < best.distance) {
                best = c;
                bestBody = col.body;
                found = true;
                s.maxDistance = c.distance;
            }
        }
        if (!found) return std::nullopt;
        return makeHit(bestBody, glm::vec3(best.px, best.py, best.pz),
                       glm::vec3(best.nx, best.ny, best.nz), best.distance);
    }

    // The tag is copied into the hit, so the result stays usable after the body is changed or
    // destroyed.
    CastHit makeHit(std::uint32_t index, glm::vec3 point, glm::vec3 normal, float distance) const {
        CastHit h;
        h.body = idOf(index);
        h.owner = bodies[index].owner;
        h.tag = bodies[index].tag;
        h.point = point;
        h.normal = normal;
        h.distance = distance;
        return h;
    }

    // Bodies overlapping a sphere (or containing a point, for a tiny sphere) at `origin`.
    std::vector<std::uint32_t> overlapping(glm::vec3 origin, float radius) const {
        struct Collect : btCollisionWorld::ContactResultCallback {
            const btCollisionObject* probe = nullptr;
            std::vector<std::uint32_t> found;
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                                     int, const btCollisionObjectWrapper* w1, int, int) override {
                // Mere contact or a gap is no overlap. A body with several contact points lands in
                // the list several times, which does not matter to the search in Skipping.
                if (cp.getDistance() >= 0) return 0;
                const btCollisionObject* other = w0->getCollisionObject() == probe
                                                     ? w1->getCollisionObject()
                                                     : w0->getCollisionObject();
                if (other->getUserIndex() >= 0)
                    found.push_back(std::uint32_t(other->getUserIndex()));
                return 0;
            }
        };
        // A ray asks with radius 0; the floor gives the probe a size that can overlap something.
        btSphereShape sphere(std::max(radius, 1e-4f));
        btCollisionObject probe;
        probe.setCollisionShape(&sphere);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(origin)));
        probe.setUserIndex(-1);
        Collect cb;
        cb.probe = &probe;
        const_cast<SleepAwareWorld&>(world).contactTest(&probe, cb);
        return cb.found;
    }

    // Bullet's casts stop within their tolerance of the surface (about 1e-3, more at a glancing
    // angle). Closing the rest with GJK distances from where they stopped gives the exact contact.
    std::optional<CastHit> refined(const btCollisionObject* obj, glm::vec3 origin, glm::vec3 dir,
                                   float radius, float t, glm::vec3 point, glm::vec3 normal,
                                   bool refine) const {
        const int index = obj->getUserIndex();
        if (index < 0) return std::nullopt;
        if (refine && obj->getCollisionShape()->isConvex()) {
            const auto* shape = static_cast<const btConvexShape*>(obj->getCollisionShape());
            btSphereShape probe(radius);
            const btVector3 d = toBt(dir);
            // Moves the probe on by the remaining gap divided by how directly it approaches: a gap
            // of 0.001 at an approach of 0.5 adds 0.002 to t. If the probe already overlaps, the
            // negative distance moves it back. Four rounds bound the work.
            for (int i = 0; i < 4; ++i) {
                btVoronoiSimplexSolver simplex;
                btGjkEpaPenetrationDepthSolver epa;
                btGjkPairDetector gjk(&probe, shape, &simplex, &epa);
                btDiscreteCollisionDetectorInterface::ClosestPointInput in;
                in.m_transformA = btTransform(btQuaternion::getIdentity(), toBt(origin) + d * t);
                in.m_transformB = obj->getWorldTransform();
                btPointCollector out;
                gjk.getClosestPoints(in, out, nullptr);
                if (!out.m_hasResult) break;
                point = toGlm(out.m_pointInWorld);
                normal = toGlm(out.m_normalOnBInWorld);
                const btScalar approach = -d.dot(out.m_normalOnBInWorld);
                // Stops once the contact is exact enough, or when the path runs almost along the
                // surface and the division would throw t far off.
                if (std::fabs(out.m_distance) < 1e-6f || approach < 1e-3f) break;
                t += float(out.m_distance / approach);
            }
        }
        return makeHit(std::uint32_t(index), point, normal, t);
    }

    std::optional<CastHit> genericRay(glm::vec3 origin, glm::vec3 dir, float maxDistance,
                                      GenericCast how = {}) const {
        using Closest = Skipping<btCollisionWorld::ClosestRayResultCallback>;
        // Bullet needs a finite end point, so the cast is capped at kGenericReach even when
        // maxDistance is infinite.
        const float reach = std::min(maxDistance, kGenericReach);
        const std::vector<std::uint32_t> skip =
            how.skipStartOverlaps ? overlapping(origin, 0.0f) : std::vector<std::uint32_t>{};
        const btVector3 from = toBt(origin);
        const btVector3 to = toBt(origin + dir * reach);
        Closest cb(from, to);
        cb.skip = &skip;
        cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        world.rayTest(from, to, cb);
        if (!cb.hasHit()) return std::nullopt;
        // The hit fraction is relative to the capped reach, so it is multiplied by that: 0.25 of
        // 40 is a distance of 10.
        return refined(cb.m_collisionObject, origin, dir, 0.0f,
                       float(cb.m_closestHitFraction) * reach, toGlm(cb.m_hitPointWorld),
                       toGlm(cb.m_hitNormalWorld), how.refine);
    }

    std::optional<CastHit> genericSphere(glm::vec3 origin, float radius, glm::vec3 dir,
                                         float maxDistance, GenericCast how = {}) const {
        using Closest = Skipping<btCollisionWorld::ClosestConvexResultCallback>;
        const float reach = std::min(maxDistance, kGenericReach);
        const std::vector<std::uint32_t> skip =
            how.skipStartOverlaps ? overlapping(origin, radius) : std::vector<std::uint32_t>{};
        btSphereShape sphere(radius);
        const btVector3 from = toBt(origin);
        const btVector3 to = toBt(origin + dir * reach);
        Closest cb(from, to);
        cb.skip = &skip;
        world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                              btTransform(btQuaternion::getIdentity(), to), cb, 0);
        if (!cb.hasHit()) return std::nullopt;
        return refined(cb.m_hitCollisionObject, origin, dir, radius,
                       float(cb.m_closestHitFraction) * reach, toGlm(cb.m_hitPointWorld),
                       toGlm(cb.m_hitNormalWorld), how.refine);
    }
};

PhysicsWorld::PhysicsWorld(PhysicsSettings settings) : impl_(std::make_unique<Impl>(settings)) {}
PhysicsWorld::~PhysicsWorld() = default;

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
    // Exits queued since the last step become the first events of this one; the previous step's
    // events, swapped into the pending lists, are then dropped.
    w.contacts.swap(w.pendingContacts);
    w.pendingContacts.clear();
    w.triggers.swap(w.pendingTriggers);
    w.pendingTriggers.clear();
    ++w.steps;
    // This is checked after the events were taken over, so queued exits come out even if nothing
    // moves.
    if (w.everythingAsleep()) {
        w.restingStep();
        return;
    }
    const float dt = w.settings.fixedStep;
    w.prepareVelocities(dt);
    // Zero substeps tells Bullet to take one step of exactly dt instead of dividing time by its
    // own clock.
    w.world.stepSimulation(dt, 0, dt);
    w.gatherEvents();  // leaves the cast colliders at the positions after the step
    ++w.simulatedSteps;
}

// --- Materials --------------------------------------------------------------------------------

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
    // Marked dead first, so that applyMaterial below finds no material and falls back to the
    // defaults. The bodies keep the stale id.
    w.materials[id.index].alive = false;
    ++w.materials[id.index].generation;
    w.freeMaterials.push_back(id.index);
    for (auto& b : w.bodies) {
        if (b.alive && b.material == id) w.applyMaterial(b);
    }
    w.wakeAll();  // friction or bounce changed under resting pieces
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
    for (auto& b : w.bodies) {
        if (b.alive && b.material == id) w.applyMaterial(b);
    }
    w.wakeAll();  // friction or bounce changed under resting pieces
}

void PhysicsWorld::setBoardMaterial(MaterialId id) {
    // The id is not checked; an unset or stale one switches board friction off.
    impl_->boardMaterial = id;
    impl_->wakeAll();
}

// --- Bodies -----------------------------------------------------------------------------------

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
    b.moved = true;

    float minRadius;
    if (desc.shape.kind == ShapeKind::Box) {
        const glm::vec3 h = glm::max(desc.shape.halfExtents, glm::vec3(1e-4f));
        // desc keeps the corrected sizes, because colliderOf builds the cast shape from it and
        // both shapes have to agree.
        b.desc.halfExtents = h;
        auto box = std::make_unique<btBoxShape>(toBt(h));
        box->setMargin(kBoxMargin);
        b.shape = std::move(box);
        // Height is left out because bodies move and turn only in the plane: half extents (2, 0.5,
        // 1) give 1.
        minRadius = std::min(h.x, h.z);
    } else {
        const float r = std::max(desc.shape.radius, 1e-4f);
        // Bullet's capsule takes the distance between the cap centres, not the full height: height
        // 2 with radius 0.5 gives 1.
        const float segment = std::max(0.0f, desc.shape.height - 2.0f * r);
        b.desc.radius = r;
        b.desc.height = std::max(desc.shape.height, 2.0f * r);
        if (segment > 0.0f) {
            b.shape = std::make_unique<btCapsuleShape>(r, segment);
        } else {
            b.shape = std::make_unique<btSphereShape>(r);
        }
        minRadius = r;
    }

    btVector3 inertia(0, 0, 0);
    if (b.mass > 0.0f) b.shape->calculateLocalInertia(b.mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, b.shape.get(), inertia);
    info.m_startWorldTransform =
        btTransform(btQuaternion(btVector3(0, 1, 0), desc.yaw), toBt(desc.position));
    b.rb = std::make_unique<btRigidBody>(info);
    // Leads from a Bullet object back to its slot; manifolds, casts and integrate depend on it.
    b.rb->setUserIndex(int(index));
    if (b.mass > 0.0f) {
        // Locks height and tilt in the solver: impulses can only shift the body in the plane and
        // turn it about y.
        b.rb->setLinearFactor(btVector3(1, 0, 1));
        b.rb->setAngularFactor(btVector3(0, 1, 0));
        // A fast piece sweeps a sphere slightly smaller than itself each step and stops at the
        // first solid it would cross.
        b.rb->setCcdMotionThreshold(0.25f * minRadius);
        // For a radius of 0.4, sweeping starts above 0.1 units per step and uses a sphere of 0.36.
        b.rb->setCcdSweptSphereRadius(0.9f * minRadius);
        // Pieces turn only about their own upright axis of symmetry, where the gyroscopic term
        // is zero; the library would still solve for it every step.
        b.rb->setFlags(b.rb->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    }
    // The solver only sees contacts that already touch. Contacts found early, while the shapes
    // are still apart, would stop the approach softly and swallow the bounce; continuous
    // collision still stops fast pieces at the first surface.
    b.rb->setContactProcessingThreshold(0);
    if (w.settings.sleep) {
        // Only the linear speed decides: a rested piece's leftover spin ends when it sleeps.
        b.rb->setSleepingThresholds(kSleepSpeed, BT_LARGE_FLOAT);
    } else {
        // Bullet's sleep switch is shared by the process, so a world without sleep opts out body
        // by body.
        b.rb->forceActivationState(DISABLE_DEACTIVATION);
    }
    w.applyMaterial(b);
    w.applyTriggerFlag(b);
    if (b.enabled) w.world.addRigidBody(b.rb.get());
    // A new static body may stand where sleeping pieces lie.
    if (b.enabled && !w.dynamic(b)) w.wakeAll();
    ++w.liveBodies;
    w.castDirty = true;
    w.castLayoutDirty = true;
    return BodyId{index, b.generation};
}

// The order matters: exits are queued while the id is still current, the rigid body leaves
// Bullet's world before it is freed, and the others are woken while this slot still has a rigid
// body, since wake uses it for living slots.
void PhysicsWorld::destroyBody(BodyId id) {
    Impl& w = *impl_;
    Impl::Body* b = w.need(id, "destroyBody");
    if (!b) return;
    w.endPairsOf(id.index);
    if (b->enabled) w.world.removeRigidBody(b->rb.get());
    // Whatever leaned on it must be free to move.
    if (b->enabled) w.wakeAll();
    b->rb.reset();
    b->shape.reset();
    b->alive = false;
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

// The reference leads into the slot. It holds until the body is retagged or destroyed, or until
// createBody makes the slots move.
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
    return b ? toGlm(b->rb->getWorldTransform().getOrigin()) : glm::vec3(0.0f);
}

void PhysicsWorld::setPosition(BodyId id, glm::vec3 position) {
    Impl& w = *impl_;
    Impl::Body* b = w.need(id, "setPosition");
    if (!b) return;
    btTransform t = b->rb->getWorldTransform();
    t.setOrigin(toBt(position));
    b->rb->setWorldTransform(t);
    b->rb->setInterpolationWorldTransform(t);
    // The library refreshes the bounds of active bodies only, so a static or sleeping one needs it
    // done here. A disabled body has no bounds to refresh.
    if (b->enabled) w.world.updateSingleAabb(b->rb.get());
    w.moved(*b);
    w.castDirty = true;
}

float PhysicsWorld::yaw(BodyId id) const {
    const auto* b = impl_->need(id, "yaw");
    if (!b) return 0.0f;
    const btMatrix3x3& m = b->rb->getWorldTransform().getBasis();
    // The result lies between -pi and pi, so a yaw set as 4 reads back as about -2.283.
    return float(std::atan2(m[0][2], m[0][0]));
}

void PhysicsWorld::setYaw(BodyId id, float radians) {
    Impl& w = *impl_;
    Impl::Body* b = w.need(id, "setYaw");
    if (!b) return;
    btTransform t = b->rb->getWorldTransform();
    t.setRotation(btQuaternion(btVector3(0, 1, 0), radians));
    b->rb->setWorldTransform(t);
    b->rb->setInterpolationWorldTransform(t);
    if (b->enabled) w.world.updateSingleAabb(b->rb.get());
    w.moved(*b);
    w.castDirty = true;
}

glm::vec3 PhysicsWorld::velocity(BodyId id) const {
    const auto* b = impl_->need(id, "velocity");
    return b ? toGlm(b->rb->getLinearVelocity()) : glm::vec3(0.0f);
}

// The vertical part is dropped. A static body ignores the call, and a zero speed wakes nobody but
// restarts the rest timer of a body that is awake.
void PhysicsWorld::setVelocity(BodyId id, glm::vec3 velocity) {
    auto* b = impl_->need(id, "setVelocity");
    if (!b || b->mass <= 0.0f) return;
    const btVector3 v(velocity.x, 0, velocity.z);
    if (v.isZero() && !b->rb->isActive()) return;  // asleep is already still
    b->rb->setLinearVelocity(v);
    impl_->wake(*b);
}

float PhysicsWorld::sqrSpeed(BodyId id) const {
    const auto* b = impl_->need(id, "sqrSpeed");
    return b ? float(b->rb->getLinearVelocity().length2()) : 0.0f;
}

bool PhysicsWorld::isAwake(BodyId id) const {
    const auto* b = impl_->find(id);
    return b && impl_->awake(*b);
}

void PhysicsWorld::wake(BodyId id) {
    if (auto* b = impl_->need(id, "wake")) impl_->wake(*b);
}

void PhysicsWorld::putToSleep(BodyId id) {
    const Impl::Body* b = impl_->need(id, "putToSleep");
    if (!b || !impl_->dynamic(*b) || !b->enabled || !settings().sleep) return;
    // Goes through motion and setMotion, so that speeds, timer and state change together.
    // setMotion also marks the body as moved, so the next step is a simulated one that judges its
    // trigger overlaps anew.
    BodyMotion m = PhysicsWorldInternals::motion(*this, id);
    m.velocity = glm::vec3(0.0f);
    m.angularVelocity = glm::vec3(0.0f);
    m.force = glm::vec3(0.0f);
    m.activation = ISLAND_SLEEPING;
    m.stillFor = settings().sleepDelay;
    PhysicsWorldInternals::setMotion(*this, id, m);
}

float PhysicsWorld::angularVelocityY(BodyId id) const {
    const auto* b = impl_->need(id, "angularVelocityY");
    return b ? float(b->rb->getAngularVelocity().y()) : 0.0f;
}

void PhysicsWorld::setAngularVelocityY(BodyId id, float radiansPerSecond) {
    auto* b = impl_->need(id, "setAngularVelocityY");
    if (!b || b->mass <= 0.0f) return;
    if (radiansPerSecond == 0.0f && !b->rb->isActive()) return;
    b->rb->setAngularVelocity(btVector3(0, radiansPerSecond, 0));
    impl_->wake(*b);
}

void PhysicsWorld::addForce(BodyId id, glm::vec3 force) {
    auto* b = impl_->need(id, "addForce");
    if (!b || b->mass <= 0.0f) return;
    // Forces add up until the next simulated step, which turns them into speed: 24 on a mass of 2
    // for 1/240 s adds 0.05. On a disabled body the force waits until it is enabled.
    b->force += force;
    if (force != glm::vec3(0.0f)) impl_->wake(*b);
}

float PhysicsWorld::mass(BodyId id) const {
    const auto* b = impl_->need(id, "mass");
    return b ? b->mass : 0.0f;
}

void PhysicsWorld::setMass(BodyId id, float mass) {
    auto* b = impl_->need(id, "setMass");
    if (!b) return;
    // Mass 0 is what marks a body as static, and the factors, sweep settings and Bullet's list of
    // moving bodies were chosen from it at creation.
    if (b->mass <= 0.0f || mass <= 0.0f) {
        log::warn("physics: setMass(", mass,
                  ") ignored: only a dynamic body takes a positive mass");
        return;
    }
    b->mass = mass;
    btVector3 inertia(0, 0, 0);
    b->shape->calculateLocalInertia(mass, inertia);
    b->rb->setMassProps(mass, inertia);
    b->rb->updateInertiaTensor();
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
    // Ends the pairs of the old kind first; the next step judges them anew and may send an Enter
    // of the new kind.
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
        // Runs while the body still counts as enabled, so that its cached pairs in the broadphase
        // are dropped too.
        w.endPairsOf(id.index);
        w.world.removeRigidBody(b->rb.get());
        b->force = glm::vec3(0.0f);
    } else {
        w.world.addRigidBody(b->rb.get());
    }
    // Set before moved(), which wakes the others only for an enabled static body.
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

// Casts run this before they read anything, so poses the hook writes count for the same cast. With
// no hook set it does nothing.
void PhysicsWorldInternals::beforeRead(const PhysicsWorld& world) {
    if (world.impl_->beforeRead) world.impl_->beforeRead();
}

// --- Events -----------------------------------------------------------------------------------

const std::vector<ContactEvent>& PhysicsWorld::contactEvents() const {
    // The list stays the same object, but the next step replaces its content, so a caller that may
    // step the world has to copy it.
    return impl_->contacts;
}
const std::vector<TriggerEvent>& PhysicsWorld::triggerEvents() const {
    return impl_->triggers;
}

// --- Casts ------------------------------------------------------------------------------------

namespace {
// Unit direction, or nothing for a zero vector.
std::optional<glm::vec3> unit(glm::vec3 d) {
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The negated test also catches NaN; an infinite length would turn the division into zeros or
    // NaN.
    if (!(len > 0.0f) || !std::isfinite(len)) return std::nullopt;
    return d / len;
}
bool horizontal(glm::vec3 unitDir) {
    return std::fabs(unitDir.y) <= 1e-6f;
}
}  // namespace

std::optional<CastHit> PhysicsWorld::rayCast(glm::vec3 origin, glm::vec3 direction,
                                             float maxDistance) const {
    PhysicsWorldInternals::beforeRead(*this);
    const auto d = unit(direction);
    if (!d || !(maxDistance > 0.0f)) return std::nullopt;
    if (!horizontal(*d)) return impl_->genericRay(origin, *d, maxDistance);
    // With y dropped, x and z are scaled back to length 1, so that distances stay in world units.
    const float inv = 1.0f / std::sqrt(d->x * d->x + d->z * d->z);
    return impl_->fastCast(origin, 0.0f, d->x * inv, d->z * inv, maxDistance);
}

std::optional<CastHit> PhysicsWorld::sphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                                float maxDistance) const {
    PhysicsWorldInternals::beforeRead(*this);
    const auto d = unit(direction);
    if (!d || !(maxDistance > 0.0f)) return std::nullopt;
    // A sphere without a size is a ray; NaN ends up here too.
    if (!(radius > 0.0f)) return rayCast(origin, direction, maxDistance);
    if (!horizontal(*d)) return impl_->genericSphere(origin, radius, *d, maxDistance);
    const float inv = 1.0f / std::sqrt(d->x * d->x + d->z * d->z);
    return impl_->fastCast(origin, radius, d->x * inv, d->z * inv, maxDistance);
}

std::optional<CastHit> PhysicsWorld::rayCastGeneric(glm::vec3 origin, glm::vec3 direction,
                                                    float maxDistance, GenericCast how) const {
    PhysicsWorldInternals::beforeRead(*this);
    const auto d = unit(direction);
    if (!d || !(maxDistance > 0.0f)) return std::nullopt;
    return impl_->genericRay(origin, *d, maxDistance, how);
}

std::optional<CastHit> PhysicsWorld::sphereCastGeneric(glm::vec3 origin, float radius,
                                                       glm::vec3 direction, float maxDistance,
                                                       GenericCast how) const {
    PhysicsWorldInternals::beforeRead(*this);
    const auto d = unit(direction);
    if (!d || !(maxDistance > 0.0f)) return std::nullopt;
    if (!(radius > 0.0f)) return impl_->genericRay(origin, *d, maxDistance, how);
    return impl_->genericSphere(origin, radius, *d, maxDistance, how);
}

// --- Copies -----------------------------------------------------------------------------------

BodyMotion PhysicsWorldInternals::motion(const PhysicsWorld& world, BodyId id) {
    BodyMotion m;
    const auto* b = world.impl_->need(id, "motion");
    if (!b) return m;
    const btTransform& t = b->rb->getWorldTransform();
    // The basis goes in row by row as entries 0 to 8, so row 1, column 2 is entry 5; the origin
    // takes 9 to 11. setMotion reads the same layout.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.transform[std::size_t(r * 3 + c)] = float(t.getBasis()[r][c]);
    for (int i = 0; i < 3; ++i) m.transform[std::size_t(9 + i)] = float(t.getOrigin()[i]);
    m.velocity = toGlm(b->rb->getLinearVelocity());
    m.angularVelocity = toGlm(b->rb->getAngularVelocity());
    m.force = b->force;
    m.activation = b->rb->getActivationState();
    m.stillFor = float(b->rb->getDeactivationTime());
    m.trigger = b->trigger;
    m.enabled = b->enabled;
    return m;
}

void PhysicsWorldInternals::setMotion(PhysicsWorld& world, BodyId id, const BodyMotion& m) {
    PhysicsWorld::Impl& w = *world.impl_;
    PhysicsWorld::Impl::Body* b = w.need(id, "setMotion");
    if (!b) return;
    // Kind and enabled state come first, because these setters wake the body and may clear its
    // force. The lines below then overwrite both with the stored values.
    if (b->trigger != m.trigger) world.setTrigger(id, m.trigger);
    if (b->enabled != m.enabled) world.setEnabled(id, m.enabled);
    btMatrix3x3 basis;
    for (int r = 0; r < 3; ++r)
        basis[r] = btVector3(m.transform[std::size_t(r * 3)], m.transform[std::size_t(r * 3 + 1)],
                             m.transform[std::size_t(r * 3 + 2)]);
    const btTransform t(basis, btVector3(m.transform[9], m.transform[10], m.transform[11]));
    const bool teleported = !(b->rb->getWorldTransform() == t);
    b->rb->setWorldTransform(t);
    b->rb->setInterpolationWorldTransform(t);
    b->rb->setLinearVelocity(toBt(m.velocity));
    b->rb->setAngularVelocity(toBt(m.angularVelocity));
    b->rb->setInterpolationLinearVelocity(toBt(m.velocity));
    b->rb->setInterpolationAngularVelocity(toBt(m.angularVelocity));
    b->force = m.force;
    if (w.dynamic(*b)) {
        // Forced, because the plain setter cannot leave a state such as DISABLE_DEACTIVATION. A
        // static body keeps its own state.
        b->rb->forceActivationState(m.activation);
        b->rb->setDeactivationTime(m.stillFor);
    }
    if (b->enabled && teleported) w.world.updateSingleAabb(b->rb.get());
    // Makes the next step judge the trigger overlaps even if the body was restored asleep.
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

std::vector<BodyId> PhysicsWorld::bodyIds() const {
    const Impl& w = *impl_;
    std::vector<BodyId> out;
    // Enabled bodies come in the order Bullet holds them, disabled ones follow in slot order, so
    // the result as a whole is not sorted.
    const btCollisionObjectArray& objects = w.world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const int index = objects[i]->getUserIndex();
        if (index >= 0) out.push_back(w.idOf(std::uint32_t(index)));
    }
    for (std::uint32_t i = 0; i < w.bodies.size(); ++i)
        if (w.bodies[i].alive && !w.bodies[i].enabled) out.push_back(w.idOf(i));
    return out;
}

float PhysicsWorld::angularDamping(BodyId id) const {
    const auto* b = impl_->need(id, "angularDamping");
    return b ? b->angularDamping : 0.0f;
}

}  // namespace engine
