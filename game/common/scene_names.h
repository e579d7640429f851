/*
 * Holds the home, game and game-over scenes' name strings as constants.
 */
#pragma once
namespace quorvel::scenes {
inline constexpr const char* kHome = "Home2";
inline constexpr const char* kGame = "Game2";
inline constexpr const char* kGameOver = "SceneOver";
}  // namespace quorvel::scenes
