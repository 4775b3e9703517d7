#include "platform/physics/BulletBackend.h"

#include <cstdlib>

#include "platform/core/BlockPool.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace engine {

namespace bullet {
namespace {

// Bullet's allocations (broadphase proxies and tree nodes, shapes, bodies, manifolds beyond
// its own pool, the growth of its arrays) go through the engine's BlockPool: a body that
// leaves the world and comes back, or a shape rebuilt at the same size, reuses the blocks of
// the last one instead of reaching the heap. A 16-byte header before each block keeps its
// size (Bullet frees without one); an alignment above 16 goes to the heap.
struct Header {
    std::size_t bytes;   // asked of the pool, header included; 0: straight from the heap
    std::size_t offset;  // from the start of the heap block to the returned pointer
};
constexpr std::size_t kHead = 16;
static_assert(sizeof(Header) <= kHead);

void* PooledAlloc(std::size_t size, int alignment) {
    if (alignment <= static_cast<int>(kHead)) {
        const std::size_t bytes = size + kHead;
        char* p = static_cast<char*>(BlockPool::Take(bytes)) + kHead;
        *reinterpret_cast<Header*>(p - kHead) = {bytes, kHead};
        return p;
    }
    const auto align = static_cast<std::size_t>(alignment);
    char* base = static_cast<char*>(std::malloc(size + align + kHead));
    if (!base) return nullptr;
    const auto addr = reinterpret_cast<std::uintptr_t>(base) + kHead;
    char* p = reinterpret_cast<char*>((addr + align - 1) / align * align);
    *reinterpret_cast<Header*>(p - kHead) = {0, static_cast<std::size_t>(p - base)};
    return p;
}

void PooledFree(void* ptr) {
    if (!ptr) return;
    char* p = static_cast<char*>(ptr);
    const Header h = *reinterpret_cast<Header*>(p - kHead);
    if (h.bytes == 0) {
        std::free(p - h.offset);
        return;
    }
    BlockPool::Give(p - kHead, h.bytes);
}

// Installed before any Bullet object exists: static initialisation of the module that every
// body and collider needs.
[[maybe_unused]] const bool g_pooledAllocator = [] {
    btAlignedAllocSetCustomAligned(&PooledAlloc, &PooledFree);
    return true;
}();

}  // namespace

std::uint64_t ChainHash(const Transform& t) {
    return t.chainStamp();  // kept by the transforms while nothing moves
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
    // Room for the usual parts up front, so joining colliders mid-run does not allocate.
    solids.reserve(4);
    children.reserve(4);
    triggers.reserve(2);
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
