#pragma once
// Where the ad components reach the advertising SDK, and whether there is one. The game's rule:
// ads run only on a phone whose SDK is there. Anywhere else (the desktop, or a phone whose SDK
// did not come up) interstitials are skipped and rewarded requests succeed at once, so revives
// and reward cards keep working without ads.
namespace engine {
class AdService;
}

namespace quorvel {

// Null when the runtime has no platform.
engine::AdService* adService();
bool adSdkPresent();

}  // namespace quorvel
