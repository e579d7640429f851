// The board camera's projection both ways.
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace engine {
namespace {

// Members are built in the order written, so rt has to stay first: obj is created from it, and cam
// is then added to obj.
struct CameraWorld {
    Runtime rt;
    Object& obj = rt.createObject("Main Camera");
    Camera& cam = obj.addComponent<Camera>();
    CameraWorld(glm::vec3 euler, glm::vec3 position = {0, 10, 0}) {
        obj.setTag("MainCamera");
        obj.transform().setPosition(position);
        obj.transform().setEulerAngles(euler);
        // The size acts as half the visible height: 960 / (2 × 4.8) gives the 100 px, and the
        // expected pixels below depend on it.
        cam.orthographicSize = 4.8f;  // 540×960 default screen: 100 px per unit
    }
};

TEST(Camera, ProjectsTheBoardByItsAngles) {
    struct Case {
        const char* name;
        glm::vec3 euler;
        glm::vec3 position;
        glm::vec3 world;
        glm::vec2 screen;
    };
    // Screen y grows downwards, so {1, 0, 2} under the straight camera lands at 270 + 100 = 370
    // and 480 - 200 = 280. Upside down, both offsets change sign and give 170 and 680. A quarter
    // turn by y makes +x point up the screen: 480 - 100 = 380.
    const Case cases[] = {
        {"centre", {90, 0, 0}, {0, 10, 0}, {0, 0, 0}, {270, 480}},
        {"+x is right, +z is up", {90, 0, 0}, {0, 10, 0}, {1, 0, 2}, {370, 280}},
        {"height does not matter", {90, 0, 0}, {0, 10, 0}, {1, 0.7f, 2}, {370, 280}},
        {"upside down", {90, 0, 180}, {0, 10, 0}, {1, 0, 2}, {170, 680}},
        {"turned a quarter by y", {90, 90, 0}, {0, 10, 0}, {1, 0, 0}, {270, 380}},
        {"moved along z", {90, 0, 0}, {0, 10, 0.5f}, {0, 0, 0.5f}, {270, 480}},
        {"moved and upside down", {90, 0, 180}, {0, 10, -0.9f}, {0, 0, 0}, {270, 570}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraWorld w(c.euler, c.position);
        const glm::vec2 s = w.cam.worldToScreen(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
        const glm::vec3 back = w.cam.screenToWorld(s);
        EXPECT_NEAR(back.x, c.world.x, 1e-4f);
        // The way back lands on the plane y = 0, so the height of 0.7 in the third case is not
        // recovered.
        EXPECT_NEAR(back.y, 0.0f, 1e-6f);
        EXPECT_NEAR(back.z, c.world.z, 1e-4f);
    }
}

TEST(Camera, RoundTripsEveryScreenPointAtAnyTurn) {
    for (float z : {0.0f, 0.2f, 37.0f, 180.0f, -0.9f}) {
        CameraWorld w({90, 0, z}, {0.3f, 12, -0.4f});
        for (glm::vec2 p : {glm::vec2(0, 0), glm::vec2(539, 959), glm::vec2(100, 800)}) {
            const glm::vec2 back = w.cam.worldToScreen(w.cam.screenToWorld(p));
            // At 100 px per unit, 1e-2 px here is the same slack as 1e-4 units in world space.
            EXPECT_NEAR(back.x, p.x, 1e-2f);
            EXPECT_NEAR(back.y, p.y, 1e-2f);
        }
    }
}

TEST(Camera, AScreenPointThatIsNoNumberReadsAsTheCentre) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CameraWorld w({90, 0, 0}, {0.3f, 12, -0.4f});
    const glm::vec3 centre = w.cam.screenToWorld({270, 480});
    // One bad coordinate discards the good one too: (nan, 100) has to give the middle of the
    // screen, not (270, 100).
    for (glm::vec2 p : {glm::vec2(nan, 100), glm::vec2(100, inf), glm::vec2(-inf, nan)}) {
        const glm::vec3 world = w.cam.screenToWorld(p);
        EXPECT_EQ(world, centre);
        EXPECT_EQ(w.cam.screenToNearPlane(p), w.cam.screenToNearPlane({270, 480}));
    }
}

TEST(Camera, MainPrefersTheTaggedCamera) {
    Runtime rt;
    Object& other = rt.createObject("Other");
    Camera& first = other.addComponent<Camera>();
    EXPECT_EQ(Camera::main(), &first);
    Object& tagged = rt.createObject("Main Camera");
    tagged.setTag("MainCamera");
    Camera& main = tagged.addComponent<Camera>();
    EXPECT_EQ(Camera::main(), &main);
    // An inactive object loses its claim despite the tag, and the choice falls back to the
    // untagged camera.
    tagged.setActive(false);
    EXPECT_EQ(Camera::main(), &first);
}

}  // namespace
}  // namespace engine
