// Behaviour every preferences store shares, run against the in-memory and the on-disk one.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>

#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "support/TempDir.h"

namespace engine {
namespace {

// One store to test: the name becomes part of the test's name, and make builds a new store, given
// a directory it may keep files in.
struct Backend {
    const char* name;
    std::function<std::unique_ptr<PreferenceStore>(const std::string& dir)> make;
};

// Each test runs once per backend with a store and directory of its own, so no key written by one
// test is seen by another. dir_ is declared before store_ and therefore outlives it.
class StoreContract : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        store_ = GetParam().make(dir_.path());
        // An assertion that fails here keeps the test body from running, so the tests can use
        // store_ without checking it for null.
        ASSERT_NE(store_, nullptr);
    }
    void TearDown() override { store_.reset(); }
    testsupport::TempDir dir_{"prefs"};
    std::unique_ptr<PreferenceStore> store_;
};

// The default 7 is none of the stored values, so a lost write cannot pass for a good one. The two
// limits would expose a store that narrows or overflows.
TEST_P(StoreContract, IntsRoundTrip) {
    for (int v : {0, 1, -1, 150, INT_MAX, INT_MIN}) {
        store_->SetInt("coins", v);
        EXPECT_EQ(store_->GetInt("coins", 7), v);
    }
}

TEST_P(StoreContract, FloatsRoundTripExactly) {
    const float inf = std::numeric_limits<float>::infinity();
    for (float v : {0.0f, -0.0f, 0.1f, -123.456f, 3.4e38f, 1e-45f, inf, -inf}) {
        store_->SetFloat("maxFly", v);
        const float got = store_->GetFloat("maxFly", 7);
        EXPECT_EQ(got, v);
        // -0.0f and 0.0f compare equal, so the sign needs a check of its own. NaN is left out of
        // the loop because it never equals itself.
        EXPECT_EQ(std::signbit(got), std::signbit(v));
    }
    store_->SetFloat("maxFly", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(store_->GetFloat("maxFly", 7)));
}

TEST_P(StoreContract, StringsRoundTripByteForByte) {
    // The explicit length keeps the zero byte and what follows it; built from the bare literal,
    // the string would end after "a". The empty string must come back as itself and not as the
    // default "def".
    const std::string values[] = {"",
                                  "0",
                                  "n_637000000000000000",
                                  "Ünïcödé ✈",
                                  std::string("a\0b", 3),
                                  std::string(10000, 'x'),
                                  "it's \"quoted\"; DROP TABLE prefs;--"};
    for (const auto& v : values) {
        store_->SetString("inv", v);
        EXPECT_EQ(store_->GetString("inv", "def"), v);
    }
}

// Keys are outside input: any bytes are a key of their own and nothing else.
TEST_P(StoreContract, KeysAreTakenLiterally) {
    const std::string keys[] = {"k", "k'", "k' OR '1'='1", "%", "_", std::string("k\0x", 3), "", "K"};
    // All keys are written before any is read, so two keys treated as one would show: if case were
    // ignored, "K" would overwrite the 0 of "k" with 7.
    for (std::size_t i = 0; i < std::size(keys); ++i) store_->SetInt(keys[i], static_cast<int>(i));
    for (std::size_t i = 0; i < std::size(keys); ++i)
        EXPECT_EQ(store_->GetInt(keys[i], -1), static_cast<int>(i));
    // "%" and "_" are wildcards in SQL patterns. Deleting by pattern instead of by equality would
    // remove the other keys too.
    store_->DeleteKey("%");
    EXPECT_FALSE(store_->HasKey("%"));
    EXPECT_TRUE(store_->HasKey("k"));
    EXPECT_TRUE(store_->HasKey("_"));
}

// Nothing is converted between types: the int 5 does not read as 5.0, nor the text "5" as 5. The
// caller gets its default, just as for a missing key.
TEST_P(StoreContract, AValueOfAnotherTypeReadsAsTheDefault) {
    store_->SetInt("i", 5);
    store_->SetFloat("f", 2.5f);
    store_->SetString("s", "5");
    EXPECT_EQ(store_->GetFloat("i", -1), -1);
    EXPECT_EQ(store_->GetString("i", "def"), "def");
    EXPECT_EQ(store_->GetInt("f", -1), -1);
    EXPECT_EQ(store_->GetString("f", "def"), "def");
    EXPECT_EQ(store_->GetInt("s", -1), -1);
    EXPECT_EQ(store_->GetFloat("s", -1), -1);
    EXPECT_EQ(store_->GetInt("missing", 42), 42);
    EXPECT_EQ(store_->GetString("missing", "def"), "def");
    // Writing another type replaces the value and its type.
    store_->SetString("i", "now text");
    EXPECT_EQ(store_->GetInt("i", -1), -1);
    EXPECT_EQ(store_->GetString("i", ""), "now text");
}

TEST_P(StoreContract, HasDeleteAndDeleteAll) {
    EXPECT_FALSE(store_->HasKey("level"));
    store_->SetInt("level", 3);
    store_->SetString("inv", "1,2");
    EXPECT_TRUE(store_->HasKey("level"));
    store_->DeleteKey("level");
    // Deleting a key that does not exist is allowed and changes nothing.
    store_->DeleteKey("never-set");
    EXPECT_FALSE(store_->HasKey("level"));
    EXPECT_EQ(store_->GetInt("level", 1), 1);
    EXPECT_TRUE(store_->HasKey("inv"));
    store_->DeleteAll();
    EXPECT_FALSE(store_->HasKey("inv"));
    store_->SetInt("level", 4);  // still usable afterwards
    EXPECT_EQ(store_->GetInt("level", 1), 4);
}

TEST_P(StoreContract, AtomicScopesNestAndReadTheirOwnWrites) {
    store_->BeginAtomic();
    store_->SetInt("coins", 10);
    store_->BeginAtomic();
    store_->SetInt("level", 2);
    store_->CommitAtomic();
    // Read while the outer scope is still open: closing the inner one must neither end the
    // transaction nor hide its writes.
    EXPECT_EQ(store_->GetInt("level", 0), 2);
    store_->CommitAtomic();
    // Flushed before the last reads, so that the values are also checked once pending work is
    // done.
    store_->Flush();
    EXPECT_EQ(store_->GetInt("coins", 0), 10);
    EXPECT_EQ(store_->GetInt("level", 0), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Backends, StoreContract,
    testing::Values(Backend{"Memory",
                            [](const std::string&) { return std::make_unique<MemoryPreferenceStore>(); }},
                    Backend{"Sqlite",
                            [](const std::string& dir) -> std::unique_ptr<PreferenceStore> {
                                std::string error;
                                // The database lies in the test's own directory and so starts
                                // empty. If opening fails, the check below reports the reason, and
                                // the null result then stops the test in SetUp.
                                auto s = SqlitePreferenceStore::Open(dir + "/profile.db", error);
                                EXPECT_EQ(error, "");
                                return s;
                            }}),
    [](const testing::TestParamInfo<Backend>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace engine
