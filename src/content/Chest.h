#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace content {

// The reward chest: a wooden chest with a gem on its lid, a hat holder, the burst point and a
// floating "+ N" label; and the flying diamond it bursts out (a physics gem).
engine::GameObject* BuildTreasureChest(engine::Scene& s);
engine::GameObject* BuildFlyingDiamond(engine::Scene& s);
inline constexpr const char* kFlyingDiamondTemplate = "FlyingDiamond";

}  // namespace content
