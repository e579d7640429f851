#pragma once
// The bounce that counters, icons and popups get when their value changes: scale 0, then 1.3
// over 0.1 s, then 1 over 0.1 s.
namespace engine {
class Transform;
}
namespace quorvel {
void bounceAnimation(engine::Transform& target);
}
