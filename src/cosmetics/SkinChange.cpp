#include "cosmetics/SkinChange.h"

#include "platform/core/GameObject.h"
#include "profile/Stats.h"

void SkinChange::Awake() {
    Instance = this;
}

void SkinChange::OnDestroy() {
    if (Instance == this) Instance = nullptr;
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
