// A seeded headless run is reproducible to the bit: the same seed gives the same board, frame
// for frame; another seed gives another game.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "game/board/coin_controller.h"
#include "game/match/game_manager.h"
#include "support/game_fixture.h"

namespace {

class Determinism : public game_test::GameFixture {
  protected:
    // FNV-1a over the exact bits of every puck's position, sampled every 30 frames of a
    // computer-against-computer match.
    std::uint64_t playAndHash(std::uint64_t seed, bool blackWhite) {
        quorvel::LaunchOptions options;
        options.mode = quorvel::GAME_MODE::CPU;
        options.blackWhite = blackWhite;
        options.autoplay = true;
        game_test::AppOptions app;
        app.seed = seed;
        launch(options, app);
        std::uint64_t h = 1469598103934665603ull;
        auto mix = [&](const void* p, std::size_t n) {
            const auto* b = static_cast<const unsigned char*>(p);
            for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
        };
        for (int sample = 0; sample < 40; ++sample) {
            stepFrames(30);
            auto* gmObj = engine::Runtime::instance().find("GameManager");
            auto* gm = gmObj ? gmObj->getComponent<quorvel::GameManager>() : nullptr;
            if (!gm) return 0;
            for (auto* c : gm->coins()) {
                const glm::vec3 p = c->transform().position();
                mix(&p, sizeof p);
                mix(&c->isCoinActive, sizeof c->isCoinActive);
            }
        }
        endRun();
        return h;
    }
};

TEST_F(Determinism, SameSeedSameGameOtherSeedOtherGame) {
    for (bool blackWhite : {false, true}) {
        SCOPED_TRACE(blackWhite ? "black and white" : "free style");
        const std::uint64_t first = playAndHash(11, blackWhite);
        const std::uint64_t again = playAndHash(11, blackWhite);
        const std::uint64_t other = playAndHash(12, blackWhite);
        ASSERT_NE(first, 0u);
        EXPECT_EQ(first, again);
        EXPECT_NE(first, other);
    }
}

}  // namespace
