#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "platform/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Collider;
struct Collision;

// Key of a delayed call: the member function pointer's bytes and its class.
struct InvokeKey {
    const std::type_info* type = nullptr;
    unsigned char bytes[2 * sizeof(void*)]{};
    bool operator==(const InvokeKey& o) const {
        return type == o.type && std::memcmp(bytes, o.bytes, sizeof bytes) == 0;
    }
};

using RoutineId = std::uint64_t;
class Component;
// Calls the member function stored in a key on a component; one instance per component type.
using InvokeThunk = void (*)(Component*, const InvokeKey&);

// Base of every component. All hooks are empty by default; see docs/ARCHITECTURE.md for when
// each one runs.
class Component {
public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    void enabled(bool e);
    bool isActiveAndEnabled() const;
    // True from the moment Destroy marks it (or its destroy hooks begin, or the scene is torn
    // down): engine facilities use it to stop calling into a component that is going away.
    bool isBeingDestroyed() const { return dying_ || destroyed_; }

    template <class T, class G = GameObject>
    T* GetComponent() const {
        return static_cast<G*>(gameObject_)->template GetComponent<T>();
    }

    // Delayed calls in game time, keyed by member function.
    // Scheduling stores the key and a plain function, so it allocates nothing.
    template <class T>
    void Invoke(void (T::*method)(), float seconds) {
        ScheduleInvoke(KeyOf(method), &CallMember<T>, seconds, -1.0f);
    }
    template <class T>
    void InvokeRepeating(void (T::*method)(), float seconds, float repeatRate) {
        ScheduleInvoke(KeyOf(method), &CallMember<T>, seconds, repeatRate);
    }
    template <class T>
    void CancelInvoke(void (T::*method)()) {
        CancelInvokeKey(KeyOf(method), true);
    }
    void CancelInvoke();  // every pending call of this component
    template <class T>
    bool IsInvoking(void (T::*method)()) const {
        return IsInvokingKey(KeyOf(method));
    }

    // Timed routines; they run at once up to their first wait.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    const std::shared_ptr<const void>& lifeToken() const { return life_; }

    // The per-frame hooks (FixedUpdate, Update, LateUpdate) that type T or a class between it
    // and Component declares: the scene calls only those, so the many components without them
    // (renderers, colliders, layout) cost the frame nothing. A hook that cannot be seen from
    // here (declared private, or overloaded) counts as declared.
    enum FrameHook : std::uint8_t {
        kFixedUpdateHook = 1,
        kUpdateHook = 2,
        kLateUpdateHook = 4,
        kAllFrameHooks = 7
    };
    template <class T>
    static constexpr std::uint8_t FrameHooksOf() {
        std::uint8_t hooks = 0;
        if constexpr (requires { &T::FixedUpdate; }) {
            if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
                hooks |= kFixedUpdateHook;
        } else {
            hooks |= kFixedUpdateHook;
        }
        if constexpr (requires { &T::Update; }) {
            if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) hooks |= kUpdateHook;
        } else {
            hooks |= kUpdateHook;
        }
        if constexpr (requires { &T::LateUpdate; }) {
            if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
                hooks |= kLateUpdateHook;
        } else {
            hooks |= kLateUpdateHook;
        }
        return hooks;
    }

    // Reuse of destroyed clones (docs/ARCHITECTURE.md): whether this component can be brought
    // back to the state of the same component of its template's prototype, and doing it. A
    // game component whose fields can be copied needs nothing (its fields are copied from the
    // prototype, references into the prototype's tree re-pointed to the clone's); an engine
    // component that holds outside state (a Bullet body, a material instance) overrides both.
    // A template with a component that cannot be reset is simply never reused.
    virtual bool reusable() const { return copier_ != nullptr; }
    virtual void ResetFrom(const Component& prototype) {
        if (copier_) copier_(*this, prototype);
    }

    template <class T>
    static InvokeKey KeyOf(void (T::*method)()) {
        InvokeKey k;
        k.type = &typeid(T);
        static_assert(sizeof(method) <= sizeof(k.bytes));
        std::memcpy(k.bytes, &method, sizeof(method));
        return k;
    }

protected:
    // Copies nothing of the base: a derived component's copy assignment copies its own fields
    // only, which is what ResetFrom uses.
    Component& operator=(const Component&) { return *this; }

    // Called once, at the Destroy call that marks the component (its object's, an ancestor's or
    // its own): an engine facility that simulates it (colliders, bodies, joints) lets go of it
    // here, so nothing of it acts between the call and its OnDisable at the end of the frame.
    virtual void OnMarkedForDestroy() {}

private:
    friend class GameObject;
    friend class Scene;
    friend class TemplatePool;
    using Copier = void (*)(Component&, const Component&);
    template <class T>
    static void CopyAssign(Component& to, const Component& from) {
        static_cast<T&>(to) = static_cast<const T&>(from);
    }
    template <class T>
    static void CallMember(Component* self, const InvokeKey& key) {
        void (T::*method)();
        std::memcpy(&method, key.bytes, sizeof(method));
        (static_cast<T*>(self)->*method)();
    }
    void ScheduleInvoke(const InvokeKey& key, InvokeThunk call, float delay, float repeat);
    void CancelInvokeKey(const InvokeKey& key, bool matchKey);
    bool IsInvokingKey(const InvokeKey& key) const;

    GameObject* gameObject_ = nullptr;
    std::shared_ptr<const void> life_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledState_ = false;  // OnEnable delivered and not yet matched by OnDisable
    bool destroyed_ = false;
    bool dying_ = false;
    bool pendingDestroy_ = false;
    bool usedRoutines_ = false;            // ever started a routine / scheduled a delayed call: only then
    bool usedInvokes_ = false;             // do the scheduler queues need a scan when it goes away
    std::uint64_t order_ = 0;              // creation order
    std::size_t slot_ = 0;                 // index in the scene's update list
    std::uint8_t hooks_ = kAllFrameHooks;  // FrameHook bits: the per-frame lists it is on
    std::size_t hookSlot_[3]{};            // its index in each of those lists
    Copier copier_ = nullptr;              // set by AddComponent for a game component that can be copied
};

}  // namespace engine

#include "platform/core/GameObject.h"
