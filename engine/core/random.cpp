/*
 * Turns one 64-bit seed into a repeatable stream of draws. setSeed spreads the seed over four
 * state words, next() steps them, and value() and both range overloads draw through next(). They
 * share that state, so one extra draw shifts the results of later ones.
 */
#include "engine/core/random.h"

#include <algorithm>
#include <cstdint>

namespace engine {
namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::setSeed(std::uint64_t seed) {
    seed_ = seed;
    std::uint64_t x = seed;
    // splitmix advances x by reference, so the four words differ and even seed 0 avoids the
    // all-zero state, where next() would return 0 forever.
    for (auto& s : state_) s = splitmix(x);
}

std::uint64_t Random::next() {
    // xoshiro256**
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    // limit is a multiple of span. For span 10, UINT64_MAX % 10 is 5, so the six highest raw
    // values are drawn again.
    std::uint64_t r = next();
    while (r >= limit) r = next();
    const std::uint64_t pick = r % span;
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                            static_cast<std::int64_t>(pick));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable.
    const auto bits = static_cast<std::uint32_t>(next() >> 40);
    return static_cast<float>(bits) / 16777215.0f;
}

float Random::range(float minInclusive, float maxInclusive) {
    const float v = minInclusive + (maxInclusive - minInclusive) * value();
    // Rounding can step past an end; min and max keep the bounds ordered when the arguments are
    // reversed.
    return std::clamp(v, std::min(minInclusive, maxInclusive),
                      std::max(minInclusive, maxInclusive));
}

}  // namespace engine
