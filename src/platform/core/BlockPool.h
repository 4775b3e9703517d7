#pragma once
#include <cstddef>

namespace engine {

// Free lists of heap blocks by size class, for what the engine makes and drops again and
// again in steady play (routine frames and their entries, effects, life tokens, Bullet's
// objects): a block given back is taken again by the next request of its class instead of
// reaching the heap. Sizes are rounded up to 16 bytes up to 1 KiB, to a power of two up to
// 16 KiB; larger requests go to the heap. Blocks are 16-byte aligned. The lists are per
// thread and keep what they were given (bounded by the most ever held at once); new blocks
// are cut from large regions taken from the heap in one piece.
class BlockPool {
public:
    static void* Take(std::size_t bytes);
    // `bytes` as it was asked for.
    static void Give(void* p, std::size_t bytes);
    // Heap allocations this thread's lists have made so far (regions, and blocks above the
    // largest class): the lists growing to their working size (tests tell that warm-up from
    // allocations that recur).
    static long long heapBlocks();
};

// A standard allocator over the pool (allocate_shared, containers).
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { BlockPool::Give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const {
        return true;
    }
};

}  // namespace engine
