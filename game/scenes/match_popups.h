#pragma once
// The board's pause button (in the row of board controls, left of undo), the pause popup, the
// how-to-play pages and the revive offer, wired into "PauseMenu", "TutorialManager" and
// "ReviveOffer". Called once by the board scene's builder, after its main panel and controls.
namespace engine {
class Scene;
}

namespace quorvel {

class GameManager;

void buildMatchPopups(engine::Scene& scene, GameManager& gm);

}  // namespace quorvel
