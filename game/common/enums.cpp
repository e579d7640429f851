/*
 * Gives the names of the game mode and turn values as string literals, which callers need not
 * free. A number outside the enum, such as one cast from a bad stored int, gives "?" and not null.
 */
#include "game/common/enums.h"

namespace quorvel {

const char* toString(GAME_MODE m) {
    switch (m) {
        case GAME_MODE::LOCAL:
            return "LOCAL";
        case GAME_MODE::CHALLENGE:
            return "CHALLENGE";
        case GAME_MODE::CPU:
            return "CPU";
        case GAME_MODE::MULTIPLAYER:
            return "MULTIPLAYER";
        case GAME_MODE::PRACTICE:
            return "PRACTICE";
    }
    return "?";
}

const char* toString(TURN t) {
    switch (t) {
        case TURN::NONE:
            return "NONE";
        case TURN::PLAYER_1:
            return "PLAYER_1";
        case TURN::PLAYER_2:
            return "PLAYER_2";
    }
    return "?";
}

}  // namespace quorvel
