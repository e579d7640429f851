#pragma once
// The board camera: orthographic, its picture set by its Transform.
//
// A camera looking down on the board has Euler angles (90, y, z): the screen's up direction on
// the board is then (sin(y − z), 0, cos(y − z)), so z = 180 turns the picture upside down and y
// turns the view. Any other rotation is projected the same way (along the camera's forward axis).
// `orthographicSize` is half the visible height in world units; the width follows the screen's
// shape. Screen points are window pixels with the origin at the top left.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/color.h"

namespace engine {

class Camera : public Component {
  public:
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    Color backgroundColor = Color::rgb(0x0F3B3A);

    Camera();
    ~Camera() override;
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // The tag that makes a camera the main one.
    static constexpr const char* kMainCameraTag = "MainCamera";
    // The camera tagged kMainCameraTag (first in creation order), else the first active camera.
    static Camera* main();

    glm::vec2 worldToScreen(glm::vec3 world) const;
    // The point of the board plane (y = planeY) under a screen point.
    // A screen point with a NaN or infinite coordinate is taken as the screen's centre.
    glm::vec3 screenToWorld(glm::vec2 screen, float planeY = 0.0f) const;
    // The screen point on the camera's near clipping plane.
    glm::vec3 screenToNearPlane(glm::vec2 screen) const;
    // Window pixels per world unit.
    float pixelsPerUnit() const;
    // The renderer's size when there is one, else the 540×960 portrait default.
    glm::ivec2 screenSize() const;
    // Screen-space turn of the world's +z axis (degrees, clockwise): used to draw flat pictures.
    float screenAngleOf(glm::vec3 worldDirection) const;

  private:
    // Every camera alive, so main() looks at a handful of components, not at every object.
    static std::vector<Camera*>& all();
};

}  // namespace engine
