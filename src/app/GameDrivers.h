#pragma once

namespace engine {
class Scene;
}

namespace liftoff::app {

// The tools that drive a built game scene from outside it: the trace writer of run
// results (always) and the autoplay bot (when asked). They are not part of the game, so
// the scene builder knows nothing of them; the app and the test fixtures add them here.
void AddGameDrivers(engine::Scene& scene, bool autoplay, int quitAfterRuns);

}  // namespace liftoff::app
