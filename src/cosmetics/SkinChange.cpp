#include "cosmetics/SkinChange.h"

#include "merge/PartPalette.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "profile/Stats.h"

void SkinChange::Awake() {
    Instance = this;
}

void SkinChange::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void SkinChange::SetBikePart(int kind, int level) {
    if (kind < 0 || kind >= static_cast<int>(_bikePartLevels.size())) return;
    _bikePartLevels[static_cast<std::size_t>(kind)] = level;
    const glm::vec4 paint = Davizuz::Merge::PartPalette::Paint(level);
    for (auto& r : m_bikePartRenderers[static_cast<std::size_t>(kind)])
        if (r) r->material().color(paint);
}

int SkinChange::BikePartLevel(int kind) const {
    if (kind < 0 || kind >= static_cast<int>(_bikePartLevels.size())) return 0;
    return _bikePartLevels[static_cast<std::size_t>(kind)];
}

void SkinChange::EnableSkinCollider(bool isEnable) {
    for (auto& c : m_bikeCollider)
        if (c) c->SetActive(false);
    if (!isEnable) return;
    const int skin = Stats::BikeSkin();
    if (skin >= 0 && skin < static_cast<int>(m_bikeCollider.size()) && m_bikeCollider[skin])
        m_bikeCollider[skin]->SetActive(true);
}

void SkinChange::HatDetach(bool useRandom, float delay) {
    StartCoroutine(StartHatDetach(useRandom, delay));
}

engine::Routine SkinChange::StartHatDetach(bool, float) {
    // The skin application subsystem fills the hat's flight.
    co_return;
}
