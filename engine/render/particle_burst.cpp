/*
 * Simulates and draws a burst on the y plane of its object. play() appends particles, update()
 * ages and moves them and removes the expired ones, and draw() projects the survivors through the
 * camera. All of them share one particle list, so an empty list means there is nothing to do.
 */
#include "engine/render/particle_burst.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"

namespace engine {
namespace {
constexpr Color kConfetti[] = {Color::rgb(0xFFD23F), Color::rgb(0xFF4D4D), Color::rgb(0x4DA3FF),
                               Color::rgb(0x3DDC84), Color::rgb(0xF5B700), Color::rgb(0xFFFFFF)};
}

void ParticleBurst::awake() {
    // Multiplying by an odd constant maps different serials to different seeds, while the same
    // serial repeats its pattern.
    random_.setSeed(0x9a7c1e5ull ^ (object().creationSerial() * 0x9E3779B97F4A7C15ull));
}

void ParticleBurst::play() {
    const glm::vec3 origin = transform().position();
    for (int i = 0; i < burstCount; ++i) {
        Particle p;
        p.position = origin;
        const float a = random_.range(0.0f, glm::two_pi<float>());
        const float s = random_.range(speedMin, speedMax);
        p.velocity = {std::cos(a) * s, 0.0f, std::sin(a) * s};
        p.color = confetti ? kConfetti[random_.range(0, static_cast<int>(std::size(kConfetti)))]
                           : startColor;
        p.angle = random_.range(0.0f, 360.0f);
        p.spin = confetti ? random_.range(-540.0f, 540.0f) : 0.0f;
        particles_.push_back(p);
    }
}

void ParticleBurst::stop() {
    particles_.clear();
}

void ParticleBurst::update() {
    if (particles_.empty()) return;
    const float dt = Runtime::instance().time().deltaTime;
    for (auto& p : particles_) {
        p.age += dt;
        p.position += p.velocity * dt;
        // The clamp stops a long frame from reversing the motion: at dt = 0.1 the factor is 0.85,
        // and from about 0.67 s on it is 0.
        p.velocity *= std::max(0.0f, 1.0f - 1.5f * dt);  // air drag: the burst slows as it fades
        p.angle += p.spin * dt;
    }
    std::erase_if(particles_, [&](const Particle& p) { return p.age >= lifetime; });
}

void ParticleBurst::draw(Renderer& renderer, const Camera& camera) const {
    if (particles_.empty()) return;
    const std::string& path = !sprite.empty() ? sprite
                              : confetti      ? std::string("art/fx/confetti.svg")
                                              : std::string("art/fx/particle.svg");
    const float px = particleSize * camera.pixelsPerUnit();
    // Rounded up to whole pixels: 0.08 units at 96 pixels per unit is 7.68, so an 8-pixel picture
    // is requested.
    TexturePtr tex = renderer.textures().get(path, glm::ivec2(static_cast<int>(std::ceil(px))));
    const float viewTurn = camera.screenAngleOf({0, 0, 1});
    for (const auto& p : particles_) {
        // Opacity falls linearly, so age 0.35 of 0.7 gives half. The guard avoids dividing by a
        // zero lifetime.
        const float life = lifetime > 0.0f ? 1.0f - p.age / lifetime : 0.0f;
        const Color c = p.color.withAlpha(p.color.a * life);
        const glm::vec2 at = camera.worldToScreen(p.position);
        const glm::vec2 sz = confetti ? glm::vec2(px, px * 0.6f) : glm::vec2(px);
        if (tex)
            renderer.drawTexture(tex.get(), at, sz, p.angle + viewTurn, c);
        else
            renderer.fillCircle(at, px * 0.5f, c);
    }
}

}  // namespace engine
