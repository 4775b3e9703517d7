#pragma once
// Small builders shared by the UI tests.
#include <glm/glm.hpp>
#include <string>

#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace uitest {

inline engine::GameObject* MakeCanvas(engine::Scene& scene, const std::string& name = "Canvas",
                                      float match = 0.5f) {
    engine::GameObject* go = scene.CreateGameObject(name);
    auto* c = go->AddComponent<engine::Canvas>();
    c->matchWidthOrHeight(match);
    return go;
}

// A UI object under `parent`, anchored at its centre with that position and size.
inline engine::GameObject* MakeRect(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                                    glm::vec2 pos, glm::vec2 size) {
    engine::GameObject* go = scene.CreateGameObject(name, &parent->transform());
    engine::RectTransform::Of(*go)->Place(glm::vec2(0.5f), pos, size);
    return go;
}

inline engine::Image* MakeImage(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                                glm::vec2 pos, glm::vec2 size, glm::vec4 color = glm::vec4(1)) {
    auto* img = MakeRect(scene, parent, name, pos, size)->AddComponent<engine::Image>();
    img->color(color);
    return img;
}

inline engine::Button* MakeButton(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                                  glm::vec2 pos, glm::vec2 size, int* clicks) {
    engine::Image* img = MakeImage(scene, parent, name, pos, size);
    auto* b = img->gameObject().AddComponent<engine::Button>();
    if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
}

// Window pixel (origin top-left) of a canvas point given in canvas units from the canvas centre,
// for a canvas whose scale factor is s on a screen of that size.
inline glm::vec2 ScreenPoint(glm::vec2 screen, float s, glm::vec2 canvasFromCentre) {
    const glm::vec2 world = screen * 0.5f + canvasFromCentre * s;
    return {world.x, screen.y - world.y};
}

}  // namespace uitest
