#pragma once
namespace engine {
class Scene;
}
namespace quorvel {
// Builds the board scene "Game2": camera, board, rim, pockets, 19 pucks, two strikers with their
// controls, the player panels, the toast and the banner, and the match controller. The parts and
// the order they are built in are in game_scene_parts.h.
void buildGameScene(engine::Scene& scene);
void registerScenes();
}  // namespace quorvel
