#include "game/player/constants.h"

#include <cstdlib>

namespace quorvel {

std::string Constants::PRIVACY_URL() {
    // Set at build or launch time; an empty address opens nothing.
    if (const char* v = std::getenv("QUORVEL_PRIVACY_URL")) return v;
    return "https://quorvel.example/privacy";
}

}  // namespace quorvel
