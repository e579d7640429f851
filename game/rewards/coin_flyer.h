#pragma once
// The flying coins of a reward: coin pictures that leave a source element, spread out a little
// and fly into a destination element (the coin counter of the top bar), one after the other.
#include <glm/glm.hpp>

#include "game/common/enums.h"

namespace engine {
class Object;
}

namespace quorvel {

struct CoinFlyer {
    static constexpr int kCoinsPerReward = 20;
    static constexpr float kFlightSeconds = 0.6f;
    static constexpr float kGapSeconds = 0.03f;  // between two coins leaving

    // Makes `count` coins of `type` under `layer` (a root interface element drawn over the
    // popups), at the source's centre, flying to the destination's centre and removed on arrival.
    static void fly(engine::Object& layer, const engine::Object& source,
                    const engine::Object& destination, COIN_FLYER_TYPE type,
                    int count = kCoinsPerReward);
};

}  // namespace quorvel
