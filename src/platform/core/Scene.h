#pragma once
#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/BlockPool.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneSystem.h"
#include "platform/core/Template.h"
#include "platform/core/TemplatePool.h"

namespace engine {

// The scene: owns every GameObject and system, and runs the frame (docs/ARCHITECTURE.md, "One frame").
class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The most recently created scene still alive.
    static Scene* current();

    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);

    // Runs a recipe inside a build scope: every Awake of it runs before the scope closes, and
    // none of them before the whole tree is built.
    void Build(const std::function<void(Scene&)>& recipe);
    class BuildScope {
    public:
        explicit BuildScope(Scene& s) : s_(s) { ++s_.buildDepth_; }
        ~BuildScope() { s_.EndBuild(); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Scene& s_;
    };

    // Templates.
    void RegisterTemplate(Template t);
    const Template* FindTemplate(std::string_view name) const;
    GameObject* Instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr);
    GameObject* Instantiate(const Template& t, Transform* parent = nullptr);  // keeps the recipe's local pose
    GameObject* Instantiate(std::string_view templateName, const glm::vec3& position,
                            const glm::quat& rotation, Transform* parent = nullptr);
    // Clone of a live object built from a template: same recipe, name, local pose and active flag.
    GameObject* Instantiate(const GameObject& original, Transform* parent);

    // Lookups. A name matches anywhere; a path "a/b/c" starts at a root object.
    GameObject* Find(std::string_view nameOrPath) const;  // active objects only
    GameObject* FindIncludingInactive(std::string_view nameOrPath) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto* c : components_)
            if (c && !c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c))
                    if (includeInactive || c->gameObject().activeInHierarchy()) return t;
        return nullptr;
    }
    const std::vector<Transform*>& roots() const { return roots_; }
    std::size_t objectCount() const { return objects_.size() - pool_.parkedObjects(); }
    // The reuse of destroyed clones of templates (counters for tests and benchmarks).
    const TemplatePool& pool() const { return pool_; }
    // At start-up: `count` clones of a template cloned per event in play, parked for reuse
    // (TemplatePool::Reserve), so play does not build them.
    void ReserveClones(const Template& t, std::size_t count) { pool_.Reserve(t, count); }

    // Destroy at the end of this frame's updates (or after `delay` seconds of game time).
    void Destroy(GameObject* go, float delay = 0);
    void Destroy(Component* c);
    void DestroyImmediate(GameObject* go);

    // One frame: fixed steps, updates, delayed calls and routines, late updates, destroys.
    void Frame(float unscaledDelta);
    // Application focus: delivered to every component at the end of the next frame.
    void QueueApplicationPause(bool paused);
    // Quit: every component gets OnApplicationQuit now.
    void ApplicationQuit();

    template <class T, class... Args>
    T* AddSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = s.get();
        systems_.push_back(std::move(s));
        return raw;
    }
    template <class T>
    T* GetSystem() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // Counters for tests and benchmarks.
    std::size_t pendingRoutineCount() const;
    std::size_t pendingInvokeCount() const;

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class TemplatePool;

    struct InvokeEntry {
        Component* owner;
        std::weak_ptr<const void> life;
        InvokeKey key;
        InvokeThunk call;
        double due;
        float repeat;
        bool dead;
    };
    struct RoutineEntry {
        static void* operator new(std::size_t n) { return BlockPool::Take(n); }
        static void operator delete(void* p, std::size_t n) { BlockPool::Give(p, n); }
        RoutineId id;
        Component* owner;
        std::weak_ptr<const void> life;
        Routine::Handle top;
        RoutineWait wait;
        bool dead = false;
    };
    struct DelayedDestroy {
        GameObject* go;
        std::weak_ptr<const void> life;
        double due;
    };
    // An object or component waiting for the end of the frame; the token tells whether a hook
    // destroyed it at once in the meantime.
    struct PendingObject {
        GameObject* go;
        std::weak_ptr<const void> life;
    };
    struct PendingComponent {
        Component* c;
        std::weak_ptr<const void> life;
    };

    void EndBuild();
    void RegisterComponent(Component* c);
    void ComponentAttached(Component* c);
    void ActivationChanged(GameObject& go);
    void ApplyActivation(GameObject& go, bool parentActive);
    void UpdateEnabledState(Component* c);
    void MarkHooks(const Component* c);
    void RunPendingStarts();
    void KillRoutinesOf(const Component* c);
    void KillInvokesOf(const Component* c);
    void ResumeRoutines(bool fixedStep);
    void RunInvokes();
    void ProcessDestroys();
    void DestroyNow(GameObject* go);
    void MarkDying(GameObject* go);
    void MarkForDestroy(GameObject* go);
    void MarkForDestroy(Component* c);
    void TearDown(GameObject* go);
    void Detach(GameObject* go);
    void FreeDestroyed();
    void Unregister(Component* c);
    void AddRoot(Transform* t);
    void RemoveRoot(Transform* t);
    GameObject* BuildClone(const Template& t);
    GameObject* FindImpl(std::string_view nameOrPath, bool includeInactive) const;
    RoutineId StartRoutine(Component* owner, Routine r);
    void StopRoutine(RoutineId id);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    std::vector<Component*> components_;  // creation order; null once destroyed
    // Those of them with a FixedUpdate, an Update, a LateUpdate (Component::FrameHook order),
    // and beside each entry whether it may run now (enabled and started; a 0 is exact, a 1 is
    // checked again on the component). Most components on the lists are switched off (the
    // skins not worn, the windows not shown), so the frame's loops skip them without reading
    // the component.
    std::vector<Component*> hookLists_[3];
    std::vector<unsigned char> hookLive_[3];
    std::vector<PendingObject> pendingBuild_;  // awaiting the end of the build scope
    std::vector<InvokeEntry> invokes_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<PendingObject> pendingObjects_, pendingObjectsScratch_;
    std::vector<PendingComponent> pendingComponents_, pendingComponentsScratch_;
    std::map<std::string, Template, std::less<>> templates_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    int buildDepth_ = 0;
    bool startsPending_ = false;
    std::vector<PendingComponent> pendingStarts_, startsScratch_;
    bool destroysPending_ = false;
    bool componentsRemoved_ = false;
    // The lowest slot cleared since the last compaction in each hook list and (last) in
    // components_.
    std::array<std::size_t, 4> firstFreeSlot_{static_cast<std::size_t>(-1), static_cast<std::size_t>(-1),
                                              static_cast<std::size_t>(-1), static_cast<std::size_t>(-1)};
    int pauseQueued_ = -1;
    std::uint64_t nextOrder_ = 0;
    RoutineId nextRoutineId_ = 0;
    double time_ = 0, fixedTime_ = 0, unscaledTime_ = 0;
    Scene* previous_ = nullptr;
    // Children held across hooks, one run per open call (ApplyActivation, TearDown nest).
    struct Held {
        GameObject* go;
        std::weak_ptr<const void> life;
    };
    std::vector<Held> held_;
    // Calls f on each child of go that is still alive when its turn comes (a hook may destroy
    // a child at once, or change the child list); the list is held in held_, nested calls
    // stacked above it.
    template <class F>
    void ForEachChildHeld(const GameObject& go, F&& f);
    std::vector<std::unique_ptr<std::vector<PendingObject>>> buildScratch_;
    std::size_t endBuildNesting_ = 0;
    TemplatePool pool_{*this};
};

}  // namespace engine
