#include "platform/core/GameObject.h"

#include <string_view>

#include "platform/core/LifeToken.h"
#include "platform/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this), life_(LifeToken::New()) {}

GameObject::~GameObject() = default;

// Types of the engine's own namespace (their mangled names begin so): the engine decides for
// them whether a plain copy resets them, so such a component without its own ResetFrom keeps
// its template from being reused.
bool GameObject::IsEngineType(const std::type_info& t) {
    return std::string_view(t.name()).starts_with("N6engine");
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    const bool was = activeInHierarchy();
    activeSelf_ = active;
    Transform::StructureChanged();
    if (was != activeInHierarchy()) scene_->ActivationChanged(*this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    scene_->ComponentAttached(raw);
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
    return p;
}

}  // namespace engine
