// The real game loop (the whole scene and the autoplay bot) allocates nothing in its steady
// frames: riding, flying, landing and after the landing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "RunFixture.h"
#include "app/FrameStats.h"
#include "platform/audio/AudioClipLibrary.h"
#include "platform/core/AllocationCounter.h"
#include "platform/core/BlockPool.h"
#include "support/CountingAllocator.h"

namespace runtest {
namespace {

using liftoff::RunPhase;

class SteadyFrames : public RunFixture {};

TEST_F(SteadyFrames, RideFlightAndLandingAllocateNothingFromTheFirstRun) {
    if (!engine::AllocationCounter::available()) GTEST_SKIP() << "built without the allocation counter";
    engine::AudioClipLibrary::Preload();  // the binary makes them on a background thread
    BuildGame(/*autoplay=*/true);
    engine::Log::ClearSinks();  // the fixture keeps log lines in a list; the binary writes them to a file
    struct Row {
        RunPhase phase;
        long long frames = 0, allocating = 0, allocations = 0;
        std::string first;  // where the first allocating frame was
    };
    Row rows[] = {{RunPhase::Menu}, {RunPhase::Ride}, {RunPhase::Flight}, {RunPhase::Landing}};
    // No warm-up: every frame of a phase counts from the first run on, its first ones too (the
    // first start's quality test ending in a ride, a remote key first read in flight, the
    // launch, the touch-down, the hat thrown off, the splash and the confetti). What those clone
    // comes from the pool, filled with the scene; the engine's free lists grow from a region
    // taken in one piece.
    const int warmRuns = 0, measuredRuns = 10;
    const int level0 = Stats::level();
    int frameInPhase = 0;
    RunPhase last = RunPhase::Menu;
    for (int i = 0; i < 60 * 60 * 10 && Stats::level() < level0 + warmRuns + measuredRuns; ++i) {
        testsupport::AllocationCount count;
        const long long grown = engine::BlockPool::heapBlocks();
        Frame();
        // The engine's free lists taking a new region is warm-up, whatever the frame (the clone
        // pool's slots come from them too).
        const long long n = count.count() - (engine::BlockPool::heapBlocks() - grown);
        const RunPhase p = liftoff::CurrentRunPhase();
        frameInPhase = p == last ? frameInPhase + 1 : 0;
        last = p;
        if (Stats::level() < level0 + warmRuns) continue;
        Row& r = rows[static_cast<int>(p)];
        ++r.frames;
        if (n == 0 || p == RunPhase::Menu) continue;
        ++r.allocating;
        r.allocations += n;
        // Which frames, to find the allocation with a debugger.
        std::fprintf(stderr, "run %d %s frame %d: %lld\n", Stats::level() - level0, liftoff::RunPhaseName(p),
                     frameInPhase, n);
    }
    for (const Row& r : rows) {
        SCOPED_TRACE(liftoff::RunPhaseName(r.phase));
        if (r.phase == RunPhase::Menu) continue;  // windows, texts and the next level: not steady
        EXPECT_GT(r.frames, 30) << "the measured runs pass through every phase";
        EXPECT_EQ(r.allocating, 0) << r.allocations << " allocations";
    }
}

}  // namespace
}  // namespace runtest
