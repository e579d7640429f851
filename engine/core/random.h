#pragma once
// The game's one seedable random generator. Its draws are defined here, not by the standard
// library's distributions, so a seed gives the same numbers on every platform.
#include <cstdint>

namespace engine {

class Random {
  public:
    explicit Random(std::uint64_t seed = 0x5eed) { setSeed(seed); }
    void setSeed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }

    // A whole number in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // A decimal number in [minInclusive, maxInclusive]: either end can come out.
    float range(float minInclusive, float maxInclusive);
    // A decimal number in [0, 1], both ends included.
    float value();
    std::uint64_t next();  // raw 64 bits

  private:
    std::uint64_t seed_ = 0;
    std::uint64_t state_[4]{};
};

}  // namespace engine
