#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/BlockPool.h"
#include "platform/core/RefRemap.h"

namespace engine {

class GameObject;
class Scene;
struct Template;

// Reuse of destroyed clones of a template, below Scene::Instantiate and Scene::Destroy and
// invisible to the game (docs/ARCHITECTURE.md, "Reuse of destroyed clones").
//
// The second time a template is cloned, its recipe is run once more to build a prototype:
// never woken, out of every lookup, update list and simulation. From then on a destroyed
// clone of it goes through its usual OnDisable/OnDestroy and its weak references expire as
// ever, but the objects are kept ("parked") when their tree still has the prototype's shape.
// The next Instantiate of the template takes a parked clone and makes it new: fresh life
// tokens, every object's name, tag, layer, active flag and local pose and every component's
// fields copied from the prototype (Component::ResetFrom), its components registered again
// at the end of the update order, and Awake/OnEnable/Start following as for a fresh clone.
// A warm reuse allocates nothing.
class TemplatePool {
public:
    explicit TemplatePool(Scene& scene);
    ~TemplatePool();
    TemplatePool(const TemplatePool&) = delete;
    TemplatePool& operator=(const TemplatePool&) = delete;

    // Inside the Instantiate's build scope: a parked clone of t made new and queued for its
    // Awake, or null (the caller runs the recipe).
    GameObject* Take(const Template& t);
    // After a destroyed tree's hooks have run and it has left its parent: keeps the clones in
    // it that can be reused. The rest stays destroyed and is freed by the scene.
    void Keep(GameObject& go);

    // At start-up, for a template cloned per event in play (an effect): builds its prototype
    // and parks clones until `count` wait, so its first clones in play are reuses too. A
    // template that cannot be reused, or whose recipe builds another shape, gets none.
    void Reserve(const Template& t, std::size_t count);

    std::size_t parkedObjects() const { return parkedObjects_; }
    // Counters for tests and benchmarks.
    std::size_t reuses() const { return reuses_; }
    std::size_t parkedClones() const;
    // Slots for parked clones made so far, over every template: it grows when more clones of a
    // template are destroyed and waiting at once than ever before (a warm-up, like a free
    // list's new peak).
    std::size_t slots() const { return slots_; }

private:
    // The slots and their lists come from the engine's free lists: a template with more
    // clones waiting at once than ever before takes its new slot without reaching the heap.
    struct Spare {
        GameObject* root = nullptr;
        std::vector<GameObject*, PoolAllocator<GameObject*>> objects;  // pre-order
    };
    struct Entry {
        std::uint64_t id = 0;
        int clones = 0;
        bool built = false;                   // the prototype exists
        bool reusable = false;                // every component of it can be reset
        std::vector<GameObject*> proto;       // pre-order
        std::vector<std::uint32_t> creation;  // pre-order indices, creation order
        std::vector<std::pair<std::uint32_t, std::uint32_t>> registration;  // (object, component)
        std::vector<Spare, PoolAllocator<Spare>> spares;
        std::size_t parked = 0;  // spares[0, parked) hold clones
        RefRemap remap;
    };

    Entry* Find(std::uint64_t id);
    Entry& Get(std::uint64_t id);
    // Runs the recipe in the open build scope and takes its tree out of the scene before the
    // scope closes, parked: never woken, out of every lookup, update list and simulation.
    // `plain` turns false when the recipe woke something or a component cannot be reset.
    GameObject* BuildAside(const Template& t, std::vector<GameObject*>& objects, bool& plain);
    void BuildPrototype(Entry& e, const Template& t);
    bool Matches(const Entry& e, GameObject& root);
    void Reset(Entry& e, Spare& s);
    static void PreOrder(GameObject& root, std::vector<GameObject*>& out);

    Scene& scene_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<GameObject*> scratch_;
    std::size_t parkedObjects_ = 0;
    std::size_t reuses_ = 0;
    std::size_t slots_ = 0;
};

}  // namespace engine
