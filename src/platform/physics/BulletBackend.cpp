#include "platform/physics/BulletBackend.h"

#include <cstdlib>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace engine {

namespace bullet {
namespace {

// Bullet's allocations (broadphase proxies and tree nodes, shapes, bodies, manifolds beyond
// its own pool, the growth of its arrays) go through free lists by size class: a body that
// leaves the world and comes back, or a shape rebuilt at the same size, reuses the blocks of
// the last one instead of reaching the heap. A block keeps its class in a header just before
// it; blocks above the largest class go straight to the heap. Lists are per thread (the
// physics runs on the scene's thread).
constexpr int kClasses = 9;  // 64 B .. 16 KiB
constexpr std::size_t kSmallest = 64;
struct FreeBlock {
    FreeBlock* next;
};
thread_local FreeBlock* t_free[kClasses] = {};

int ClassOf(std::size_t bytes) {
    std::size_t c = kSmallest;
    for (int k = 0; k < kClasses; ++k, c <<= 1)
        if (bytes <= c) return k;
    return -1;
}

struct Header {
    int sizeClass;  // -1: straight from the heap
    int offset;     // from the start of the heap block to the returned pointer
};

void* PooledAlloc(std::size_t size, int alignment) {
    const std::size_t head = alignment > 16 ? static_cast<std::size_t>(alignment) : 16;
    const int k = ClassOf(size);
    char* base = nullptr;
    if (k >= 0 && head == 16 && t_free[k]) {
        base = reinterpret_cast<char*>(t_free[k]);
        t_free[k] = t_free[k]->next;
    } else {
        const std::size_t body = k >= 0 && head == 16 ? kSmallest << k : size;
        base = static_cast<char*>(std::malloc(head + body + head));
        if (!base) return nullptr;
        if (head > 16) {  // an alignment above malloc's: move up to it
            const auto addr = reinterpret_cast<std::uintptr_t>(base) + head;
            char* p = reinterpret_cast<char*>(addr - addr % head + head);
            auto* h = reinterpret_cast<Header*>(p - sizeof(Header));
            *h = {-1, static_cast<int>(p - base)};
            return p;
        }
    }
    char* p = base + head;
    *reinterpret_cast<Header*>(p - sizeof(Header)) = {head == 16 ? k : -1, static_cast<int>(head)};
    return p;
}

void PooledFree(void* ptr) {
    if (!ptr) return;
    char* p = static_cast<char*>(ptr);
    const Header h = *reinterpret_cast<Header*>(p - sizeof(Header));
    char* base = p - h.offset;
    if (h.sizeClass < 0) {
        std::free(base);
        return;
    }
    auto* b = reinterpret_cast<FreeBlock*>(base);
    b->next = t_free[h.sizeClass];
    t_free[h.sizeClass] = b;
}

// Installed before any Bullet object exists: static initialisation of the module that every
// body and collider needs.
[[maybe_unused]] const bool g_pooledAllocator = [] {
    btAlignedAllocSetCustomAligned(&PooledAlloc, &PooledFree);
    return true;
}();

std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
}  // namespace

std::uint64_t ChainHash(const Transform& t) {
    std::uint64_t h = 0x243F6A8885A308D3ull;
    for (const Transform* p = &t; p; p = p->parent()) {
        h = Mix(h ^ static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p)));
        h = Mix(h ^ p->version());
    }
    return h;
}

btTransform PoseOf(const Transform& t) {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

int DepthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

}  // namespace bullet

Rigidbody::Backend::Backend(Rigidbody& o) : owner(o), compound(std::make_unique<btCompoundShape>(false, 0)) {
    tag.kind = bullet::ObjectKind::Body;
    tag.body = &o;
    btRigidBody::btRigidBodyConstructionInfo info(o.mass(), nullptr, compound.get(), unitInertia * o.mass());
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    info.m_friction = 0.6f;
    info.m_restitution = 0;
    body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(&tag);
    // Gravity is applied by the world with the drag rule; no gyroscopic term, as in the
    // conventional engine.
    body->setFlags(BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
}

Rigidbody::Backend::~Backend() = default;

Collider::Backend::Backend() = default;
Collider::Backend::~Backend() {
    // The object refers to the shape, the shape to the mesh data: release in that order.
    object.reset();
    shape.reset();
    meshData.reset();
}

Joint::Backend::Backend() = default;
Joint::Backend::~Backend() = default;

}  // namespace engine
