#pragma once
// Helpers of the session replay tests: a replay of a session file, and two traces compared
// line by line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Run.h"

namespace apptest {

// Replays `session` into a fresh profile and returns the replay's trace.
inline std::string Replay(const TempDir& dir, const fs::path& session, const std::string& tag) {
    const fs::path trace = dir / ("replay-" + tag + ".jsonl");
    const Result r = RunIn(dir, {"--replay", session.string(), "--trace", trace.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ReadFile(trace);
}

inline void ExpectSameTrace(const std::string& recorded, const std::string& replayed) {
    const auto a = Lines(recorded), b = Lines(replayed);
    ASSERT_GT(a.size(), 50u);
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) ASSERT_EQ(a[i], b[i]) << "line " << i + 1;
    EXPECT_EQ(a.size(), b.size());
}

}  // namespace apptest
