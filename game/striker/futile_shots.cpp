/*
 * Reduces the pucks' positions to one number and keeps, under that number, the shots played from
 * there. turnStarts sets the board that both screen and played work on, so it has to be called
 * first in a turn; screen then thins the candidates and played adds the shot that was fired.
 */
#include "game/striker/futile_shots.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "game/board/coin_controller.h"

namespace quorvel {
namespace {

// Positions are rounded to whole cells: 0.118 and 0.123 both become 12 and count as the same
// place, while 0.131 becomes 13.
constexpr float kGrid = 100.0f;  // cells per board unit
// Two candidates are one shot when they are taken from the same place along the same line.
constexpr float kSamePlace = 1e-3f;
constexpr float kSameLine = 0.99996f;  // cos 0.5°

std::uint64_t mix(std::uint64_t h, std::int64_t v) {
    // FNV-1a over the value's bytes.
    for (int i = 0; i < 8; ++i) {
        h ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xffu;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

FutileShots::Board FutileShots::boardOf(const std::vector<engine::ObjectRef>& coins) {
    std::uint64_t h = 14695981039346656037ull;
    // The mixing depends on order and every entry adds a marker, even a missing puck, so the same
    // layout gives the same number only while the list keeps its order.
    for (const engine::ObjectRef& ref : coins) {
        engine::Object* o = ref.get();
        auto* coin = o ? o->getComponent<CoinController>() : nullptr;
        if (!coin || (!coin->isCoinActive && !coin->isResettingCoin) || !o->activeInHierarchy()) {
            h = mix(h, 0);
        } else if (coin->isResettingCoin) {
            h = mix(h, 2);
        } else {
            const glm::vec3 p = o->transform().position();
            h = mix(h, 1);
            h = mix(h, std::lround(p.x * kGrid));
            h = mix(h, std::lround(p.z * kGrid));
        }
    }
    return h;
}

void FutileShots::turnStarts(Board board) {
    board_ = board;
}

bool FutileShots::matches(const AI_Shot& a, const AI_Shot& b) const {
    // The slider and place must agree within 0.001. The dot product is compared with the product
    // of the lengths, so the directions need not be unit vectors.
    return std::fabs(a.sliderPos - b.sliderPos) < kSamePlace &&
           std::fabs(a.strikerPos.x - b.strikerPos.x) < kSamePlace &&
           std::fabs(a.strikerPos.z - b.strikerPos.z) < kSamePlace &&
           glm::dot(a.direction, b.direction) >=
               kSameLine * glm::length(a.direction) * glm::length(b.direction);
}

void FutileShots::screen(std::vector<AI_Shot>& pocketShots, std::vector<AI_Shot>& fallbacks) {
    auto it = played_.find(board_);
    if (it == played_.end() || it->second.empty()) return;
    const std::vector<AI_Shot>& tried = it->second;
    auto futile = [&](const AI_Shot& s) {
        return std::any_of(tried.begin(), tried.end(),
                           [&](const AI_Shot& t) { return matches(s, t); });
    };
    const auto open = [&](const std::vector<AI_Shot>& shots) {
        return std::count_if(shots.begin(), shots.end(),
                             [&](const AI_Shot& s) { return !futile(s); });
    };
    // Counted over both lists before anything is erased, so after a fresh start the caller keeps
    // its full set of candidates.
    if (open(pocketShots) + open(fallbacks) == 0) {
        // Every shot from here has been played: go round them again.
        it->second.clear();
        return;
    }
    std::erase_if(pocketShots, futile);
    std::erase_if(fallbacks, futile);
}

void FutileShots::played(const AI_Shot& shot) {
    played_[board_].push_back(shot);
}

}  // namespace quorvel
