/*
 * Lights join a shared list on construction and leave it on destruction, so the search for the
 * main light walks live ones in creation order.
 */
#include "platform/render/Light.h"

#include "platform/core/Transform.h"
#include "platform/render/InstanceList.h"

namespace engine {

Light::Light() {
    InstanceList<Light>::Add(this);
}
Light::~Light() {
    InstanceList<Light>::Remove(this);
}

const std::vector<Light*>& Light::All() {
    return InstanceList<Light>::items();
}

glm::vec3 Light::direction() const {
    return transform().forward();
}

// Inactive or disabled lights are passed over, so a later one can take over.
Light* Light::Main() {
    for (auto* l : All())
        if (l->isActiveAndEnabled() && l->type() == LightType::Directional) return l;
    return nullptr;
}

}  // namespace engine
