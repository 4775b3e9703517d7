/*
 * Moves a window of active segments along z as the player advances. Start collects the child
 * objects in hierarchy order, Update takes m_index forward by at most one per frame, and ResetMap
 * returns to the first segment. Only the next segment is tested, so the list must run in ascending
 * z.
 */
#include "world/MapController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "run/Data.h"

namespace {
float ZOf(const engine::Ref<engine::GameObject>& go) {
    return go ? go->transform().position().z : 0.0f;
}
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

void MapController::Awake() {
    Instance = this;
}

void MapController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void MapController::Start() {
    m_levelPrefabs.clear();
    for (int i = 0; i < transform().childCount(); ++i)
        m_levelPrefabs.emplace_back(&transform().GetChild(i)->gameObject());
    for (std::size_t i = 1; i < m_levelPrefabs.size(); ++i) Show(m_levelPrefabs[i], false);
}

void MapController::ResetMap() {
    if (m_levelPrefabs.empty()) return;
    Show(m_levelPrefabs[0], true);
    // Copies appended by Update stay in the list, so they are hidden here too and used again.
    for (std::size_t i = 1; i < m_levelPrefabs.size(); ++i) Show(m_levelPrefabs[i], false);
    m_index = 0;
}

void MapController::DisableMap() {
    if (!m_levelPrefabs.empty()) Show(m_levelPrefabs[0], false);
}

void MapController::Update() {
    const float p = Data::s_playerPosition.z;
    const int n = static_cast<int>(m_levelPrefabs.size());
    int& i = m_index;
    // The count is an int so that an empty list gives -1 here and returns.
    if (i >= n - 1) return;
    // With an offset of 350, a segment at z 1448 comes on once the player passes 1098.
    if (!(ZOf(m_levelPrefabs[i + 1]) < p + m_mapOffset)) return;
    if (i < n - 2) {
        ++i;
        Show(m_levelPrefabs[i], true);
        if (i - 2 >= 0) Show(m_levelPrefabs[i - 2], false);
        return;
    }
    // The avatar comes to the last segment: show it and append a hidden copy of the final one.
    Show(m_levelPrefabs[n - 1], true);
    if (i - 1 >= 0) Show(m_levelPrefabs[i - 1], false);
    if (!m_finalPrefabs) return;
    // m_index stays put: the longer list lets the next frame take the branch above.
    engine::GameObject* copy = scene().Instantiate(
        *m_finalPrefabs, glm::vec3(0, 0, ZOf(m_levelPrefabs[n - 1]) + m_finalPrefabLenght),
        glm::quat(1, 0, 0, 0), &transform());
    if (!copy) return;
    copy->SetActive(false);
    m_levelPrefabs.emplace_back(copy);
}
