// Syncing a file on a thread of its own: what counts as a failure, and what a request costs.
#include "platform/prefs/FileSyncer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/core/AllocationCounter.h"
#include "support/CountingAllocator.h"
#include "support/TempDir.h"

namespace engine {
namespace {

struct SyncCase {
    const char* name;
    const char* file;   // inside the test's directory; "plain" exists as a regular file
    const char* error;  // what error() holds after one sync, or "" for none
};

class FileSyncerCases : public testing::TestWithParam<SyncCase> {};

TEST_P(FileSyncerCases, OneSyncServesTheRequestAndKeepsOnlyRealFailures) {
    testsupport::TempDir dir("syncer");
    std::ofstream(dir / "plain") << "data";
    FileSyncer syncer(dir / GetParam().file);
    syncer.Request();
    syncer.Wait();
    EXPECT_EQ(syncer.syncs(), 1u);
    const std::string error = syncer.error();
    if (*GetParam().error == '\0') {
        EXPECT_EQ(error, "");
    } else {
        EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, FileSyncerCases,
                         testing::Values(SyncCase{"AFile", "plain", ""},
                                         // No log yet (or no longer): nothing to bring down.
                                         SyncCase{"AMissingFile", "none", ""},
                                         SyncCase{"APathThroughAFile", "plain/x", "Not a directory"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileSyncer, RequestsWhileASyncRunsShareTheNextAndCostNoAllocation) {
    testsupport::TempDir dir("syncer");
    std::ofstream(dir / "plain") << "data";
    FileSyncer syncer(dir / "plain");
    syncer.Request();  // starts the thread
    syncer.Wait();
    long long allocations = -1;
    {
        testsupport::AllocationCount count;
        for (int i = 0; i < 50; ++i) syncer.Request();
        allocations = count.count();
    }
    syncer.Wait();
    if (AllocationCounter::available()) {
        EXPECT_EQ(allocations, 0);
    }
    EXPECT_GE(syncer.syncs(), 2u);
    EXPECT_LE(syncer.syncs(), 51u);
    const auto served = syncer.syncs();
    syncer.Wait();  // nothing asked: nothing done
    EXPECT_EQ(syncer.syncs(), served);
}

}  // namespace
}  // namespace engine
