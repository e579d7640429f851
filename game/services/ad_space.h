#pragma once
// The room the ads on screen take, so that screens can lay themselves out around them. In
// reference pixels of the canvas; 0 while the ad is not on screen (no SDK, not loaded, hidden).
//
// The simulated SDK's placements are drawn by the game (ad_placeholder_view.h) at these sizes; a
// phone SDK's anchored banner reports its height the same way.
#include "engine/core/component.h"

namespace quorvel {

inline constexpr float kBannerStripHeight = 160.0f;
// The square banner: 900 × 750 at 60 from the top of the screen.
inline constexpr float kSquareBannerTop = 60.0f;
inline constexpr float kSquareBannerHeight = 750.0f;

// The strip the bottom banner takes along the foot of the screen.
float bottomBannerHeight();
// How far down from the top of the screen the square banner reaches.
float squareBannerBottom();

// Keeps a root's interface clear of the bottom banner: while the banner shows, the root is laid
// out on the part of the screen above it, and drawn smaller when that part is shorter than
// `designHeight` (the height its content was laid out for), so nothing of it goes under the
// banner and nothing in it comes to cover anything else. Full width always: a backdrop or scrim
// of the root still reaches both sides. Without a banner the root stretches over the screen as
// built.
class BannerClearance : public engine::Component {
  public:
    float designHeight = 1920.0f;

    // Applied as the root shows and before every frame is drawn (and before the next frame's
    // presses are taken).
    void onEnable() override { apply(); }
    void lateUpdate() override { apply(); }

  private:
    void apply();
    float applied_ = -1.0f;  // the banner height the layout was made for
    float frameHeight_ = 0.0f, frameWidth_ = 0.0f;
    float scale_ = 1.0f;
};

}  // namespace quorvel
