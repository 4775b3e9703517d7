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
    // The two rows, oldest first. A slot is empty when its target was left out: it would have
    // stood out of sight behind the camera when it was added (a late game's speeds).
    std::vector<engine::Ref<engine::GameObject>> m_jumpersList;
    std::vector<engine::Ref<engine::GameObject>> m_bikeDriversList;
    std::vector<engine::Ref<engine::GameObject>> m_tramplinList;
    // Where each slot's target was placed, beside the lists: an empty slot still has its place.
    std::vector<float> m_jumpersZ;
    std::vector<float> m_bikeDriversZ;

    void GenerateLevel();
    void SetLevelStart();
    void GenerateObjects(float bikeTimeOffset);
    const engine::Template* GetRandomBike(const std::vector<const engine::Template*>& list);
    void DestroyLevel();
    // Where a row's slot stands: its target's position, or for a slot left out where it would
    // have stood.
    float JumperZ(std::size_t i) const { return SlotZ(m_jumpersList, m_jumpersZ, i); }
    float BikeDriverZ(std::size_t i) const { return SlotZ(m_bikeDriversList, m_bikeDriversZ, i); }
    // Behind the camera looking down the road, far enough that nothing there can be seen or
    // reached any more (false without a camera).
    static bool OutOfSightBehind(float z);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::GameObject* Clone(const engine::Template* t, float z);
    engine::GameObject* CloneAt(const engine::Template* t, float z);  // keeps the template's height
    // Adds a target to a row (none when it would stand out of sight behind the camera) and
    // retires the row's oldest; false when there is no template to clone.
    bool Advance(std::vector<engine::Ref<engine::GameObject>>& row, std::vector<float>& zs,
                 const engine::Template* t, float z);
    static float SlotZ(const std::vector<engine::Ref<engine::GameObject>>& row, const std::vector<float>& zs,
                       std::size_t i);
    const engine::Template* RandomEntry(const std::vector<const engine::Template*>& list);
};
