#include "game/services/ad_space.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/platform/ad_service.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/services/ad_sdk.h"

namespace quorvel {

namespace {
bool onScreen(engine::AdKind kind) {
    engine::AdService* ads = adService();
    return adSdkPresent() && ads->isShowing(kind);
}
}  // namespace

float bottomBannerHeight() {
    return onScreen(engine::AdKind::Banner) ? kBannerStripHeight : 0.0f;
}

float squareBannerBottom() {
    return onScreen(engine::AdKind::SquareBanner) ? kSquareBannerTop + kSquareBannerHeight : 0.0f;
}

void BannerClearance::apply() {
    const float banner = bottomBannerHeight();
    const engine::CanvasFrame frame = engine::Canvas::frame();
    if (banner == applied_ && frame.size.x == frameWidth_ && frame.size.y == frameHeight_) return;
    // Looked for only when the layout changes: this runs every frame.
    auto* rt = object().getComponent<engine::RectTransform>();
    if (!rt) return;
    applied_ = banner;
    frameWidth_ = frame.size.x;
    frameHeight_ = frame.size.y;
    if (banner <= 0.0f) {
        // As built: stretched over the whole screen.
        rt->stretch();
        object().transform().setLocalScale(glm::vec3(1.0f));
        scale_ = 1.0f;
        return;
    }
    // Laid out on a rectangle that, drawn at `scale_` from the top middle of the screen, covers
    // the screen's whole width and reaches down to the banner.
    const float above = std::max(1.0f, frame.size.y - banner);
    scale_ = std::min(1.0f, above / designHeight);
    rt->setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rt->pivot = {0.5f, 0.0f};
    rt->anchoredPosition = {0.0f, 0.0f};
    rt->sizeDelta = {frame.size.x / scale_ - frame.size.x, above / scale_ - frame.size.y};
    object().transform().setLocalScale({scale_, scale_, 1.0f});
}

}  // namespace quorvel
