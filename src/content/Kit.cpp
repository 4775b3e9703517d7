/*
 * Creates scene objects posed in parent or world space, sets layers through a subtree and turns +y
 * onto a direction.
 */
#include "content/Kit.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace kit {

engine::GameObject* Node(engine::Scene& s, const std::string& name, engine::Transform* parent,
                         const glm::vec3& position, const glm::quat& rotation) {
    engine::GameObject* go = s.CreateGameObject(name, parent);
    go->transform().localPosition(position);
    go->transform().localRotation(rotation);
    return go;
}

engine::GameObject* NodeAt(engine::Scene& s, const std::string& name, engine::Transform* parent,
                           const glm::vec3& position, const glm::quat& rotation) {
    engine::GameObject* go = s.CreateGameObject(name, parent);
    // The parent is already attached, so these world-space setters give the requested pose
    // wherever the parent stands.
    go->transform().position(position);
    go->transform().rotation(rotation);
    return go;
}

void SetLayer(engine::GameObject& go, int layer) {
    go.layer(layer);
    for (int i = 0; i < go.transform().childCount(); ++i)
        SetLayer(go.transform().GetChild(i)->gameObject(), layer);
}

glm::quat AlongY(const glm::vec3& direction) {
    const glm::vec3 from(0, 1, 0);
    // A zero `direction` cannot be normalised, so callers must pass a nonzero one.
    const glm::vec3 to = glm::normalize(direction);
    const float d = glm::dot(from, to);
    // Near either pole the cross product is too short to give an axis, so both cases return early;
    // straight down is a half turn about x.
    if (d > 0.99999f) return glm::quat(1, 0, 0, 0);
    if (d < -0.99999f) return glm::angleAxis(glm::pi<float>(), glm::vec3(1, 0, 0));
    const glm::vec3 axis = glm::normalize(glm::cross(from, to));
    return glm::angleAxis(std::acos(d), axis);
}

}  // namespace kit
