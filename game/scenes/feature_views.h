#pragma once
// Builders of the hub's feature views that sit beside the home menus: the rewards popup, the
// shop screen, the share and link buttons and the first-run tutorial pages. Each is called once
// from buildHubMenus with the roots the hub keeps across scene loads.
namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace quorvel {
class DataManager;

// The how-to-play demonstration board, opened from the About panel.
inline constexpr const char* kTutorialBoardScene = "TutorialBoard";
void buildTutorialBoardScene(engine::Scene& scene);

void buildRewardsPopup(engine::Scene& scene, engine::Object& popups, DataManager& dm);
void buildLinkViews(engine::Scene& scene, engine::Object& popups, DataManager& dm);
void buildTutorialPages(engine::Scene& scene, engine::Object& popups, DataManager& dm);
// The small motions of the menus, given to elements the builders above and the home menus made.
void attachMenuMotions(engine::Scene& scene, engine::Object& menus, engine::Object& popups);
void buildShopScreen(engine::Scene& scene, engine::Object& menus, DataManager& dm);
}  // namespace quorvel
