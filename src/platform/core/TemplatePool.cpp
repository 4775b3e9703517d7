#include "platform/core/TemplatePool.h"

#include <algorithm>
#include <typeinfo>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/LifeToken.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"

namespace engine {

TemplatePool::TemplatePool(Scene& scene) : scene_(scene) {}
TemplatePool::~TemplatePool() = default;

TemplatePool::Entry* TemplatePool::Find(std::uint64_t id) {
    for (auto& e : entries_)
        if (e->id == id) return e.get();
    return nullptr;
}

std::size_t TemplatePool::parkedClones() const {
    std::size_t n = 0;
    for (const auto& e : entries_) n += e->parked;
    return n;
}

void TemplatePool::PreOrder(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* c : root.transform_.children_) PreOrder(c->gameObject(), out);
}

TemplatePool::Entry& TemplatePool::Get(std::uint64_t id) {
    if (Entry* e = Find(id)) return *e;
    entries_.push_back(std::make_unique<Entry>());
    entries_.back()->id = id;
    return *entries_.back();
}

GameObject* TemplatePool::Take(const Template& t) {
    Entry* e = &Get(t.id);
    if (!e->built) {
        // A template cloned once may never be cloned again; the second clone pays for the
        // prototype.
        if (++e->clones >= 2) BuildPrototype(*e, t);
        return nullptr;
    }
    if (!e->reusable || e->parked == 0) return nullptr;
    Spare& s = e->spares[--e->parked];
    Reset(*e, s);
    ++reuses_;
    return s.root;
}

GameObject* TemplatePool::BuildAside(const Template& t, std::vector<GameObject*>& objects, bool& plain) {
    Scene& s = scene_;
    // Built in the open build scope, then taken out of it before the scope closes: nothing of
    // it wakes.
    const std::size_t pending = s.pendingBuild_.size();
    GameObject* root = t.build(s);
    for (std::size_t i = pending; i < s.pendingBuild_.size(); ++i)
        if (!s.pendingBuild_[i].life.expired()) s.pendingBuild_[i].go->inBuild_ = false;
    s.pendingBuild_.resize(pending);
    if (!root) return nullptr;
    if (root->transform_.parent_)
        s.Detach(root);
    else
        s.RemoveRoot(&root->transform_);
    PreOrder(*root, objects);
    for (GameObject* g : objects) {
        if (g->everActive_) plain = false;  // woken by its own recipe: not a plain recipe
        for (auto& c : g->components_) {
            if (!c->reusable() || c->awoken_) plain = false;
            s.Unregister(c.get());
            c->destroyed_ = true;  // out of every lookup and renderer
        }
        g->destroyed_ = true;
        g->parked_ = true;
        ++parkedObjects_;
    }
    Transform::StructureChanged();
    return root;
}

void TemplatePool::BuildPrototype(Entry& e, const Template& t) {
    e.built = true;
    Scene& s = scene_;
    bool plain = true;
    if (!BuildAside(t, e.proto, plain)) return;
    scratch_.reserve(e.proto.size());
    e.reusable = plain;
    std::vector<std::pair<std::uint64_t, std::pair<std::uint32_t, std::uint32_t>>> order;
    for (std::uint32_t i = 0; i < e.proto.size(); ++i) {
        GameObject& g = *e.proto[i];
        for (std::uint32_t j = 0; j < g.components_.size(); ++j)
            order.push_back({g.components_[j]->order_, {i, j}});
    }
    std::sort(order.begin(), order.end());
    for (auto& o : order) e.registration.push_back(o.second);
    // Objects in creation order: the scene's list holds them in that order.
    for (auto& o : s.objects_)
        for (std::uint32_t i = 0; i < e.proto.size(); ++i)
            if (o.get() == e.proto[i]) e.creation.push_back(i);
    // One remap entry per part of the prototype; the clone's side is filled at each reuse.
    for (GameObject* g : e.proto) {
        e.remap.entries.push_back({g->life_, reinterpret_cast<const char*>(g), nullptr, nullptr});
        for (auto& c : g->components_)
            e.remap.entries.push_back({c->life_, reinterpret_cast<const char*>(c.get()), nullptr, nullptr});
    }
}

void TemplatePool::Reserve(const Template& t, std::size_t count) {
    Scene::BuildScope scope(scene_);
    Entry& e = Get(t.id);
    if (!e.built) BuildPrototype(e, t);
    while (e.reusable && e.parked < count) {
        std::vector<GameObject*> objects;
        objects.reserve(e.proto.size());
        bool plain = true;
        GameObject* root = BuildAside(t, objects, plain);
        if (!root) return;
        if (!plain || !Matches(e, *root)) {
            // Not a clone the pool can take: freed with the scene's destroyed objects.
            for (GameObject* g : objects) g->parked_ = false;
            parkedObjects_ -= objects.size();
            scene_.FreeDestroyed();
            return;
        }
        if (e.parked == e.spares.size()) {
            e.spares.emplace_back();
            ++slots_;
        }
        Spare& spare = e.spares[e.parked++];
        spare.root = root;
        spare.objects.assign(objects.begin(), objects.end());
    }
}

bool TemplatePool::Matches(const Entry& e, GameObject& root) {
    scratch_.clear();
    PreOrder(root, scratch_);
    if (scratch_.size() != e.proto.size()) return false;
    for (std::size_t i = 0; i < scratch_.size(); ++i) {
        const GameObject& a = *scratch_[i];
        const GameObject& p = *e.proto[i];
        if (a.components_.size() != p.components_.size()) return false;
        if (a.transform_.children_.size() != p.transform_.children_.size()) return false;
        for (std::size_t j = 0; j < a.components_.size(); ++j)
            if (typeid(*a.components_[j]) != typeid(*p.components_[j])) return false;
    }
    return true;
}

void TemplatePool::Keep(GameObject& go) {
    if (go.poolId_ != 0) {
        Entry* e = Find(go.poolId_);
        if (e && e->built && e->reusable && Matches(*e, go)) {
            if (e->parked == e->spares.size()) {
                // A new slot: its list gets the prototype's size now.
                e->spares.emplace_back();
                ++slots_;
                e->spares.back().objects.reserve(e->proto.size());
            }
            Spare& s = e->spares[e->parked++];
            s.root = &go;
            // Copied, not swapped: each list keeps the room it has (the slot's the prototype's
            // size, the scratch list the largest tree checked), so no later check allocates.
            s.objects.assign(scratch_.begin(), scratch_.end());
            scratch_.clear();
            if (go.transform_.parent_) scene_.Detach(&go);
            for (GameObject* g : s.objects) g->parked_ = true;
            parkedObjects_ += s.objects.size();
            return;
        }
    }
    // Clones below a destroyed object that is not kept itself (a level root and its props).
    auto& children = go.transform_.children_;
    for (std::size_t i = children.size(); i-- > 0;)
        if (i < children.size()) Keep(children[i]->gameObject());
}

void TemplatePool::Reset(Entry& e, Spare& s) {
    Scene& scene = scene_;
    Transform::StructureChanged();  // objects come back, named and shown as the prototype's
    parkedObjects_ -= s.objects.size();
    // Fresh tokens first: references of the previous life read empty from here on.
    std::size_t k = 0;
    for (std::size_t i = 0; i < s.objects.size(); ++i) {
        GameObject& g = *s.objects[i];
        const GameObject& p = *e.proto[i];
        g.parked_ = false;
        g.destroyed_ = false;
        g.pendingDestroy_ = false;
        g.everActive_ = false;
        g.inBuild_ = false;
        g.life_ = LifeToken::New();
        g.name_ = p.name_;
        g.tag_ = p.tag_;
        g.layer_ = p.layer_;
        g.activeSelf_ = p.activeSelf_;
        g.origin_ = p.origin_;
        g.poolId_ = p.poolId_;
        Transform& t = g.transform_;
        t.localPosition_ = p.transform_.localPosition_;
        t.localRotation_ = p.transform_.localRotation_;
        t.localScale_ = p.transform_.localScale_;
        t.Touch();
        e.remap.entries[k].toBase = reinterpret_cast<char*>(&g);
        e.remap.entries[k++].toLife = &g.life_;
        for (std::size_t j = 0; j < g.components_.size(); ++j) {
            Component& c = *g.components_[j];
            c.life_ = LifeToken::New();
            c.enabled_ = p.components_[j]->enabled_;
            c.awoken_ = c.started_ = c.enabledState_ = false;
            c.destroyed_ = c.dying_ = c.pendingDestroy_ = false;
            c.usedRoutines_ = c.usedInvokes_ = false;
            e.remap.entries[k].toBase = reinterpret_cast<char*>(&c);
            e.remap.entries[k++].toLife = &c.life_;
        }
    }
    // Then the fields, with references into the prototype's tree pointing into this one.
    {
        RefRemap::Scope scope(e.remap);
        for (std::size_t i = 0; i < s.objects.size(); ++i) {
            GameObject& g = *s.objects[i];
            const GameObject& p = *e.proto[i];
            for (std::size_t j = 0; j < g.components_.size(); ++j)
                g.components_[j]->ResetFrom(*p.components_[j]);
        }
    }
    // Back into the scene as a new tree: components at the end of the update order, as the
    // recipe attached them, and every object waiting for the build scope's Awake.
    for (const auto& [i, j] : e.registration) scene.RegisterComponent(s.objects[i]->components_[j].get());
    scene.AddRoot(&s.root->transform_);
    for (std::uint32_t i : e.creation) {
        GameObject* g = s.objects[i];
        g->inBuild_ = true;
        scene.pendingBuild_.push_back({g, g->life_});
    }
}

}  // namespace engine
