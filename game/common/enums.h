#pragma once
// The small shared enumerations of the game. Values are stored and compared as ints, so each one
// is fixed here for good.

namespace quorvel {

enum class GAME_MODE { LOCAL = 0, CHALLENGE = 1, CPU = 2, MULTIPLAYER = 3, PRACTICE = 4 };
enum class TURN { NONE = 0, PLAYER_1 = 1, PLAYER_2 = 2 };
enum class SITTING_TYPE { SAME_SIDE = 0, OPPOSITE_SIDE = 1, OPPOSITE_NO_ROTATION = 2 };
enum class SCREEN_TYPE {
    HOME = 0,
    PROFILE = 1,
    SHOP = 2,
    SETTING = 3,
    CHALLENGE = 4,
    CPU = 5,
    LOCAL = 6,
    MULTIPLAYER = 7,
    PRACTICE = 8,
    RATEUS = 9,
    EXIT = 10,
    GAMEOVER = 11,
    ABOUT = 12,
    HELP = 13,
    FINDINGOPPONENT = 14,
    GAMEOVER_MULTIPLAYER = 15
};
enum class SCENE_ON { SPLASH = 0, HOME = 1, GAME = 2, GAMEOVER = 3 };
enum class CONNECTION_STATE { DISCONNECTED = 0, CONNECTED = 1, CONNECTING = 2, UNKNOWN = 3 };
enum class AD_STATUS { NONE = 0, CLOSED = 1, FAILED = 2, COMPLETED = 3 };
enum class COIN_FLYER_TYPE { FINDING_OPPONENT = 0, COLLECTING_REWARD = 1 };

const char* toString(GAME_MODE m);
const char* toString(TURN t);

// Why the simulated online opponent may chat.
enum class CHAT_TYPE { WELCOME = 0, LATE = 1, RESPONSE = 2, JUSTSEND = 3 };

}  // namespace quorvel
