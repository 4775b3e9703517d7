#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
struct Template;
}
class AssetsContainer;
namespace Davizuz::Merge {
class InventoryController;
}
using Davizuz::Merge::InventoryController;

// Builds the level of every run (avatar, ramp zone, obstacle, signs, two rows of targets) and
// keeps the rows filled ahead of the flying avatar.
class LevelController : public engine::Component {
public:
    static inline LevelController* Instance = nullptr;
    static inline AssetsContainer* Assets = nullptr;

    const engine::Template* _playerPrefab = nullptr;
    const engine::Template* _jumpZonePrefab = nullptr;
    const engine::Template* _obstaclePrefab = nullptr;
    const engine::Template* _currentFlySignPrefab = nullptr;
    const engine::Template* _maxFlySignPrefab = nullptr;
    float m_jumpZonePositionZ = 15;
    float m_obstaclePositionZ = 2;
    std::vector<const engine::Template*> m_dynamicPrefabs;
    std::vector<const engine::Template*> m_staticBouncePrefabs;
    std::vector<const engine::Template*> m_staticDeathPrefabs;
    float m_firstJumperPosition = 75;
    int m_firstJumpersAmount = 6;
    float m_jumperMinDistance = 25;
    float m_jumperMaxDistance = 50;
    float m_firstDynamicTargetPosition = 75;
    int m_dynamicTargetAmount = 5;
    float m_dynamicTargetMinDistance = 10;
    float m_dynamicTargetMaxDistance = 16;
    float m_tramplinChanceFactor = 0.1f;
    float m_tramplinDeathPrefabOffset = 12;
    engine::Ref<InventoryController> m_inventoryController;
    int m_bikeRandomIndex = 0;

    engine::Ref<engine::GameObject> m_game;  // the level root, "Game"
    engine::Ref<engine::GameObject> m_player;
    engine::Ref<engine::GameObject> m_jumpZone;
    engine::Ref<engine::GameObject> m_obstacle;
    engine::Ref<engine::GameObject> m_maxFlySign;
    engine::Ref<engine::GameObject> m_currentFlySign;
    std::vector<engine::Ref<engine::GameObject>> m_jumpersList;
    std::vector<engine::Ref<engine::GameObject>> m_bikeDriversList;
    std::vector<engine::Ref<engine::GameObject>> m_tramplinList;

    void GenerateLevel();
    void SetLevelStart();
    void GenerateObjects(float bikeTimeOffset);
    const engine::Template* GetRandomBike(const std::vector<const engine::Template*>& list);
    void DestroyLevel();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::GameObject* Clone(const engine::Template* t, float z);
    engine::GameObject* CloneAt(const engine::Template* t, float z);  // keeps the template's height
    void LeaveOutIfPassed(engine::GameObject& go);
    const engine::Template* RandomEntry(const std::vector<const engine::Template*>& list);
};
