/*
 * Awake reads the record once and hides the texts and image when there is none. Update then
 * compares that stored value with the current flight each frame.
 */
#include "world/MaxFlyDistance.h"

#include "platform/core/GameObject.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/TextMesh.h"
#include "profile/Stats.h"
#include "run/Data.h"

void MaxFlyDistance::Awake() {
    m_maxDistance = Stats::MaxFlyDistance();
    // Shown first when a flight passes the record: its glyphs are made beforehand (see
    // FontAtlas::Prefetch).
    for (engine::TextMesh* text : {m_distance.get(), m_meshText.get()})
        if (text) engine::FontAtlas::Prefetch(text->text());
    if (engine::GameObject* glow = m_glow.get()) glow->SetActive(true);
    if (m_maxDistance > 0) return;
    if (engine::TextMesh* text = m_distance.get()) text->gameObject().SetActive(false);
    if (engine::TextMesh* text = m_meshText.get()) text->gameObject().SetActive(false);
    if (engine::GameObject* image = m_image.get()) image->SetActive(false);
}

void MaxFlyDistance::Update() {
    // A tie keeps the glow: with a record of 120, a distance of 120 leaves it on and 120.5 turns
    // it off.
    if (engine::GameObject* glow = m_glow.get()) glow->SetActive(!(m_maxDistance < Data::s_discanceInAir));
}
