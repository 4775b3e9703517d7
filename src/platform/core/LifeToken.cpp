#include "platform/core/LifeToken.h"

#include <cstddef>
#include <new>

namespace engine {
namespace {

// Blocks of one size (the control block of a shared char), kept on a free list once released.
// A request of another size (another standard library) goes to the heap.
struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* g_free = nullptr;
std::size_t g_blockSize = 0;

void* TakeBlock(std::size_t bytes) {
    if (bytes == g_blockSize && g_free) {
        FreeBlock* b = g_free;
        g_free = b->next;
        return b;
    }
    if (g_blockSize == 0 && bytes >= sizeof(FreeBlock)) g_blockSize = bytes;
    return ::operator new(bytes < sizeof(FreeBlock) ? sizeof(FreeBlock) : bytes);
}

void GiveBlock(void* p, std::size_t bytes) {
    if (bytes != g_blockSize) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = g_free;
    g_free = b;
}

template <class T>
struct TokenAllocator {
    using value_type = T;
    TokenAllocator() = default;
    template <class U>
    TokenAllocator(const TokenAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(TakeBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { GiveBlock(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const TokenAllocator<U>&) const {
        return true;
    }
};

}  // namespace

std::shared_ptr<const void> LifeToken::New() {
    return std::allocate_shared<char>(TokenAllocator<char>(), 0);
}

}  // namespace engine
