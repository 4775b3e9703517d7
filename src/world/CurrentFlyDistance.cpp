#include "world/CurrentFlyDistance.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/TextMesh.h"
#include "run/Data.h"
#include "world/GameUI.h"

void CurrentFlyDistance::HideProc() {
    if (engine::GameObject* image = m_image.get()) image->SetActive(false);
    if (engine::TextMesh* text = m_distance.get()) text->text("");
}

void CurrentFlyDistance::Start() {
    // The sign's digits, and the "+ N" of a chest's prize, first show in the middle of a flight:
    // their glyphs are made in the menu's drawn frames, and take their place in the 3D text
    // atlas when first drawn.
    engine::FontAtlas::Prefetch("0123456789 m+");
    if (engine::GameObject* image = m_image.get()) boardX_ = image->transform().localPosition().x;
    if (engine::TextMesh* text = m_distance.get()) textX_ = text->transform().localPosition().x;
}

void CurrentFlyDistance::KeepOnScreen() {
    const engine::Camera* camera = engine::Camera::main();
    const float aspect = camera ? camera->aspect() : 9.0f / 16.0f;
    const float in = std::clamp(aspect / (9.0f / 16.0f), 0.5f, 1.0f);
    const auto place = [in](engine::Transform& t, float x) {
        glm::vec3 p = t.localPosition();
        p.x = x * in;
        t.localPosition(p);
    };
    if (engine::GameObject* image = m_image.get()) place(image->transform(), boardX_);
    if (engine::TextMesh* text = m_distance.get()) place(text->transform(), textX_);
}

void CurrentFlyDistance::Update() {
    transform().position(glm::vec3(0, 0, Data::s_playerPosition.z));
    KeepOnScreen();
    if (Data::s_isGameOver) {
        // Hidden a moment after the run ends; one call waiting is enough (this runs every frame
        // until the next run starts).
        if (!IsInvoking(&CurrentFlyDistance::HideProc)) Invoke(&CurrentFlyDistance::HideProc, kHideDelay);
        return;
    }
    const bool show = Data::s_discanceInAir > kShowFrom;
    engine::TextMesh* text = m_distance.get();
    if (text) {
        text->gameObject().SetActive(show);
        if (show) text->text(GameUI::DistanceText(Data::s_discanceInAir));
    }
    if (engine::GameObject* image = m_image.get()) image->SetActive(show);
}
