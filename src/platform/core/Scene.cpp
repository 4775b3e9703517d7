#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace engine {
namespace {
Scene* g_current = nullptr;
constexpr double kEps = 1e-6;

}  // namespace

template <class F>
void Scene::ForEachChildHeld(const GameObject& go, F&& f) {
    const std::size_t base = held_.size();
    for (Transform* c : go.transform_.children_) held_.push_back({&c->gameObject(), c->gameObject().life_});
    const std::size_t end = held_.size();
    for (std::size_t i = base; i < end; ++i) {
        const Held h = held_[i];
        if (!h.life.expired()) f(*h.go);
    }
    held_.resize(base);
}

Scene::Scene() : previous_(g_current) {
    g_current = this;
    Time::Reset();
    // Room for a whole game's components (a few thousand), so the lists do not grow in the
    // middle of a run when the clones alive at once reach a new peak.
    components_.reserve(8192);
    for (auto& list : hookLists_) list.reserve(2048);
    for (auto& live : hookLive_) live.reserve(2048);
    invokes_.reserve(64);
    routines_.reserve(64);
    // The destroy queues, likewise: a landing destroys dozens of objects and components in a
    // frame (the thrown parts, the joints that break, the targets hit).
    delayedDestroys_.reserve(256);
    for (auto* objects : {&pendingObjects_, &pendingObjectsScratch_}) objects->reserve(256);
    for (auto* comps : {&pendingComponents_, &pendingComponentsScratch_, &pendingStarts_, &startsScratch_})
        comps->reserve(256);
}

Scene::~Scene() {
    // Tear down every object with its hooks, then the systems.
    for (Component* c : components_)
        if (c) c->dying_ = true;
    while (!roots_.empty()) {
        GameObject* go = &roots_.back()->gameObject();
        MarkDying(go);
        TearDown(go);
        Detach(go);
    }
    for (auto& r : routines_)
        if (r->top) r->top.destroy();
    routines_.clear();
    invokes_.clear();
    objects_.clear();
    systems_.clear();
    if (g_current == this) g_current = previous_;
}

Scene* Scene::current() {
    return g_current;
}

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject* go = objects_.back().get();
    if (parent) {
        go->transform_.parent_ = parent;
        parent->children_.push_back(&go->transform_);
        Transform::ChangedSomewhere();
        Transform::StructureChanged();
    } else {
        roots_.push_back(&go->transform_);
    }
    if (buildDepth_ > 0) {
        go->inBuild_ = true;
        pendingBuild_.push_back({go, go->life_});
    }
    return go;
}

void Scene::Build(const std::function<void(Scene&)>& recipe) {
    BuildScope scope(*this);
    recipe(*this);
}

void Scene::EndBuild() {
    if (--buildDepth_ > 0) return;
    // Awake every object built in the scope, in creation order. The tokens were taken when
    // the objects joined the scope, so one destroyed at once meanwhile is simply skipped.
    // The list is taken into a scratch list of this nesting level (an Awake may instantiate
    // more and close a scope of its own), which keeps its storage for the next build.
    if (buildScratch_.size() <= endBuildNesting_)
        buildScratch_.push_back(std::make_unique<std::vector<PendingObject>>());
    std::vector<PendingObject>& built = *buildScratch_[endBuildNesting_];
    struct Nesting {
        std::size_t& n;
        explicit Nesting(std::size_t& v) : n(v) { ++n; }
        ~Nesting() { --n; }
    } nesting(endBuildNesting_);
    built.clear();
    built.swap(pendingBuild_);
    for (const PendingObject& p : built)
        if (!p.life.expired()) p.go->inBuild_ = false;
    for (const PendingObject& p : built) {
        if (p.life.expired() || p.go->destroyed_ || !p.go->activeInHierarchy()) continue;
        GameObject* go = p.go;
        go->everActive_ = true;
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (c->destroyed_) continue;
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
                if (p.life.expired() || go->destroyed_ || !go->activeInHierarchy()) break;
            }
            // Also brings back components of an existing object that was switched off and on
            // inside the scope.
            UpdateEnabledState(c);
            if (p.life.expired()) break;
        }
    }
    built.clear();
}

void Scene::ComponentAttached(Component* c) {
    RegisterComponent(c);
    GameObject& go = c->gameObject();
    if (buildDepth_ > 0) {
        if (!go.inBuild_) {
            go.inBuild_ = true;
            pendingBuild_.push_back({&go, go.life_});
        }
        return;
    }
    if (go.activeInHierarchy()) {
        go.everActive_ = true;
        c->awoken_ = true;
        c->Awake();
        UpdateEnabledState(c);
    }
}

void Scene::RegisterComponent(Component* c) {
    c->order_ = nextOrder_++;
    c->slot_ = components_.size();
    components_.push_back(c);
    for (int h = 0; h < 3; ++h)
        if (c->hooks_ & (1 << h)) {
            c->hookSlot_[h] = hookLists_[h].size();
            hookLists_[h].push_back(c);
            hookLive_[h].push_back(0);
        }
}

void Scene::MarkHooks(const Component* c) {
    const unsigned char live = c->enabledState_ && c->started_;
    for (int h = 0; h < 3; ++h)
        if ((c->hooks_ & (1 << h)) && c->hookSlot_[h] < hookLists_[h].size() &&
            hookLists_[h][c->hookSlot_[h]] == c)
            hookLive_[h][c->hookSlot_[h]] = live;
}

void Scene::Unregister(Component* c) {
    // The slot is cleared now and the list compacted at the end of the frame, so loops that
    // walk the list by index during the frame stay valid.
    if (c->slot_ < components_.size() && components_[c->slot_] == c) {
        components_[c->slot_] = nullptr;
        firstFreeSlot_[3] = std::min(firstFreeSlot_[3], c->slot_);
    }
    for (int h = 0; h < 3; ++h) {
        auto& list = hookLists_[h];
        if ((c->hooks_ & (1 << h)) && c->hookSlot_[h] < list.size() && list[c->hookSlot_[h]] == c) {
            list[c->hookSlot_[h]] = nullptr;
            hookLive_[h][c->hookSlot_[h]] = 0;
            firstFreeSlot_[h] = std::min(firstFreeSlot_[h], c->hookSlot_[h]);
        }
    }
    componentsRemoved_ = true;
}

void Scene::UpdateEnabledState(Component* c) {
    // A component marked for destroy is not switched on again (it would rejoin the simulation).
    const bool should = c->awoken_ && c->enabled_ && !c->destroyed_ && !(c->dying_ && !c->enabledState_) &&
                        c->gameObject_->activeInHierarchy();
    if (should && !c->enabledState_) {
        c->enabledState_ = true;
        if (!c->started_) {
            startsPending_ = true;
            pendingStarts_.push_back({c, c->life_});
        }
        MarkHooks(c);
        c->OnEnable();
    } else if (!should && c->enabledState_) {
        c->enabledState_ = false;
        MarkHooks(c);
        c->OnDisable();
    }
}

void Scene::ActivationChanged(GameObject& go) {
    const Transform* p = go.transform_.parent();
    ApplyActivation(go, p ? p->gameObject().activeInHierarchy() : true);
}

void Scene::ApplyActivation(GameObject& go, bool parentActive) {
    if (go.destroyed_) return;
    // Hooks below may add components, flip the activation again or destroy the object at once.
    const std::weak_ptr<const void> life = go.life_;
    const bool active = parentActive && go.activeSelf_;
    // Inside a build scope, new components wait for the scope's end to wake; components that
    // are already awake follow the activation at once.
    const bool pendingAwake = buildDepth_ > 0 && go.inBuild_;
    if (active) {
        if (!pendingAwake) go.everActive_ = true;
        for (std::size_t i = 0; i < go.components_.size(); ++i) {
            Component* c = go.components_[i].get();
            if (c->destroyed_) continue;
            if (!c->awoken_) {
                if (pendingAwake) continue;
                c->awoken_ = true;
                c->Awake();
                if (life.expired()) return;
                if (!go.activeInHierarchy()) break;  // its own Awake turned it off again
            }
            UpdateEnabledState(c);
            if (life.expired()) return;
        }
    } else {
        for (std::size_t i = 0; i < go.components_.size(); ++i) {
            Component* c = go.components_[i].get();
            if (c->destroyed_) continue;
            UpdateEnabledState(c);
            if (life.expired()) return;
            KillRoutinesOf(c);
        }
    }
    // Children in order, against the object's state now; a hook may change the child list or
    // destroy a child at once.
    const bool nowActive = active && go.activeInHierarchy();
    ForEachChildHeld(go, [&](GameObject& child) { ApplyActivation(child, nowActive); });
}

void Scene::RunPendingStarts() {
    if (!startsPending_) return;
    startsPending_ = false;
    // Only the components switched on since the last pass, in creation order (the scene does
    // not walk every component for the few new ones). One that a Start switches on joins this
    // pass when it comes later in creation order, else the next one, as in a walk of the list.
    std::vector<PendingComponent>& due = startsScratch_;
    due.clear();
    due.swap(pendingStarts_);
    const auto byOrder = [](const PendingComponent& x, const PendingComponent& y) {
        return x.c->order_ < y.c->order_;
    };
    std::erase_if(due, [](const PendingComponent& p) { return p.life.expired(); });
    std::sort(due.begin(), due.end(), byOrder);
    for (std::size_t i = 0; i < due.size(); ++i) {
        if (due[i].life.expired()) continue;
        Component* c = due[i].c;
        const std::uint64_t order = c->order_;
        if (!c->started_ && c->enabledState_ && !c->destroyed_) {
            c->started_ = true;
            MarkHooks(c);
            c->Start();
        }
        if (pendingStarts_.empty()) continue;
        const std::size_t tail = due.size();
        std::erase_if(pendingStarts_, [&](const PendingComponent& p) {
            if (p.life.expired()) return true;
            if (p.c->order_ <= order) return false;
            due.push_back(p);
            return true;
        });
        if (due.size() > tail)
            std::sort(due.begin() + static_cast<std::ptrdiff_t>(i) + 1, due.end(), byOrder);
    }
    due.clear();
    startsPending_ = !pendingStarts_.empty();
}

void Scene::RegisterTemplate(Template t) {
    std::string name = t.name;
    templates_[name] = std::move(t);
}

const Template* Scene::FindTemplate(std::string_view name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : &it->second;
}

// Inside an open build scope: a parked clone of t made new, or a fresh one from the recipe.
GameObject* Scene::BuildClone(const Template& t) {
    GameObject* go = pool_.Take(t);
    if (!go) go = t.build(*this);
    if (!go) return nullptr;
    go->origin_ = &t;
    go->poolId_ = t.id;
    return go;
}

GameObject* Scene::Instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent) {
    BuildScope scope(*this);
    GameObject* go = BuildClone(t);
    if (!go) return nullptr;
    if (parent) go->transform_.SetParent(parent, false);
    go->transform_.position(position);
    go->transform_.rotation(rotation);
    return go;
}

GameObject* Scene::Instantiate(const Template& t, Transform* parent) {
    BuildScope scope(*this);
    GameObject* go = BuildClone(t);
    if (!go) return nullptr;
    if (parent) go->transform_.SetParent(parent, false);
    return go;
}

GameObject* Scene::Instantiate(std::string_view name, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent) {
    const Template* t = FindTemplate(name);
    if (!t) {
        Log::Warning("no template named " + std::string(name));
        return nullptr;
    }
    return Instantiate(*t, position, rotation, parent);
}

GameObject* Scene::Instantiate(const GameObject& original, Transform* parent) {
    if (!original.origin_) {
        Log::Warning("cannot clone " + original.name_ + ": it was not built from a template");
        return nullptr;
    }
    BuildScope scope(*this);
    GameObject* go = BuildClone(*original.origin_);
    if (!go) return nullptr;
    go->name_ = original.name_;
    if (parent) go->transform_.SetParent(parent, false);
    go->transform_.localPosition(original.transform_.localPosition());
    go->transform_.localRotation(original.transform_.localRotation());
    go->transform_.localScale(original.transform_.localScale());
    go->activeSelf_ = original.activeSelf_;
    Transform::StructureChanged();
    return go;
}

GameObject* Scene::FindImpl(std::string_view path, bool includeInactive) const {
    if (path.empty()) return nullptr;
    // "/name" names a root object only; "a/b/c" starts at a root anyway.
    const bool rootOnly = path.front() == '/';
    if (rootOnly) path.remove_prefix(1);
    if (path.empty()) return nullptr;
    const std::size_t slash = path.find('/');
    if (rootOnly && slash == std::string_view::npos) {
        for (Transform* r : roots_) {
            GameObject& g = r->gameObject();
            if (!g.destroyed_ && g.name_ == path && (includeInactive || g.activeSelf_)) return &g;
        }
        return nullptr;
    }
    if (slash != std::string_view::npos) {
        const std::string_view first = path.substr(0, slash);
        for (Transform* r : roots_) {
            GameObject& g = r->gameObject();
            if (g.destroyed_ || g.name_ != first) continue;
            if (Transform* t = r->Find(path.substr(slash + 1))) {
                if (includeInactive || t->gameObject().activeInHierarchy()) return &t->gameObject();
            }
        }
        return nullptr;
    }
    // Depth-first over the hierarchy, roots in order.
    std::vector<const Transform*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        GameObject& g = t->gameObject();
        if (g.destroyed_) continue;
        if (!includeInactive && !g.activeSelf_) continue;
        if (g.name_ == path) return &g;
        for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}

GameObject* Scene::Find(std::string_view p) const {
    return FindImpl(p, false);
}
GameObject* Scene::FindIncludingInactive(std::string_view p) const {
    return FindImpl(p, true);
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroyed_ && o->tag_ == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

void Scene::AddRoot(Transform* t) {
    roots_.push_back(t);
}
void Scene::RemoveRoot(Transform* t) {
    std::erase(roots_, t);
}

void Scene::Destroy(GameObject* go, float delay) {
    if (!go || go->destroyed_) return;
    if (delay > 0) {
        delayedDestroys_.push_back({go, go->life_, time_ + delay});
        return;
    }
    if (go->pendingDestroy_) return;
    go->pendingDestroy_ = true;
    pendingObjects_.push_back({go, go->life_});
    destroysPending_ = true;
    MarkForDestroy(go);
}

void Scene::Destroy(Component* c) {
    if (!c || c->destroyed_ || c->pendingDestroy_) return;
    c->pendingDestroy_ = true;
    pendingComponents_.push_back({c, c->life_});
    destroysPending_ = true;
    MarkForDestroy(c);
}

// From the Destroy call on, nothing of a marked object reaches the rest of the scene: its
// delayed calls and routines are dropped, it schedules no new ones, it leaves the physics
// simulation and receives no contact or trigger events. Its updates still run until the end
// of the frame, where OnDisable and OnDestroy follow as usual.
void Scene::MarkForDestroy(GameObject* go) {
    // Only engine facilities react here (they leave their simulation), never game code, so the
    // lists do not change under the walk and nothing is allocated for it.
    for (auto& c : go->components_) MarkForDestroy(c.get());
    for (Transform* t : go->transform_.children_) MarkForDestroy(&t->gameObject());
}

void Scene::MarkForDestroy(Component* c) {
    if (c->dying_ || c->destroyed_) return;
    c->dying_ = true;
    KillRoutinesOf(c);
    KillInvokesOf(c);
    if (c->awoken_) c->OnMarkedForDestroy();
}

void Scene::DestroyImmediate(GameObject* go) {
    if (!go || go->destroyed_) return;
    DestroyNow(go);
}

void Scene::TearDown(GameObject* go) {
    // Hooks first, for the whole subtree, then the tokens expire.
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->destroyed_) continue;
        if (c->enabledState_) {
            c->enabledState_ = false;
            c->OnDisable();
        }
        if (c->awoken_ && go->everActive_) c->OnDestroy();
    }
    ForEachChildHeld(*go, [&](GameObject& child) { TearDown(&child); });
    for (auto& c : go->components_) {
        if (c->destroyed_) continue;
        c->destroyed_ = true;
        c->life_.reset();
        KillRoutinesOf(c.get());
        KillInvokesOf(c.get());
        Unregister(c.get());
    }
    go->destroyed_ = true;
    go->life_.reset();
    Transform::StructureChanged();
}

void Scene::MarkDying(GameObject* go) {
    // The whole subtree first, so no hook of it sees a sibling as still alive.
    for (auto& c : go->components_) c->dying_ = true;
    for (Transform* t : go->transform_.children_) MarkDying(&t->gameObject());
}

void Scene::Detach(GameObject* go) {
    Transform& t = go->transform_;
    if (t.parent_)
        std::erase(t.parent_->children_, &t);
    else
        RemoveRoot(&t);
    t.parent_ = nullptr;
    Transform::ChangedSomewhere();
    Transform::StructureChanged();
}

void Scene::FreeDestroyed() {
    std::erase_if(objects_,
                  [](const std::unique_ptr<GameObject>& o) { return o->destroyed_ && !o->parked_; });
}

void Scene::DestroyNow(GameObject* go) {
    if (go->destroyed_) return;
    MarkDying(go);
    TearDown(go);
    Detach(go);
    FreeDestroyed();
}

void Scene::KillRoutinesOf(const Component* c) {
    if (!c->usedRoutines_) return;
    for (auto& r : routines_)
        if (r->owner == c) r->dead = true;
}

void Scene::KillInvokesOf(const Component* c) {
    if (!c->usedInvokes_) return;
    for (auto& e : invokes_)
        if (e.owner == c) e.dead = true;
}

RoutineId Scene::StartRoutine(Component* owner, Routine r) {
    if (!r.valid()) return 0;
    if (owner->destroyed_ || !owner->gameObject_->activeInHierarchy()) {
        Log::Warning("a routine cannot start on the inactive object " + owner->gameObject_->name_);
        return 0;
    }
    if (owner->dying_) return 0;  // marked for destroy: its routines are over
    owner->usedRoutines_ = true;
    auto e = std::make_unique<RoutineEntry>();
    e->id = ++nextRoutineId_;
    e->owner = owner;
    e->life = owner->life_;
    e->top = r.release();
    e->top.promise().wait = &e->wait;
    e->wait.current = e->top;
    RoutineEntry* raw = e.get();
    routines_.push_back(std::move(e));
    raw->wait.kind = WaitKind::None;
    raw->top.resume();
    if (raw->top.done()) raw->dead = true;
    return raw->id;
}

void Scene::StopRoutine(RoutineId id) {
    for (auto& r : routines_)
        if (r->id == id) r->dead = true;
}

void Scene::ResumeRoutines(bool fixedStep) {
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry* r = routines_[i].get();
        if (r->dead) continue;
        if (r->life.expired()) {
            r->dead = true;
            continue;
        }
        bool due = false;
        const RoutineWait& w = r->wait;
        if (fixedStep) {
            due = w.kind == WaitKind::FixedStep;
        } else {
            switch (w.kind) {
                case WaitKind::NextFrame:
                    due = w.frame < Time::frameCount;
                    break;
                case WaitKind::GameSeconds:
                    due = w.frame < Time::frameCount && time_ + kEps >= w.until;
                    break;
                case WaitKind::RealSeconds:
                    due = w.frame < Time::frameCount && unscaledTime_ + kEps >= w.until;
                    break;
                default:
                    break;
            }
        }
        if (!due) continue;
        r->wait.kind = WaitKind::None;
        r->wait.current.resume();
        if (r->top.done()) r->dead = true;
    }
}

void Scene::RunInvokes() {
    if (Time::timeScale <= 0) return;
    const std::size_t n = invokes_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (invokes_[i].dead || invokes_[i].life.expired()) {
            invokes_[i].dead = true;
            continue;
        }
        if (time_ + kEps < invokes_[i].due) continue;
        InvokeEntry& e = invokes_[i];
        if (e.repeat > 0)
            e.due += e.repeat;
        else
            e.dead = true;
        // The queue may grow inside the call, so call through copies.
        const InvokeKey key = e.key;
        Component* owner = e.owner;
        e.call(owner, key);
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.dead; });
}

void Scene::ProcessDestroys() {
    if (!delayedDestroys_.empty()) {
        for (auto& d : delayedDestroys_) {
            if (d.life.expired()) {
                d.due = -1;
                continue;
            }
            if (time_ + kEps >= d.due) {
                Destroy(d.go);
                d.due = -1;
            }
        }
        std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return d.due < 0; });
    }
    // Destroy hooks may destroy more; loop until settled.
    while (destroysPending_) {
        destroysPending_ = false;
        // Take this round's lists; hooks below may queue more for the next round. The scratch
        // vectors keep their capacity, so a steady stream of destroys allocates nothing here.
        std::vector<PendingComponent>& comps = pendingComponentsScratch_;
        std::vector<PendingObject>& objs = pendingObjectsScratch_;
        comps.swap(pendingComponents_);
        objs.swap(pendingObjects_);
        for (const PendingComponent& p : comps)
            if (!p.life.expired()) p.c->dying_ = true;
        for (const PendingComponent& p : comps) {
            if (p.life.expired()) continue;  // gone with its object meanwhile
            Component* c = p.c;
            if (c->enabledState_) {
                c->enabledState_ = false;
                c->OnDisable();
            }
            if (!p.life.expired() && c->awoken_) c->OnDestroy();
            if (p.life.expired()) continue;
            c->destroyed_ = true;
            c->life_.reset();
            KillRoutinesOf(c);
            KillInvokesOf(c);
            Unregister(c);
            auto& list = c->gameObject_->components_;
            std::erase_if(list, [c](const std::unique_ptr<Component>& q) { return q.get() == c; });
        }
        comps.clear();
        // Objects: hooks and detaching one by one (a child queued with its parent has gone with
        // it), then one pass frees them all.
        bool anyFreed = false;
        for (const PendingObject& p : objs) {
            if (p.life.expired() || p.go->destroyed_) continue;
            MarkDying(p.go);
            TearDown(p.go);
            Detach(p.go);
            pool_.Keep(*p.go);
            anyFreed |= !p.go->parked_;  // a kept clone is parked whole; anything else goes
        }
        objs.clear();
        if (anyFreed) FreeDestroyed();
    }
    if (componentsRemoved_) {
        // Compacted from the first cleared slot on: what lies before it has not moved (the
        // components that go are mostly the latest clones', near the end).
        std::size_t w = std::min(firstFreeSlot_[3], components_.size());
        for (std::size_t r = w; r < components_.size(); ++r) {
            if (Component* c = components_[r]) {
                c->slot_ = w;
                components_[w++] = c;
            }
        }
        components_.resize(w);
        for (int h = 0; h < 3; ++h) {
            auto& list = hookLists_[h];
            auto& live = hookLive_[h];
            std::size_t k = std::min(firstFreeSlot_[h], list.size());
            for (std::size_t r = k; r < list.size(); ++r)
                if (Component* c = list[r]) {
                    c->hookSlot_[h] = k;
                    live[k] = live[r];
                    list[k++] = c;
                }
            list.resize(k);
            live.resize(k);
        }
        firstFreeSlot_.fill(static_cast<std::size_t>(-1));
        componentsRemoved_ = false;
    }
    // Finished or stopped routines are freed here, outside any resume.
    bool anyDead = false;
    for (auto& r : routines_) anyDead |= r->dead;
    if (anyDead) {
        for (auto& r : routines_)
            if (r->dead && r->top) {
                r->top.destroy();
                r->top = {};
            }
        std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& r) { return r->dead; });
    }
}

void Scene::Frame(float unscaledDelta) {
    if (unscaledDelta < 0) unscaledDelta = 0;
    ++Time::frameCount;
    unscaledTime_ += unscaledDelta;
    Time::unscaledTime = static_cast<float>(unscaledTime_);
    Time::unscaledTimeAsDouble = unscaledTime_;
    Time::unscaledDeltaTime = unscaledDelta;
    Time::realtimeSinceStartup = static_cast<float>(Clock::Current().RealtimeSinceStartup());

    const float capped = std::min(unscaledDelta, Time::maximumDeltaTime);
    const float scale = Time::timeScale < 0 ? 0 : Time::timeScale;
    const double scaledDelta = static_cast<double>(capped) * scale;
    time_ += scaledDelta;

    // Fixed steps up to the new game time.
    const double fixedDt = Time::fixedDeltaTime;
    if (scale > 0) {
        while (fixedTime_ + fixedDt <= time_ + kEps) {
            fixedTime_ += fixedDt;
            Time::time = static_cast<float>(fixedTime_);
            Time::fixedTime = Time::time;
            Time::timeAsDouble = fixedTime_;
            Time::deltaTime = Time::fixedDeltaTime;
            Time::inFixedTimeStep = true;
            RunPendingStarts();
            const auto& fixed = hookLists_[0];
            const auto& fixedLive = hookLive_[0];
            for (std::size_t i = 0; i < fixed.size(); ++i) {
                if (!fixedLive[i]) continue;
                Component* c = fixed[i];
                if (c && c->enabledState_ && c->started_) c->FixedUpdate();
            }
            for (auto& s : systems_) s->FixedStep(Time::fixedDeltaTime);
            ResumeRoutines(true);
            Time::inFixedTimeStep = false;
        }
    }
    Time::time = static_cast<float>(time_);
    Time::timeAsDouble = time_;
    Time::deltaTime = static_cast<float>(scaledDelta);

    RunPendingStarts();
    const auto& updates = hookLists_[1];
    const auto& updateLive = hookLive_[1];
    for (std::size_t i = 0; i < updates.size(); ++i) {
        if (!updateLive[i]) continue;
        Component* c = updates[i];
        if (c && c->enabledState_ && c->started_) c->Update();
    }

    RunInvokes();
    ResumeRoutines(false);

    const auto& lates = hookLists_[2];
    const auto& lateLive = hookLive_[2];
    for (std::size_t i = 0; i < lates.size(); ++i) {
        if (!lateLive[i]) continue;
        Component* c = lates[i];
        if (c && c->enabledState_ && c->started_) c->LateUpdate();
    }

    ProcessDestroys();
    for (auto& s : systems_) s->EndOfFrame();

    if (pauseQueued_ >= 0) {
        const bool paused = pauseQueued_ == 1;
        pauseQueued_ = -1;
        for (std::size_t i = 0; i < components_.size(); ++i)
            if (Component* c = components_[i]; c && c->awoken_) c->OnApplicationPause(paused);
    }
}

void Scene::QueueApplicationPause(bool paused) {
    pauseQueued_ = paused ? 1 : 0;
}

void Scene::ApplicationQuit() {
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i]; c && c->awoken_) c->OnApplicationQuit();
}

std::size_t Scene::pendingRoutineCount() const {
    std::size_t n = 0;
    for (auto& r : routines_) n += r->dead ? 0 : 1;
    return n;
}

std::size_t Scene::pendingInvokeCount() const {
    std::size_t n = 0;
    for (auto& e : invokes_) n += e.dead ? 0 : 1;
    return n;
}

}  // namespace engine
