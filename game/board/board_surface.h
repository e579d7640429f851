#pragma once
// The playing surface's material: its friction is averaged with every piece's as they slide.
#include <memory>

#include "engine/core/component.h"

namespace engine {
class PhysicsMaterial;
}

namespace quorvel {

class BoardSurface : public engine::Component {
  public:
    explicit BoardSurface(std::shared_ptr<engine::PhysicsMaterial> material)
        : material_(std::move(material)) {}
    const std::shared_ptr<engine::PhysicsMaterial>& material() const { return material_; }
    void awake() override;

  private:
    std::shared_ptr<engine::PhysicsMaterial> material_;
};

}  // namespace quorvel
