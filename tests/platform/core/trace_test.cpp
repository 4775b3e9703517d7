/*
 * Checks that a line built field by field with TraceLine reads byte for byte like the line
 * Trace::Write makes from the same fields held as JSON, and that lines of numbers, flags and
 * vectors allocate nothing once the first is written. Traced opens a trace file in the temp
 * directory, runs a callback, closes the trace and returns the text, so the cases go through real
 * file output. The engine clock is static state shared by both ways of writing, so it is set
 * before the cases run and put back to zero after them.
 */
#include "platform/core/Trace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/AllocationCounter.h"
#include "platform/core/Time.h"

namespace engine {
namespace {

std::string ReadAll(const std::filesystem::path& p) {
    // Binary mode keeps newline translation from changing the bytes being compared. A file that
    // cannot be opened reads as an empty string.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Writes what `write` traces into a file of its own and returns the text.
std::string Traced(const std::string& name, const std::function<void()>& write) {
    const auto path = std::filesystem::temp_directory_path() / ("liftoff-trace-" + name + ".jsonl");
    // An EXPECT, because gtest's ASSERT macros return without a value and so cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(Trace::Open(path.string()));
    write();
    // Closing comes before the read, so the file is complete when ReadAll opens it.
    Trace::Close();
    const std::string text = ReadAll(path);
    std::filesystem::remove(path);
    return text;
}

// The step lines are built field by field; they must read exactly as the same fields written
// as one JSON object, whatever the values.
TEST(TraceLine, ReadsExactlyAsTheSameFieldsWrittenAsAnObject) {
    struct Case {
        const char* name;
        std::function<void(TraceLine&)> line;
        Trace::Fields fields;
    };
    // Field order is part of the comparison: "on" is added before "off" and "tx" before "hat", so
    // both ways of writing must put them out in the same order.
    const std::vector<Case> cases = {
        {"numbers",
         [](TraceLine& l) { l.Field("d", 0.1).Field("f", 1.0f / 3).Field("i", -7).Field("z", 0.0f); },
         {{"d", 0.1}, {"f", 1.0f / 3}, {"i", -7}, {"z", 0.0f}}},
        {"flags and vectors",
         [](TraceLine& l) {
             l.Field("on", true).Field("off", false).Field("pos", glm::vec3(1.5f, -2e-7f, 3e9f));
         },
         {{"on", true}, {"off", false}, {"pos", Trace::Fields::array({1.5f, -2e-7f, 3e9f})}}},
        {"strings",
         [](TraceLine& l) {
             l.Field("plain", "Canvas/Play")
                 .Field("quoted", "say \"hi\"\\n")
                 .Field("utf8", "m\xc3\xa9tres \xd1\x81");
         },
         {{"plain", "Canvas/Play"}, {"quoted", "say \"hi\"\\n"}, {"utf8", "m\xc3\xa9tres \xd1\x81"}}},
        {"a broken byte", [](TraceLine& l) { l.Field("bad", "a\xff"); }, {{"bad", "a\xff"}}},
        {"no fields", [](TraceLine&) {}, Trace::Fields::object()},
        {"big numbers, nulls and arrays",
         [](TraceLine& l) {
             l.Field("tx", 1LL << 40).Field("hat", nullptr).Field("parts", {2, std::nullopt, 0});
         },
         {{"tx", 1LL << 40}, {"hat", nullptr}, {"parts", Trace::Fields::array({2, nullptr, 0})}}},
        {"nested JSON",
         [](TraceLine& l) {
             l.JsonField("params", Trace::Fields{{"distance", 12.5}, {"skin", "a\\"}, {"list", {1, 2}}});
         },
         {{"params", Trace::Fields{{"distance", 12.5}, {"skin", "a\\"}, {"list", {1, 2}}}}}},
    };
    // Values exact in binary, so "t" can be compared with ==. The two clocks differ, so the 1.25
    // expected below can come from time but not from unscaledTime.
    Time::time = 1.25f;
    Time::unscaledTime = 2.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string built = Traced("built", [&] {
            TraceLine line("step");
            c.line(line);
            line.Write();
        });
        const std::string object = Traced("object", [&] { Trace::Write("step", c.fields); });
        EXPECT_EQ(built, object);
        // The false turns parse errors into a discarded value instead of an exception. The parser
        // takes one JSON value per text, so a second line would fail here too.
        const auto j = nlohmann::json::parse(built, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << built;
        EXPECT_EQ(j["ev"], "step");
        EXPECT_EQ(j["t"], 1.25);
    }
    Time::time = Time::unscaledTime = 0;
}

TEST(TraceLine, AStepLineOfNumbersFlagsAndVectorsAllocatesNothing) {
    if (!AllocationCounter::available()) GTEST_SKIP() << "built without the allocation counter";
    // Starts one below zero; the check at the end adds the one back, giving the plain sum for i =
    // 1 to 49.
    long long allocations = -1;
    Traced("steps", [&] {
        for (int i = 0; i < 50; ++i) {
            const long long before = AllocationCounter::thisThread();
            // The temporary is destroyed at the end of this statement, before the counter is read
            // again, so what its destructor allocates is counted as well.
            TraceLine("step")
                .Field("pos", glm::vec3(i, 2.0f * i, 0.5f))
                .Field("dist", 12.5f * i)
                .Field("grounded", i % 2 == 0)
                .Field("jumpState", i % 4)
                .Write();
            // The first line sizes the buffer; the later ones must reuse it.
            if (i > 0) allocations += AllocationCounter::thisThread() - before;
        }
    });
    EXPECT_EQ(allocations + 1, 0) << "allocations in 49 lines";
}

}  // namespace
}  // namespace engine
