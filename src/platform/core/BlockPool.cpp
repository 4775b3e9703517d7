#include "platform/core/BlockPool.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace engine {
namespace {

constexpr std::size_t kSmallStep = 16, kSmallMax = 1024;  // 64 classes of 16 bytes
constexpr int kLargeClasses = 4;                          // 2, 4, 8, 16 KiB
constexpr int kClasses = static_cast<int>(kSmallMax / kSmallStep) + kLargeClasses;

struct FreeBlock {
    FreeBlock* next;
};
thread_local FreeBlock* t_free[kClasses] = {};
thread_local long long t_heapBlocks = 0;

// New blocks of the small and large classes are cut from a region taken from the heap in one
// piece, so the lists growing to their working size costs one heap allocation per region, not
// one per block, wherever in play that growth falls. The first region holds more than a whole
// session's small blocks (about 0.4 MiB over twenty runs); pages the lists never reach are
// never touched, so they cost address space, not memory. A region is never given back, like
// the blocks cut from it; what is left of one too small for a request is given up.
constexpr std::size_t kFirstRegion = std::size_t{1} << 20, kMaxRegion = std::size_t{8} << 20;
thread_local char* t_regionNext = nullptr;
thread_local std::size_t t_regionLeft = 0;
thread_local std::size_t t_nextRegion = kFirstRegion;

void* CutFromRegion(std::size_t size) {
    if (t_regionLeft < size) {
        const std::size_t region = t_nextRegion;
        t_nextRegion = std::min(region * 2, kMaxRegion);
        t_regionNext = static_cast<char*>(std::malloc(region));  // 16-byte aligned
        if (!t_regionNext) {
            t_regionLeft = 0;
            throw std::bad_alloc();
        }
        ++t_heapBlocks;
        t_regionLeft = region;
    }
    void* p = t_regionNext;
    t_regionNext += size;  // every class's size is a multiple of 16
    t_regionLeft -= size;
    return p;
}

// The class of a request and the size of its blocks; -1 above the largest.
int ClassOf(std::size_t bytes, std::size_t& blockSize) {
    if (bytes == 0) bytes = 1;
    if (bytes <= kSmallMax) {
        const std::size_t k = (bytes + kSmallStep - 1) / kSmallStep;
        blockSize = k * kSmallStep;
        return static_cast<int>(k - 1);
    }
    std::size_t size = kSmallMax * 2;
    for (int k = 0; k < kLargeClasses; ++k, size *= 2)
        if (bytes <= size) {
            blockSize = size;
            return static_cast<int>(kSmallMax / kSmallStep) + k;
        }
    blockSize = bytes;
    return -1;
}

}  // namespace

void* BlockPool::Take(std::size_t bytes) {
    std::size_t size = 0;
    const int k = ClassOf(bytes, size);
    if (k >= 0 && t_free[k]) {
        FreeBlock* b = t_free[k];
        t_free[k] = b->next;
        return b;
    }
    if (k >= 0) return CutFromRegion(size);
    ++t_heapBlocks;
    void* p = std::malloc(size);  // 16-byte aligned on the platforms we build for
    if (!p) throw std::bad_alloc();
    return p;
}

long long BlockPool::heapBlocks() {
    return t_heapBlocks;
}

void BlockPool::Give(void* p, std::size_t bytes) {
    if (!p) return;
    std::size_t size = 0;
    const int k = ClassOf(bytes, size);
    if (k < 0) {
        std::free(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = t_free[k];
    t_free[k] = b;
}

}  // namespace engine
