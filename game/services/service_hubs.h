#pragma once
// Builders of the two service hubs, called once per run by ensureHubs(): each makes a persistent
// object under its name ("AppController", "AdsController") with its components and panels.
namespace engine {
class Scene;
}

namespace quorvel {

void createAppControllerHub(engine::Scene& scene);
void createAdsControllerHub(engine::Scene& scene);

}  // namespace quorvel
