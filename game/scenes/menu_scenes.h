#pragma once
// The scenes around the board: the splash, the home scene "Home2" with the hub's menus, and the
// result scene "SceneOver".
namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace quorvel {
class DataManager;

inline constexpr const char* kSplashScene = "Splash";

// The hub's menus and popups, built once with the hub under two roots it keeps across loads.
void buildHubMenus(engine::Scene& scene, DataManager& dm);
void buildSplashScene(engine::Scene& scene);
void buildHomeScene(engine::Scene& scene);
void buildSceneOverScene(engine::Scene& scene);
}  // namespace quorvel
