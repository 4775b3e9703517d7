#pragma once

namespace engine {
class Scene;
}

namespace content {

// The sound manager with one sound source per game sound name, the vibration pattern player,
// the real-time delayed calls and the frame-rate quality components.
void BuildFeedback(engine::Scene& scene);

}  // namespace content
