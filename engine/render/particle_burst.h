#pragma once
// A short burst of flat particles at the object's position, flying out along the board and
// fading to nothing over their lifetime (no gravity). Confetti mode gives each particle a random
// bright colour and a spin. Particles advance with scaled game time, so a paused game freezes
// them.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/random.h"
#include "engine/render/color.h"

namespace engine {

class Renderer;
class Camera;

class ParticleBurst : public Component {
  public:
    int burstCount = 24;
    Color startColor = Color::white();
    float speedMin = 0.8f, speedMax = 2.0f;  // world units per second
    float lifetime = 0.7f;                   // seconds
    float particleSize = 0.08f;              // world units
    bool confetti = false;
    std::string sprite;  // empty: the default dot (or confetti piece)

    // Starts a new burst; particles of an earlier burst keep flying.
    void play();
    void stop();
    bool isPlaying() const { return !particles_.empty(); }
    std::size_t aliveCount() const { return particles_.size(); }

    // Each burst draws its own pattern, the same in every run.
    void awake() override;
    void update() override;
    void draw(Renderer& renderer, const Camera& camera) const;

  private:
    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        Color color;
        float age = 0.0f;
        float angle = 0.0f, spin = 0.0f;
    };
    std::vector<Particle> particles_;
    Random random_{0x9a7c1e5};
};

}  // namespace engine
