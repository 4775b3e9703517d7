#include "world/CurrentFlyDistance.h"

#include "platform/core/GameObject.h"
#include "platform/render/TextMesh.h"
#include "run/Data.h"
#include "world/GameUI.h"

void CurrentFlyDistance::HideProc() {
    if (engine::GameObject* image = m_image.get()) image->SetActive(false);
    if (engine::TextMesh* text = m_distance.get()) text->text("");
}

void CurrentFlyDistance::Update() {
    transform().position(glm::vec3(0, 0, Data::s_playerPosition.z));
    if (Data::s_isGameOver) {
        Invoke(&CurrentFlyDistance::HideProc, kHideDelay);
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
