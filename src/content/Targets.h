#pragma once
#include <string>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace content {

// Static targets that bounce the flying avatar (tagged "Jumper"); `variant` picks the look.
engine::GameObject* BuildBouncer(engine::Scene& scene, int variant);
// A deadly wall placed behind a skate ramp: hitting it stops the avatar dead.
engine::GameObject* BuildDeathWall(engine::Scene& scene, int variant);
// A skate ramp: a kicker the sliding avatar runs up and is thrown off.
engine::GameObject* BuildSkateRamp(engine::Scene& scene);
// A target rider on a bike that rides ahead and swerves around obstacle zones.
engine::GameObject* BuildTargetRider(engine::Scene& scene, int variant);

// Effects, the chest, hats and the distance signs.
engine::GameObject* BuildDust(engine::Scene& scene);
engine::GameObject* BuildSplash(engine::Scene& scene);
engine::GameObject* BuildConfetti(engine::Scene& scene);
engine::GameObject* BuildChest(engine::Scene& scene);
engine::GameObject* BuildFlySign(engine::Scene& scene);
engine::GameObject* BuildRecordSign(engine::Scene& scene);

}  // namespace content
