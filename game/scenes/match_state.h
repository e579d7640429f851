#pragma once
// The match as the automation driver's "state" command reports it (null when no board is loaded).
#include <nlohmann/json.hpp>

namespace quorvel {
nlohmann::json matchState();
// The one-line result that headless autoplay prints when a match ends.
nlohmann::json matchResult();
}  // namespace quorvel
