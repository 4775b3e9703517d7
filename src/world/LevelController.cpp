#include "world/LevelController.h"

#include "cosmetics/SkinChange.h"
#include "merge/InventoryController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "profile/Stats.h"
#include "run/Data.h"
#include "run/PlayerController.h"
#include "world/AssetsContainer.h"

namespace {
constexpr glm::quat kNoRotation{1, 0, 0, 0};

// How far behind the camera a target must stand to be out of sight and reach.
constexpr float kOutOfSightBehind = 30.0f;
}  // namespace

void LevelController::Awake() {
    Instance = this;
    Assets = scene().FindObjectOfType<AssetsContainer>(true);
}

void LevelController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

engine::GameObject* LevelController::Clone(const engine::Template* t, float z) {
    if (!t || !m_game) return nullptr;
    return scene().Instantiate(*t, glm::vec3(0, 0, z), kNoRotation, &m_game->transform());
}

// At a late game's speeds the avatar passes several targets in a frame, so the rows, which add
// one target a frame, fall behind it: a new target would then stand behind the camera, where
// nothing can see or reach it before it is removed. Such a target is not cloned at all (its
// slot keeps its place), and a retired target out there goes at once instead of a second later,
// so that neither costs physics, updates or a clone and teardown; everything else about the
// rows stays as it was.
bool LevelController::OutOfSightBehind(float z) {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    const engine::Transform& view = cam->transform();
    if (view.forward().z < 0.5f) return false;  // not looking down the road
    return z < view.position().z - kOutOfSightBehind;
}

float LevelController::SlotZ(const std::vector<engine::Ref<engine::GameObject>>& row,
                             const std::vector<float>& zs, std::size_t i) {
    if (const engine::Ref<engine::GameObject>& go = row[i]) return go->transform().position().z;
    return i < zs.size() ? zs[i] : 0.0f;  // left out: where it was placed
}

bool LevelController::Advance(std::vector<engine::Ref<engine::GameObject>>& row, std::vector<float>& zs,
                              const engine::Template* t, float z) {
    if (!t || !m_game) return false;
    const bool leftOut = OutOfSightBehind(z);
    engine::GameObject* go = leftOut ? nullptr : Clone(t, z);
    if (!go && !leftOut) return false;
    zs.resize(row.size());  // a row filled from outside has no places yet: its targets' own count
    if (engine::GameObject* oldest = row.front().get())
        scene().Destroy(oldest, OutOfSightBehind(oldest->transform().position().z) ? 0.0f : 1.0f);
    row.erase(row.begin());
    zs.erase(zs.begin());
    row.emplace_back(go);
    zs.push_back(z);
    return true;
}

engine::GameObject* LevelController::CloneAt(const engine::Template* t, float z) {
    if (!t || !m_game) return nullptr;
    engine::GameObject* go = scene().Instantiate(*t, &m_game->transform());
    if (!go) return nullptr;
    const glm::vec3 own = go->transform().localPosition();
    go->transform().position(glm::vec3(own.x, own.y, z));
    go->transform().rotation(kNoRotation);
    return go;
}

const engine::Template* LevelController::RandomEntry(const std::vector<const engine::Template*>& list) {
    if (list.empty()) {
        engine::Log::Error("LevelController: an empty template list in the scene");
        return nullptr;
    }
    return list[engine::Random::Range(0, static_cast<int>(list.size()))];
}

const engine::Template* LevelController::GetRandomBike(const std::vector<const engine::Template*>& list) {
    const int n = static_cast<int>(list.size());
    if (n == 0) {
        engine::Log::Error("LevelController: no target rider templates in the scene");
        return nullptr;
    }
    int r = engine::Random::Range(0, n);
    if (n > 1) {
        while (r == m_bikeRandomIndex) r = engine::Random::Range(0, n);
        m_bikeRandomIndex = r;
    }
    return list[r];
}

void LevelController::DestroyLevel() {
    m_jumpersList.clear();
    m_bikeDriversList.clear();
    m_jumpersZ.clear();
    m_bikeDriversZ.clear();
    if (m_game) scene().Destroy(m_game.get());
    m_game.reset();
}

void LevelController::GenerateLevel() {
    DestroyLevel();
    m_game = scene().CreateGameObject("Game", &transform());
    m_game->transform().ReserveChildren(256);  // targets, dust puffs and thrown parts come and go
    if (_playerPrefab) m_player = scene().Instantiate(*_playerPrefab, &m_game->transform());
    if (m_inventoryController && m_player)
        m_inventoryController->SetCustomisationController(m_player->GetComponent<SkinChange>());
    GenerateObjects(0);
    Data::s_jumpLinePositionZ = m_jumpZonePositionZ + m_obstaclePositionZ;
}

void LevelController::GenerateObjects(float) {
    for (auto* list : {&m_jumpersList, &m_bikeDriversList, &m_tramplinList}) {
        for (auto& go : *list)
            if (go) scene().Destroy(go.get());
        list->clear();
    }
    m_jumpersZ.clear();
    m_bikeDriversZ.clear();
    auto add = [](std::vector<engine::Ref<engine::GameObject>>& row, std::vector<float>& zs,
                  engine::GameObject* go, float z) {
        if (!go) return;
        row.emplace_back(go);
        zs.push_back(z);
    };
    float z = m_firstJumperPosition;
    for (int i = 0; i < m_firstJumpersAmount; ++i) {
        const float r = engine::Random::value();
        if (r <= m_tramplinChanceFactor) {
            add(m_jumpersList, m_jumpersZ, Clone(Assets ? Assets->m_skateTramplin : nullptr, z), z);
            const float deathZ = z + m_tramplinDeathPrefabOffset;
            add(m_jumpersList, m_jumpersZ, Clone(RandomEntry(m_staticDeathPrefabs), deathZ), deathZ);
        } else {
            add(m_jumpersList, m_jumpersZ, Clone(RandomEntry(m_staticBouncePrefabs), z), z);
        }
        z += engine::Random::Range(m_jumperMinDistance, m_jumperMaxDistance);
    }
    z = m_firstDynamicTargetPosition;
    for (int i = 0; i < m_dynamicTargetAmount; ++i) {
        add(m_bikeDriversList, m_bikeDriversZ, Clone(GetRandomBike(m_dynamicPrefabs), z), z);
        z += engine::Random::Range(0.5f * m_dynamicTargetMinDistance, m_dynamicTargetMinDistance);
    }
}

void LevelController::SetLevelStart() {
    const float p = Data::s_playerPosition.z;
    m_jumpZone = CloneAt(_jumpZonePrefab, p + m_jumpZonePositionZ);
    m_obstacle = CloneAt(_obstaclePrefab, p + m_jumpZonePositionZ + m_obstaclePositionZ);
    if (Stats::MaxFlyDistance() > 10)
        m_maxFlySign = CloneAt(_maxFlySignPrefab, Stats::MaxFlyDistance() + Data::s_jumpLinePositionZ);
    m_currentFlySign = CloneAt(_currentFlySignPrefab, p + m_jumpZonePositionZ);
}

void LevelController::Update() {
    PlayerController* player = PlayerController::Instance;
    if (!player || player->m_isWaiting || m_jumpersList.empty()) return;
    const float p = Data::s_playerPosition.z;

    const std::size_t nj = m_jumpersList.size();
    if (nj >= 2 && p > JumperZ(nj - 2)) {
        const float z = JumperZ(nj - 1) + engine::Random::Range(m_jumperMinDistance, m_jumperMaxDistance);
        const bool ramp = engine::Random::value() < m_tramplinChanceFactor;
        const engine::Template* t =
            ramp ? (Assets ? Assets->m_skateTramplin : nullptr) : RandomEntry(m_staticBouncePrefabs);
        Advance(m_jumpersList, m_jumpersZ, t, z);
    }

    const std::size_t nb = m_bikeDriversList.size();
    if (nb >= 3 && p > BikeDriverZ(nb - 3)) {
        const float z = BikeDriverZ(nb - 1) +
                        engine::Random::Range(m_dynamicTargetMinDistance, m_dynamicTargetMaxDistance);
        Advance(m_bikeDriversList, m_bikeDriversZ, GetRandomBike(m_dynamicPrefabs), z);
    }
}
