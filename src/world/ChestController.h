#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
struct Template;
class Collider;
}  // namespace engine

// A chest placed ahead of the avatar on a new record: it shows a new hat on its lid, or bursts
// out diamonds that fall back under physics and then fly to the run display's counter.
class ChestController : public engine::Component {
public:
    // Most gems one chest bursts; a larger reward is paid in full but shown with this many.
    static constexpr int kMaxBurstDiamonds = 50;
    engine::Ref<engine::GameObject> m_hatRoot;
    engine::Ref<engine::GameObject> m_diamond;
    const engine::Template* m_diamondMoved = nullptr;
    engine::Ref<engine::GameObject> m_spawnPoint;
    engine::Ref<engine::GameObject> m_txtDiamonds;
    std::vector<engine::Ref<engine::GameObject>> m_spawnedDiamonds;

    void ShowHat(int hatNum);
    void ShowDiamond(int diamonds, engine::GameObject* target, int addedDiamonds);
    engine::Routine DiamondShot(float time, int diamonds, float delay);
    void DiamondsFly(engine::GameObject* target, int addedDiamonds);

private:
    void SetLabel(const std::string& text);
    engine::Ref<engine::GameObject> m_hat;
    std::vector<engine::Collider*> colliders_;  // one gem's, within one call
};
