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
    // Only the entries whose state changes are switched: the bike calls this at every ground
    // contact, and switching the worn skin's collider off and on again would rebuild its body
    // and restart its contacts each time.
    const int skin = isEnable ? Stats::BikeSkin() : -1;
    for (int i = 0; i < static_cast<int>(m_bikeCollider.size()); ++i)
        if (auto& c = m_bikeCollider[i]) c->SetActive(i == skin);
}

void SkinChange::HatDetach(bool useRandom, float delay) {
    StartCoroutine(StartHatDetach(useRandom, delay));
}

engine::Routine SkinChange::StartHatDetach(bool, float) {
    // The skin application subsystem fills the hat's flight.
    co_return;
}
