#pragma once
// The screen-space canvas that every interface element of the persistent and active scenes is
// laid out on and drawn by.
//
// Scale: the reference layout is 1080×1920 (portrait) and is scaled by
//   scale = min(screen width / 1080, screen height / 1920)
// so the whole reference layout always fits: 540×960 gives 0.5 and a 1:1 picture of the layout;
// a wide 960×540 window gives 0.28, the canvas is then 3413×1920 reference pixels wide and
// elements anchored to the sides move out to the sides while centred ones keep their size.
//
// Draw order is hierarchy order: root elements (an object with a RectTransform whose parent has
// none) by sortingOrder, then creation order; children after their parent, in child order. An
// inactive object, or one under a CanvasGroup with alpha 0, is not drawn and takes no presses.
//
// Presses (pick): the last-drawn element under the point that is a raycast target (a Graphic with
// raycastTarget, or a control) decides. If it belongs to a control (its own object or the nearest
// ancestor with a Selectable) that is interactable, that control's object gets the press. If the
// control is not interactable the search goes on to the element below. A plain raycast target
// with no control above it takes the press for its own object and blocks the world behind it.
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/input.h"
#include "engine/render/pixel_rect.h"

namespace engine {

class Renderer;
class Object;
class RectTransform;

struct CanvasFrame {
    float scale = 1.0f;            // window pixels per reference pixel
    glm::vec2 size{1080, 1920};    // canvas size in reference pixels
    glm::vec2 screen{1080, 1920};  // window pixels
};

class Canvas {
  public:
    explicit Canvas(Renderer* renderer = nullptr) : renderer_(renderer) {}

    static constexpr glm::vec2 referenceResolution{1080.0f, 1920.0f};
    // The frame of the runtime's canvas (or, without one, of the runtime's renderer, or of the
    // reference resolution itself).
    static CanvasFrame frame();
    CanvasFrame ownFrame() const;
    // Tests without a renderer can pretend a screen size.
    void setScreenSize(std::optional<glm::ivec2> size) { screenOverride_ = size; }

    void draw();
    UiHit pick(glm::vec2 screen) const;
    // Installs this canvas as the input's interface picker.
    void connect(Input& input);
    std::vector<Object*> roots() const;

    // Texts a player can see now (drawn, not fully transparent, not empty), in draw order:
    // what the automation driver reads off the screen.
    struct TextOnScreen {
        Object* object;
        std::string text;
        PixelRect rect;  // the element's bounds, window pixels
    };
    std::vector<TextOnScreen> visibleTexts() const;

    // Visits every visible element in draw order.
    struct Node {
        Object* object;
        RectTransform* rect;
        glm::mat3 toScreen;
        glm::vec2 size;
        float alpha;                    // product of the CanvasGroup alphas above and on it
        bool interactable;              // every CanvasGroup above allows interaction
        bool blocks;                    // every CanvasGroup above blocks presses
        std::optional<PixelRect> clip;  // from the RectMasks above, window pixels
    };
    void walk(const std::function<void(const Node&)>& visit) const;

    // What draw() draws, as a list of items (one element each, with its shadow and outline) in
    // draw order, for Renderer::drawItems. Each item sets its own clip, so any run of them can be
    // drawn alone. Gathered once; valid until the interface changes.
    class Layer {
      public:
        std::size_t size() const { return nodes_.size(); }
        void draw(std::size_t item) const;

      private:
        friend class Canvas;
        Renderer* renderer_ = nullptr;
        float scale_ = 1.0f;
        std::vector<Node> nodes_;
    };
    Layer layer() const;

  private:
    void walkObject(Object* o, const Node& parent,
                    const std::function<void(const Node&)>& visit) const;
    Renderer* drawingRenderer() const;
    Renderer* renderer_;
    std::optional<glm::ivec2> screenOverride_;
};

}  // namespace engine
