/*
 * Builds the shared hooks on first call, whatever the static initialisation order.
 */
#include "game/match/remote_match.h"

namespace quorvel {

MatchHooks& matchHooks() {
    static MatchHooks hooks;
    return hooks;
}

}  // namespace quorvel
