#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
struct Template;
}

// Keeps the map segments near the avatar active and adds copies of the final segment
// without end.
class MapController : public engine::Component {
public:
    static inline MapController* Instance = nullptr;

    std::vector<engine::Ref<engine::GameObject>> m_levelPrefabs;
    int m_index = 0;
    float m_mapOffset = 350;
    const engine::Template* m_finalPrefabs = nullptr;
    float m_finalPrefabLenght = 1448;

    void ResetMap();
    void DisableMap();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};
