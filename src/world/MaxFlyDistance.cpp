#include "world/MaxFlyDistance.h"

#include "platform/core/GameObject.h"
#include "platform/render/TextMesh.h"
#include "profile/Stats.h"
#include "run/Data.h"

void MaxFlyDistance::Awake() {
    m_maxDistance = Stats::MaxFlyDistance();
    if (engine::GameObject* glow = m_glow.get()) glow->SetActive(true);
    if (m_maxDistance > 0) return;
    if (engine::TextMesh* text = m_distance.get()) text->gameObject().SetActive(false);
    if (engine::TextMesh* text = m_meshText.get()) text->gameObject().SetActive(false);
    if (engine::GameObject* image = m_image.get()) image->SetActive(false);
}

void MaxFlyDistance::Update() {
    if (engine::GameObject* glow = m_glow.get()) glow->SetActive(!(m_maxDistance < Data::s_discanceInAir));
}
