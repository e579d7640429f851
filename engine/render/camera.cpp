#include "engine/render/camera.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/renderer.h"

namespace engine {

std::vector<Camera*>& Camera::all() {
    static std::vector<Camera*> cameras;
    return cameras;
}

Camera::Camera() {
    all().push_back(this);
}

Camera::~Camera() {
    std::erase(all(), this);
}

Camera* Camera::main() {
    if (!Runtime::exists()) return nullptr;
    Runtime& rt = Runtime::instance();
    // The first in creation order of the objects in play (the active and the persistent scene),
    // one camera per object: its first.
    Camera* tagged = nullptr;
    Camera* any = nullptr;
    auto earlier = [](const Camera* a, const Camera* b) {
        return !b || a->object().creationSerial() < b->object().creationSerial();
    };
    for (Camera* c : all()) {
        if (!c->hasObject()) continue;
        const Object& o = c->object();
        if (o.scene() != &rt.activeScene() && o.scene() != &rt.persistentScene()) continue;
        if (!o.activeInHierarchy() || o.isDestroyed() || !c->enabled()) continue;
        if (o.getComponent<Camera>() != c) continue;
        if (o.compareTag(kMainCameraTag)) {
            if (earlier(c, tagged)) tagged = c;
        } else if (earlier(c, any)) {
            any = c;
        }
    }
    if (tagged) return tagged;
    return any;
}

glm::ivec2 Camera::screenSize() const {
    if (Runtime::exists() && Runtime::instance().renderer && Runtime::instance().renderer->isOpen())
        return Runtime::instance().renderer->size();
    return {540, 960};
}

float Camera::pixelsPerUnit() const {
    return static_cast<float>(screenSize().y) / (2.0f * std::max(orthographicSize, 1e-4f));
}

glm::vec2 Camera::worldToScreen(glm::vec3 world) const {
    const glm::quat q = transform().rotation();
    const glm::vec3 right = q * glm::vec3(1, 0, 0), up = q * glm::vec3(0, 1, 0);
    const glm::vec3 d = world - transform().position();
    const glm::vec2 half = glm::vec2(screenSize()) * 0.5f;
    const float ppu = pixelsPerUnit();
    return {half.x + glm::dot(d, right) * ppu, half.y - glm::dot(d, up) * ppu};
}

glm::vec3 Camera::screenToNearPlane(glm::vec2 screen) const {
    const glm::quat q = transform().rotation();
    const glm::vec2 half = glm::vec2(screenSize()) * 0.5f;
    // A point that is no number is refused: it reads as the screen's centre, so no NaN or
    // infinity ever reaches a world position.
    if (!std::isfinite(screen.x) || !std::isfinite(screen.y)) screen = half;
    const float ppu = pixelsPerUnit();
    const float sx = (screen.x - half.x) / ppu, sy = (half.y - screen.y) / ppu;
    return transform().position() + q * glm::vec3(sx, sy, nearClipPlane);
}

glm::vec3 Camera::screenToWorld(glm::vec2 screen, float planeY) const {
    const glm::vec3 forward = transform().rotation() * glm::vec3(0, 0, 1);
    glm::vec3 p = screenToNearPlane(screen);
    // Slide along the view direction onto the plane; a camera looking sideways keeps the
    // near-plane point's x and z.
    if (std::abs(forward.y) > 1e-5f) p += forward * ((planeY - p.y) / forward.y);
    p.y = planeY;
    return p;
}

float Camera::screenAngleOf(glm::vec3 worldDirection) const {
    const glm::vec2 a = worldToScreen(transform().position());
    const glm::vec2 b = worldToScreen(transform().position() + worldDirection);
    const glm::vec2 d = b - a;
    // Screen "up" is −y: an upright direction gives 0.
    return glm::degrees(std::atan2(d.x, -d.y));
}

}  // namespace engine
