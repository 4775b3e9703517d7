#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace engine {

class Scene;
struct Template;

// A scene object: name, tag, layer, own active flag, a transform and components.
// Created by Scene::CreateGameObject or Scene::Instantiate, destroyed by Scene::Destroy.
class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void name(std::string n) {
        name_ = std::move(n);
        Transform::StructureChanged();
    }
    const std::string& tag() const { return tag_; }
    void tag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void layer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    // Adds a component. Outside a build scope Awake (and OnEnable) run at once when the object
    // is active in the hierarchy; inside one they run when the scope closes.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        raw->hooks_ = Component::FrameHooksOf<T>();
        // Engine components that keep outside state say for themselves how they are reset.
        if constexpr (std::is_copy_assignable_v<T>)
            if (!IsEngineType(typeid(T))) raw->copier_ = &Component::CopyAssign<T>;
        Attach(std::move(c));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (int i = 0; i < transform_.childCount(); ++i)
            if (auto* t =
                    transform_.GetChild(i)->gameObject().template GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    // The same into a list the caller keeps (cleared first), so that a frame need not allocate.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        CollectInChildren(out, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().template GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Weak-reference support: expires when the object is destroyed.
    const std::shared_ptr<const void>& lifeToken() const { return life_; }
    bool destroyed() const { return destroyed_; }

    // The recipe this object was built from, if any (used to clone a live object).
    const Template* origin() const { return origin_; }
    void origin(const Template* t) { origin_ = t; }

    // Path from the scene root, "Canvas/Menu/Play".
    std::string path() const;

    // Parked: a prototype of a template or a destroyed clone kept for reuse. Lookups skip it.
    bool parked() const { return parked_; }

private:
    friend class Scene;
    friend class Component;
    friend class TemplatePool;
    static bool IsEngineType(const std::type_info& t);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        GetComponents(out);
        for (int i = 0; i < transform_.childCount(); ++i)
            transform_.GetChild(i)->gameObject().CollectInChildren(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> c);

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyed_ = false;       // destroyed: the token has expired
    bool pendingDestroy_ = false;  // marked for the end of the frame
    bool everActive_ = false;
    bool inBuild_ = false;  // created or given a component inside an open build scope
    bool parked_ = false;
    std::uint64_t poolId_ = 0;  // the template of a clone's root (its reuse pool)
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<const void> life_;
    const Template* origin_ = nullptr;
};

}  // namespace engine
