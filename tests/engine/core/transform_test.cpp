#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/transform.h"

using engine::Transform;

namespace {

bool sameBits(glm::quat a, glm::quat b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// What the pieces' spin did before: the whole Euler round trip.
glm::quat roundTrip(glm::quat q, float degrees) {
    glm::vec3 e = Transform::toEuler(q);
    e.y += degrees;
    return Transform::fromEuler(e);
}

}  // namespace

// A spinning piece is turned every frame: the short way must give the round trip's bits, for
// turns made the ways the board makes them (from Euler angles, turned by the physics' yaw, turned
// again and again), signed zeros included, and any other turn goes the long way.
TEST(Transform, TurnedAboutYGivesTheEulerRoundTripsBits) {
    std::mt19937 rng(20270103);
    std::uniform_real_distribution<float> angle(-720.0f, 720.0f);
    std::uniform_real_distribution<float> spin(0.0f, 300.0f);
    int checked = 0;
    for (int i = 0; i < 20000; ++i) {
        glm::quat q;
        switch (i % 4) {
            case 0:
                q = Transform::fromEuler({0.0f, angle(rng), 0.0f});
                break;
            case 1:
                q = glm::angleAxis(glm::radians(angle(rng)), glm::vec3(0, 1, 0));
                break;
            case 2:
                q = glm::angleAxis(glm::radians(angle(rng)), glm::vec3(0, 1, 0)) *
                    Transform::fromEuler({-0.0f, angle(rng), 0.0f});
                break;
            default:
                q = Transform::fromEuler({angle(rng) * 0.01f, angle(rng), angle(rng) * 0.01f});
        }
        const float d = spin(rng);
        glm::quat slow = q, fast = q;
        // Spun for a while, as a piece is frame after frame.
        for (int k = 0; k < 6; ++k) {
            slow = roundTrip(slow, d);
            fast = Transform::turnedAboutY(fast, d);
            ASSERT_TRUE(sameBits(slow, fast))
                << "turn " << i << " step " << k << ": (" << slow.w << ", " << slow.x << ", "
                << slow.y << ", " << slow.z << ") against (" << fast.w << ", " << fast.x << ", "
                << fast.y << ", " << fast.z << ")";
            ++checked;
        }
    }
    EXPECT_EQ(checked, 120000);
}
