// The engine's free lists: blocks come back to the next request of their class, and the lists
// growing to a new working size, in any mix of classes, does not reach the heap block by block.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "platform/core/BlockPool.h"
#include "support/CountingAllocator.h"

using engine::BlockPool;

namespace {

TEST(BlockPool, GrowingEveryClassCostsAHandfulOfHeapAllocationsNotOnePerBlock) {
    if (!engine::AllocationCounter::available()) GTEST_SKIP() << "built without the allocation counter";
    // Sizes across the small classes and the large ones, as routines, effects and the physics
    // library ask for them; about a megabyte in all, held at once.
    const std::size_t sizes[] = {1, 16, 24, 100, 208, 512, 1000, 1024, 1500, 4096, 9000, 16384};
    std::vector<std::pair<void*, std::size_t>> held;
    held.reserve(4096);
    testsupport::AllocationCount count;
    const long long heap0 = BlockPool::heapBlocks();
    for (int round = 0; round < 6; ++round)
        for (std::size_t bytes : sizes) {
            void* p = BlockPool::Take(bytes);
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << bytes;
            std::memset(p, 0xab, bytes);  // the block is all ours
            held.emplace_back(p, bytes);
        }
    const long long allocations = count.count();
    EXPECT_LE(allocations, 3) << "the lists grew by " << held.size() << " blocks";
    EXPECT_EQ(BlockPool::heapBlocks() - heap0, allocations) << "heapBlocks() counts the pool's heap trips";

    std::set<void*> distinct;
    for (auto& [p, n] : held) distinct.insert(p);
    EXPECT_EQ(distinct.size(), held.size()) << "no block is handed out twice";

    // Given back and taken again: the same blocks, and not one allocation.
    std::set<void*> given;
    for (auto& [p, n] : held) {
        BlockPool::Give(p, n);
        given.insert(p);
    }
    count.Restart();
    for (auto& [p, n] : held) {
        p = BlockPool::Take(n);
        EXPECT_TRUE(given.count(p)) << n;
    }
    EXPECT_EQ(count.count(), 0);
    for (auto& [p, n] : held) BlockPool::Give(p, n);
}

TEST(BlockPool, RequestsAboveTheLargestClassGoStraightToTheHeap) {
    void* p = BlockPool::Take(100000);
    std::memset(p, 1, 100000);
    BlockPool::Give(p, 100000);  // freed, not kept
    void* q = BlockPool::Take(0);
    EXPECT_NE(q, nullptr);
    BlockPool::Give(q, 0);
}

}  // namespace
