#pragma once
// Builds the online screens with the menu hub: the room list (a home panel) and the matchmaking
// screen with its result mode (a root of its own drawn over the board, under the popups), and the
// online hub that holds them.
namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace quorvel {
class DataManager;

void buildOnlineViews(engine::Scene& scene, engine::Object& menus, DataManager& dm);
}  // namespace quorvel
