#pragma once

namespace engine {
class Scene;
}

namespace liftoff {

// The platform showcase (`liftoff --demo`): a lit, shadowed, fogged road through a field of
// bright low-poly shapes under a gradient sky, with a ramp, coins, trees, clouds, 3D text and
// the world bend, while the camera drives down the road; the user interface of DemoUi on top.
// Everything is built in a build scope.
void BuildDemoScene(engine::Scene& scene);

}  // namespace liftoff
