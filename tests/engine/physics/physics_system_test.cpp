// Physics components on real objects: bodies follow transforms and back, events reach the
// objects' components.
#include "engine/physics/physics_system.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_material.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace {

// Sixty of these frames must give 240 fixed steps, so one frame covers four steps of 1/240 s. The
// factor 240 in the force values below comes from that step length.
constexpr float kFrame = 1.0f / 60.0f;

// GCC 12 warns falsely about `"literal" + std::string`; build lines piecewise.
std::string line(const char* what, const std::string& name) {
    std::string s(what);
    s += ' ';
    s += name;
    return s;
}

// Writes down every physics hook it receives, as "enter PT1", "stay PT1", "hit Rim".
class Recorder : public Component {
  public:
    // Trigger and collision lines share one list in order of arrival, which lets a test check that
    // one event came before another.
    std::vector<std::string> log;
    std::vector<Collision> hits;
    void onTriggerEnter(Collider& other) override {
        log.push_back(line("enter", other.object().name()));
    }
    void onTriggerStay(Collider& other) override {
        log.push_back(line("stay", other.object().name()));
    }
    void onTriggerExit(Collider& other) override {
        log.push_back(line("exit", other.object().name()));
    }
    void onCollisionEnter(const Collision& c) override {
        // Stored by value so that speeds and normal can be read after the frames have run, long
        // after the hook has returned.
        hits.push_back(c);
        // The other object is tested for null first, so a collision without one is logged as "hit
        // ?" and does not crash the recorder.
        log.push_back(line("hit", c.other() ? c.other()->name() : std::string("?")));
    }
    void onCollisionExit(const Collision& c) override {
        log.push_back(line("apart", c.other() ? c.other()->name() : std::string("?")));
    }
    // Compares whole lines, so "stay A" does not count a line such as "stay A2".
    int count(const std::string& line) const {
        return int(std::count(log.begin(), log.end(), line));
    }
};

struct PhysicsScene : ::testing::Test {
    Runtime runtime;
    // Built from `runtime`, so it has to be declared after it: members are initialised in the
    // order of their declaration.
    std::unique_ptr<PhysicsSystem> physics = std::make_unique<PhysicsSystem>(runtime);

    ~PhysicsScene() override {
        // The system goes before the runtime, as documented.
        physics.reset();
    }

    // Makes a moving piece. The body is added before its collider here; the opposite order has a
    // test of its own further down. The tag is only a start value, and a caller may set another
    // one later.
    Object& puck(const char* name, glm::vec3 at, float mass = 1.8f) {
        Object& o = runtime.createObject(name);
        o.setTag("Coin");
        o.transform().setPosition(at);
        o.addComponent<Rigidbody>(mass);
        o.addComponent<CapsuleCollider>(0.15f, 0.4f);
        o.addComponent<Recorder>();
        return o;
    }
    // Has no Rigidbody, so the box stays where it is put. `size` is the full edge length, not half
    // of it: a box of width 0.5 at x = 5 has its near face at 4.75.
    Object& box(const char* name, const char* tag, glm::vec3 at, glm::vec3 size, bool trigger) {
        Object& o = runtime.createObject(name);
        o.setTag(tag);
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>(size).setTrigger(trigger);
        o.addComponent<Recorder>();
        return o;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) physics->advance(kFrame);
    }
};

TEST_F(PhysicsScene, FourFixedStepsPerFrameAndNoneWhenTimeStands) {
    const std::uint64_t before = physics->world().stepCount();
    frames(60);
    EXPECT_EQ(physics->world().stepCount() - before, 240u);
    physics->advance(0.0f);
    EXPECT_EQ(physics->world().stepCount() - before, 240u);
}

TEST_F(PhysicsScene, APuckSlidingThroughAPocketTellsBothObjects) {
    Object& p = puck("Puck", {-1.0f, 0, 0});
    Object& pocket = box("PT1", "PocketTrigger", {0, 0, 0}, {0.4f, 1.0f, 0.4f}, true);
    // The pocket reaches 0.2 from the origin and the puck's radius is 0.15, so they overlap while
    // x lies between -0.35 and 0.35. Ending beyond 0.6 means the puck has left the pocket, so the
    // exit must have been reported.
    p.getComponent<Rigidbody>()->setVelocity({1.5f, 0, 0});
    frames(120);
    EXPECT_GT(p.transform().position().x, 0.6f) << "the transform follows the body";
    const Recorder& pr = *p.getComponent<Recorder>();
    const Recorder& kr = *pocket.getComponent<Recorder>();
    EXPECT_EQ(pr.count("enter PT1"), 1);
    EXPECT_EQ(pr.count("exit PT1"), 1);
    EXPECT_GT(pr.count("stay PT1"), 10);
    EXPECT_EQ(kr.count("enter Puck"), 1);
    EXPECT_EQ(kr.count("exit Puck"), 1);
    // Both sides hear of the same overlap in the same steps, so their counts must agree exactly,
    // whatever the number is.
    EXPECT_EQ(kr.count("stay Puck"), pr.count("stay PT1"));
    EXPECT_EQ(pr.log.front(), "enter PT1");
    EXPECT_EQ(pr.log.back(), "exit PT1");
}

TEST_F(PhysicsScene, CollisionTellsEachSideItsOwnAndTheOthersSpeed) {
    Object& striker = puck("Striker", {0, 0, -1.0f}, 2.4f);
    striker.setTag("Striker");
    Object& coin = puck("Coin1", {0, 0, 0});
    // A force acts for one step only, so the force for a wanted speed is mass × 240 × speed: 2.4 ×
    // 240 × 4 = 2304.
    striker.getComponent<Rigidbody>()->addForce({0, 0, 2.4f * 240.0f * 4.0f});  // 4 units/s
    frames(30);
    const Recorder& sr = *striker.getComponent<Recorder>();
    const Recorder& cr = *coin.getComponent<Recorder>();
    ASSERT_EQ(sr.hits.size(), 1u);
    ASSERT_EQ(cr.hits.size(), 1u);
    EXPECT_EQ(sr.hits[0].other(), &coin);
    EXPECT_EQ(cr.hits[0].other(), &striker);
    // Both speeds are those from before the impact. That is why the coin still reports exactly 0
    // for itself, although the hit has set it moving by the time the test looks.
    EXPECT_NEAR(sr.hits[0].selfSpeed, 4.0f, 1e-3f);
    EXPECT_EQ(sr.hits[0].otherSpeed, 0.0f);
    EXPECT_EQ(cr.hits[0].selfSpeed, 0.0f);
    EXPECT_NEAR(cr.hits[0].otherSpeed, 4.0f, 1e-3f);
    EXPECT_GT(cr.hits[0].normal.z, 0.0f) << "points from the striker to the puck";
    // Sharing the momentum without bounce gives both 2.4 × 4 / (2.4 + 1.8) ≈ 2.29 units/s, squared
    // about 5.2, well above the bound.
    EXPECT_GT(coin.getComponent<Rigidbody>()->sqrSpeed(), 1.0f);
    // Without bounce they slide on together, touching; stopping the striker parts them, and each
    // side hears that once, after the hit.
    EXPECT_EQ(sr.count("apart Coin1"), 0);
    striker.getComponent<Rigidbody>()->setVelocity(glm::vec3(0.0f));
    frames(10);
    EXPECT_EQ(sr.count("apart Coin1"), 1);
    EXPECT_EQ(cr.count("apart Striker"), 1);
    const auto hit = std::find(cr.log.begin(), cr.log.end(), "hit Striker");
    const auto apart = std::find(cr.log.begin(), cr.log.end(), "apart Striker");
    // If the hit were missing, `find` would return `end()`, which is not less than any position in
    // the log, so the check would fail as it must.
    EXPECT_LT(hit, apart);
}

TEST_F(PhysicsScene, CastsSeeTransformsMovedThisFrameAndNameTheObject) {
    Object& p = puck("Puck", {3.0f, 0, 0});
    Object& wall = box("Rim", "Untagged", {5.0f, 0, 0}, {0.5f, 1.0f, 6.0f}, false);
    wall.setTag("Boundary");  // tagged after its collider was made
    frames(1);
    // Moved after the last `advance`, and no frame follows before the cast. The query itself has
    // to pick up the new transform.
    p.transform().setPosition({1.0f, 0, 0});
    auto hit = runtime.physics->rayCast({0, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(hit);
    // The puck's centre is 1.0 away and its radius is 0.15, so the ray meets its surface at 0.85.
    EXPECT_NEAR(hit->distance, 0.85f, 1e-4f);
    // A hit carries its object as a packed id, which is unpacked and resolved through the registry
    // before it can be compared with an object.
    EXPECT_EQ(registry::resolve(ObjectId::unpack(hit->owner)), &p);
    EXPECT_EQ(hit->tag, "Coin");
    // An inactive object must drop out of the cast at once, so the ray goes on to the wall behind
    // it. The wall's tag also shows that a later `setTag` reaches the collider.
    p.setActive(false);
    hit = runtime.physics->rayCast({0, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->tag, "Boundary");
    EXPECT_EQ(registry::resolve(ObjectId::unpack(hit->owner)), &wall);

    // Moving a parent moves the collider of its child.
    Object& holder = runtime.createObject("Holder");
    holder.transform().setPosition({0, 0, 5.0f});
    Object& probe = runtime.createObject("Probe", &holder);
    probe.addComponent<CapsuleCollider>(0.2f, 0.4f).setTrigger(true);
    frames(1);
    EXPECT_NEAR(runtime.physics->rayCast({0, 0, 0}, {1, 0, 0})->distance, 4.75f, 1e-4f)
        << "the rim, not the probe";
    // The probe has no offset of its own, so it lands on the ray at x = 2 and is hit at 2.0 - 0.2
    // = 1.8. It is a trigger, so this also shows that casts hit triggers.
    holder.transform().setPosition({2.0f, 0, 0});
    hit = runtime.physics->rayCast({0, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(registry::resolve(ObjectId::unpack(hit->owner)), &probe);
    EXPECT_NEAR(hit->distance, 1.8f, 1e-4f);
}

TEST_F(PhysicsScene, SharedMaterialEditAndMassChangeActOnLiveBodies) {
    auto bouncy = std::make_shared<PhysicsMaterial>(Material{0.0f, 0.0f, 0.0f});
    Object& wall = box("Rim", "Boundary", {1.0f, 0, 0}, {0.5f, 1.0f, 8.0f}, false);
    wall.getComponent<Collider>()->setMaterial(bouncy);
    std::vector<Object*> pucks;
    for (int i = 0; i < 3; ++i) {
        const std::string name = line("P", std::to_string(i));
        Object& p = puck(name.c_str(), {0, 0, -1.0f + float(i)});
        p.getComponent<Collider>()->setMaterial(bouncy);
        pucks.push_back(&p);
    }
    // The material is edited only after wall and pucks have taken it, and none of them is told.
    // The change has to reach them through the shared pointer, or they would stop at the wall
    // instead of coming back at -2.
    bouncy->setBounciness(1.0f);
    for (Object* p : pucks) p->getComponent<Rigidbody>()->setVelocity({2.0f, 0, 0});
    frames(30);
    for (Object* p : pucks) EXPECT_NEAR(p->getComponent<Rigidbody>()->velocity().x, -2.0f, 0.05f);

    Rigidbody& rb = *pucks[0]->getComponent<Rigidbody>();
    rb.setMass(0.5f);
    const float vx = rb.velocity().x;
    // With the old mass of 1.8 the same force would add only about 0.28 units/s, so the check
    // tells the two masses apart.
    rb.addForce({-0.5f * 240.0f, 0, 0});  // 1 unit/s more with the new mass
    frames(1);
    EXPECT_NEAR(rb.velocity().x, vx - 1.0f, 1e-3f);
}

TEST_F(PhysicsScene, AColliderAddedBeforeItsRigidbodyMovesOnceTheBodyArrives) {
    Object& o = runtime.createObject("Late");
    o.addComponent<CapsuleCollider>(0.2f, 0.4f);
    // A collider alone gets a body that is not dynamic; adding the Rigidbody must turn it into one
    // that moves, here 1 unit in the 60 frames of one second.
    ASSERT_FALSE(physics->world().isDynamic(o.getComponent<Collider>()->body()));
    o.addComponent<Rigidbody>(1.0f).setVelocity({0, 0, 1.0f});
    frames(60);
    EXPECT_NEAR(o.transform().position().z, 1.0f, 0.02f);
}

TEST_F(PhysicsScene, HidingOrDestroyingAnOverlappingObjectEndsTheOverlapSafely) {
    Object& striker = puck("Striker", {0, 0, 0}, 2.4f);
    striker.getComponent<Collider>()->setTrigger(true);
    // Each puck is 0.2 from the striker, inside the 0.3 at which two radii of 0.15 meet, while A
    // and B are 0.4 apart and do not touch each other.
    Object& a = puck("A", {0.2f, 0, 0});
    Object& b = puck("B", {-0.2f, 0, 0});
    frames(1);
    Recorder& sr = *striker.getComponent<Recorder>();
    EXPECT_EQ(sr.count("enter A"), 1);
    EXPECT_EQ(sr.count("enter B"), 1);
    a.setActive(false);
    runtime.destroy(b);
    runtime.endFrame();
    frames(2);
    EXPECT_EQ(sr.count("exit A"), 1) << "a hidden puck leaves the trigger";
    EXPECT_EQ(sr.count("exit B"), 0) << "a destroyed one is gone without a call";
    // Taken once both overlaps are over, so the twenty steps that follow must add no further stay
    // for either puck.
    const int stays = sr.count("stay A") + sr.count("stay B");
    frames(5);
    EXPECT_EQ(sr.count("stay A") + sr.count("stay B"), stays);
}

}  // namespace
}  // namespace engine
