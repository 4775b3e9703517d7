// The profile file on disk: durability under kill -9, atomic scopes, broken files, one owner.
#include "platform/prefs/SqlitePreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/AllocationCounter.h"
#include "platform/core/BlockPool.h"
#include "platform/core/Log.h"
#include "support/CountingAllocator.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// One value from a query run on a database file with SQLite directly.
std::string RawQuery(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string out = "<open failed>";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            out = std::string("<error: ") + sqlite3_errmsg(db) + ">";
        else if (sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0)
                                                    ? sqlite3_column_text(st, 0)
                                                    : reinterpret_cast<const unsigned char*>(""));
        else
            out = "<no row>";
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

std::unique_ptr<SqlitePreferenceStore> MustOpen(const std::string& path) {
    std::string error;
    auto s = SqlitePreferenceStore::Open(path, error);
    EXPECT_NE(s, nullptr) << error;
    EXPECT_EQ(error, "");
    return s;
}

class SqliteStore : public testing::Test {
protected:
    void SetUp() override {
        path_ = dir_ / "profile.db";
        sink_ = Log::AddSink([this](Log::Level level, std::string_view line) {
            if (level == Log::Level::Warning) warnings_.emplace_back(line);
        });
    }
    void TearDown() override { Log::RemoveSink(sink_); }

    // Runs `act` on the store in a child process, then kills it with SIGKILL the moment `act`
    // has returned: nothing after the last call gets a chance to run.
    void KillAfter(const std::function<void(SqlitePreferenceStore&)>& act) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            std::string error;
            auto store = SqlitePreferenceStore::Open(path_, error);
            if (!store) _exit(2);
            act(*store);
            const char done = 'x';
            if (write(fds[1], &done, 1) != 1) _exit(3);
            for (;;) pause();
        }
        close(fds[1]);
        char done = 0;
        const bool reached = read(fds[0], &done, 1) == 1;
        close(fds[0]);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(reached) << "the child died before it was done, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }

    testsupport::TempDir dir_{"profile"};
    std::string path_;
    std::vector<std::string> warnings_;
    int sink_ = 0;
};

TEST_F(SqliteStore, ValuesOfEveryTypeSurviveAReopen) {
    {
        auto s = MustOpen(path_);
        s->SetInt("coins", 1500);
        s->SetFloat("maxFly", 812.25f);
        s->SetString("inv", "3,0,0,7");
        s->SetInt("gone", 1);
        s->DeleteKey("gone");
    }
    auto s = MustOpen(path_);
    EXPECT_EQ(s->movedAsidePath(), "");
    EXPECT_EQ(s->GetInt("coins", 0), 1500);
    EXPECT_EQ(s->GetFloat("maxFly", 0), 812.25f);
    EXPECT_EQ(s->GetString("inv", ""), "3,0,0,7");
    EXPECT_FALSE(s->HasKey("gone"));
    EXPECT_TRUE(warnings_.empty());
    EXPECT_EQ(RawQuery(path_, "PRAGMA journal_mode"), "wal");
}

TEST_F(SqliteStore, FlushFoldsWritesIntoTheMainFile) {
    auto s = MustOpen(path_);
    s->SetInt("coins", 77);
    s->Flush();
    // A copy of the main file alone (no WAL beside it) already holds the write.
    const std::string copy = dir_ / "copy.db";
    fs::copy_file(path_, copy);
    EXPECT_EQ(RawQuery(copy, "SELECT value FROM prefs WHERE key = 'coins'"), "77");
}

// A commit returns without waiting for the disk; the store's thread syncs the log after it,
// once for a whole atomic scope, and not at all for a scope that was rolled back.
TEST_F(SqliteStore, CommitsReachTheDiskOnTheStoresThreadOncePerScope) {
    auto s = MustOpen(path_);
    s->SetInt("coins", 1);
    s->WaitForDisk();
    const auto afterOne = s->syncs();
    EXPECT_GE(afterOne, 1u);
    s->BeginAtomic();
    for (int i = 0; i < 10; ++i) s->SetInt("key_" + std::to_string(i), i);
    s->CommitAtomic();
    s->WaitForDisk();
    EXPECT_EQ(s->syncs(), afterOne + 1);
    s->Flush();
    EXPECT_EQ(s->syncs(), afterOne + 1);
    EXPECT_EQ(s->saveError(), "");
    EXPECT_EQ(RawQuery(path_, "SELECT value FROM prefs WHERE key = 'key_9'"), "9");
}

struct KillCase {
    const char* name;
    std::function<void(SqlitePreferenceStore&)> act;
    int coins, level;  // what a later start reads
};

class SqliteStoreKill : public SqliteStore, public testing::WithParamInterface<KillCase> {};

TEST_P(SqliteStoreKill, AKilledProcessLeavesWholeWritesOnly) {
    {
        auto s = MustOpen(path_);
        s->SetInt("coins", 100);
        s->SetInt("level", 1);
    }
    KillAfter(GetParam().act);
    EXPECT_EQ(RawQuery(path_, "PRAGMA integrity_check"), "ok");
    auto s = MustOpen(path_);
    EXPECT_EQ(s->movedAsidePath(), "");
    EXPECT_EQ(s->GetInt("coins", -1), GetParam().coins);
    EXPECT_EQ(s->GetInt("level", -1), GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SqliteStoreKill,
    testing::Values(KillCase{"SetReturned", [](SqlitePreferenceStore& s) { s.SetInt("coins", 40); }, 40, 1},
                    KillCase{"DeleteReturned", [](SqlitePreferenceStore& s) { s.DeleteKey("coins"); }, -1, 1},
                    KillCase{"DeleteAllReturned", [](SqlitePreferenceStore& s) { s.DeleteAll(); }, -1, -1},
                    KillCase{"InsideScopeAfterFirstWrite",
                             [](SqlitePreferenceStore& s) {
                                 s.BeginAtomic();
                                 s.SetInt("coins", 40);
                             },
                             100, 1},
                    KillCase{"AfterInnerScopeCommitted",
                             [](SqlitePreferenceStore& s) {
                                 s.BeginAtomic();
                                 s.BeginAtomic();
                                 s.SetInt("coins", 40);
                                 s.CommitAtomic();
                                 s.SetInt("level", 2);
                             },
                             100, 1},
                    KillCase{"AfterScopeCommitted",
                             [](SqlitePreferenceStore& s) {
                                 s.BeginAtomic();
                                 s.SetInt("coins", 40);
                                 s.SetInt("level", 2);
                                 s.CommitAtomic();
                             },
                             40, 2}),
    [](const testing::TestParamInfo<KillCase>& i) { return std::string(i.param.name); });

// A file that is not a usable store: made by `make`, checked after it was moved by `verify`.
struct BadFileCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    std::function<void(const std::string& moved)> verify;
};

class SqliteStoreBadFile : public SqliteStore, public testing::WithParamInterface<BadFileCase> {};

TEST_P(SqliteStoreBadFile, IsMovedAsideIntactAndAFreshStoreStarts) {
    GetParam().make(path_);
    const auto main = ReadBytes(path_);
    const auto wal = ReadBytes(path_ + "-wal");
    ASSERT_TRUE(main);

    std::string error;
    auto s = SqlitePreferenceStore::Open(path_, error);
    ASSERT_NE(s, nullptr) << error;
    const std::string moved = s->movedAsidePath();
    ASSERT_EQ(moved.rfind(path_ + ".broken-", 0), 0u) << moved;
    EXPECT_EQ(ReadBytes(moved), main);
    // Its WAL goes with it (opening a WAL database to look at it may leave an empty one).
    EXPECT_EQ(ReadBytes(moved + "-wal").value_or(""), wal.value_or(""));
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("profile store " + path_ + " was unreadable; moved to " + moved),
              std::string::npos)
        << warnings_[0];

    EXPECT_FALSE(s->HasKey("coins"));
    s->SetInt("coins", 9);
    s.reset();
    s = MustOpen(path_);
    EXPECT_EQ(s->movedAsidePath(), "");
    EXPECT_EQ(s->GetInt("coins", 0), 9);
    s.reset();
    if (GetParam().verify) GetParam().verify(moved);
}

void MakeStoreWithManyKeys(const std::string& path) {
    auto s = MustOpen(path);
    for (int i = 0; i < 400; ++i) s->SetString("key_" + std::to_string(i), std::string(200, 'a' + i % 26));
}

std::string PseudoRandomBytes(std::size_t n) {
    std::string out(n, '\0');
    std::uint32_t x = 12345;
    for (auto& c : out) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SqliteStoreBadFile,
    testing::Values(
        BadFileCase{"TruncatedStore",
                    [](const std::string& path) {
                        MakeStoreWithManyKeys(path);
                        fs::resize_file(path, fs::file_size(path) / 2);
                    },
                    nullptr},
        BadFileCase{"Garbage", [](const std::string& path) { WriteBytes(path, PseudoRandomBytes(8192)); },
                    nullptr},
        BadFileCase{"ShortText", [](const std::string& path) { WriteBytes(path, "coins=150\n"); }, nullptr},
        BadFileCase{
            "ForeignDatabaseWithItsWal",
            [](const std::string& path) {
                sqlite3* db = nullptr;
                ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
                ASSERT_EQ(sqlite3_exec(db,
                                       "PRAGMA journal_mode=WAL; CREATE TABLE users(name TEXT);"
                                       "INSERT INTO users VALUES('ann');",
                                       nullptr, nullptr, nullptr),
                          SQLITE_OK);
                // Leave the rows in the WAL only, as a killed program would.
                sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
                sqlite3_close(db);
                ASSERT_TRUE(fs::exists(path + "-wal"));
            },
            [](const std::string& moved) { EXPECT_EQ(RawQuery(moved, "SELECT name FROM users"), "ann"); }}),
    [](const testing::TestParamInfo<BadFileCase>& i) { return std::string(i.param.name); });

// A profile of a newer build is the player's progress in a format this build does not know:
// refused with both versions named, and left byte for byte where it is, WAL included.
TEST_F(SqliteStore, ANewerSchemaIsRefusedAndLeftUntouched) {
    {
        auto s = MustOpen(path_);
        s->SetInt("coins", 5);
    }
    ASSERT_EQ(RawQuery(path_, "PRAGMA user_version = 2"), "<no row>");
    const auto main = ReadBytes(path_);
    const auto wal = ReadBytes(path_ + "-wal");

    std::string error;
    EXPECT_EQ(SqlitePreferenceStore::Open(path_, error), nullptr);
    EXPECT_NE(error.find("newer version"), std::string::npos) << error;
    EXPECT_NE(error.find("schema 2"), std::string::npos) << error;
    EXPECT_NE(error.find("schema 1"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(path_), main);
    EXPECT_EQ(ReadBytes(path_ + "-wal").value_or(""), wal.value_or("")) << "looking may leave an empty WAL";
    for (const auto& e : fs::directory_iterator(dir_.path()))
        EXPECT_EQ(e.path().filename().string().find(".broken-"), std::string::npos) << e.path();
    EXPECT_EQ(RawQuery(path_, "SELECT value FROM prefs WHERE key = 'coins'"), "5");
}

// A disk that fills up under the store: the writes fail, the store says why, what landed
// before stays readable, and the store's own reads agree with the file (a write or a scope
// that failed is not seen as if it had landed).
TEST_F(SqliteStore, AFullDiskIsReportedAsASaveError) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        std::string error;
        auto store = SqlitePreferenceStore::Open(path_, error);
        if (!store) _exit(2);
        store->SetInt("before", 1);
        const bool cleanBefore = store->saveError().empty();
        // Read every key first (from the store's copy of the file, where they are absent): a
        // write that fails must not leave that copy claiming it landed.
        for (int i = 0; i < 200; ++i) store->HasKey("key_" + std::to_string(i));
        // From here on no file may grow past its size: the next pages have nowhere to go.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim {};
        lim.rlim_cur = lim.rlim_max = static_cast<rlim_t>(fs::file_size(path_ + "-wal"));
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(3);
        int last = 0;
        for (; last < 200 && store->saveError().empty(); ++last)
            store->SetString("key_" + std::to_string(last), std::string(4000, 'x'));
        std::string present = ";";
        for (int i = 0; i < 200; ++i)
            if (store->GetString("key_" + std::to_string(i), "") == std::string(4000, 'x'))
                present += std::to_string(i) + ";";
        if (store->GetInt("before", 0) != 1) present += "before lost;";
        store->BeginAtomic();
        store->SetInt("before", 2);
        store->SetString("scoped", std::string(40000, 'y'));
        store->CommitAtomic();
        const std::string seen = "before=" + std::to_string(store->GetInt("before", 0)) + " failed=" +
                                 std::to_string(store->HasKey("key_" + std::to_string(last - 1))) +
                                 " scoped=" + std::to_string(store->HasKey("scoped")) + ";";
        const std::string report =
            seen + (cleanBefore ? "clean:" : "dirty:") + store->saveError() + "|" + present;
        if (write(fds[1], report.data(), report.size()) < 0) _exit(4);
        _exit(0);
    }
    close(fds[1]);
    std::string report;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const auto split = report.find(';');
    ASSERT_NE(split, std::string::npos) << report;
    const std::string seen = report.substr(0, split);
    report = report.substr(split + 1);
    ASSERT_EQ(report.rfind("clean:", 0), 0u) << report;
    EXPECT_NE(report.find("failed"), std::string::npos) << report;
    auto s = MustOpen(path_);
    EXPECT_EQ(s->GetInt("before", 0), 1);
    EXPECT_EQ(seen, "before=1 failed=0 scoped=0") << "the store read what the file does not hold";
    // What the failing store read back is what the file holds.
    std::string present = ";";
    for (int i = 0; i < 200; ++i)
        if (s->HasKey("key_" + std::to_string(i))) present += std::to_string(i) + ";";
    EXPECT_EQ(report.substr(report.find('|') + 1), present);
}

// A value the game can measure again is read back at once but waits for the store's next write,
// scope, flush, snapshot or close: the play frame that sets it neither waits for the disk nor
// allocates. What follows it sees it on disk, in every case.
TEST_F(SqliteStore, AValueSetLaterLandsWithTheNextWriteAndAtTheClose) {
    const auto onDisk = [&](const char* key) {
        return RawQuery(path_, std::string("SELECT value FROM prefs WHERE key = '") + key + "'");
    };
    struct Case {
        const char* name;
        std::function<void(SqlitePreferenceStore&)> then;
        const char* fps;  // on disk afterwards
    };
    const Case cases[] = {
        {"another write", [](SqlitePreferenceStore& s) { s.SetInt("coins", 9); }, "60"},
        {"a scope",
         [](SqlitePreferenceStore& s) {
             s.BeginAtomic();
             s.SetString("inv", "1");
             s.CommitAtomic();
         },
         "60"},
        {"a flush", [](SqlitePreferenceStore& s) { s.Flush(); }, "60"},
        {"a delete", [](SqlitePreferenceStore& s) { s.DeleteKey("coins"); }, "60"},
        {"a snapshot",
         [](SqlitePreferenceStore& s) {
             std::vector<PreferenceEntry> all;
             std::string error;
             s.ReadAll(all, error);
         },
         "60"},
        {"the close", [](SqlitePreferenceStore&) {}, "60"},
        {"everything deleted", [](SqlitePreferenceStore& s) { s.DeleteAll(); }, "<no row>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path_ + suffix);
        {
            auto s = MustOpen(path_);
            s->SetInt("coins", 5);
            s->SetIntLater("FPS", 59);
            testsupport::AllocationCount count;
            const long long heap = BlockPool::heapBlocks();
            s->SetIntLater("FPS", 60);  // the second value of the same key replaces the first
            if (AllocationCounter::available())
                EXPECT_EQ(count.count() - (BlockPool::heapBlocks() - heap), 0);
            EXPECT_EQ(s->GetInt("FPS", 0), 60);
            EXPECT_TRUE(s->HasKey("FPS"));
            EXPECT_EQ(onDisk("FPS"), "<no row>") << "written at once";
            c.then(*s);
            if (std::string(c.name) != "the close") EXPECT_EQ(onDisk("FPS"), c.fps);
        }
        EXPECT_EQ(onDisk("FPS"), c.fps);
        EXPECT_EQ(MustOpen(path_)->GetInt("FPS", -1), std::string(c.fps) == "60" ? 60 : -1);
    }
    // Inside a scope it is an ordinary write of that scope.
    fs::remove(path_);
    auto s = MustOpen(path_);
    s->BeginAtomic();
    s->SetIntLater("FPS", 30);
    s->CommitAtomic();
    EXPECT_EQ(onDisk("FPS"), "30");
}

// The game reads its values at every contact: reads come from memory, without a query and
// without a heap allocation, and follow every write.
TEST_F(SqliteStore, ReadsAfterTheFirstAllocateNothingAndFollowWrites) {
    auto s = MustOpen(path_);
    s->SetInt("coins", 5);
    s->SetFloat("maxFly", 2.5f);
    s->SetString("inv", "1,2");
    const auto readAll = [&] {
        return std::to_string(s->GetInt("coins", 0)) + "/" + std::to_string(s->GetFloat("maxFly", 0)) + "/" +
               std::to_string(s->GetInt("missing", -1)) + "/" + (s->HasKey("inv") ? "inv" : "-");
    };
    EXPECT_EQ(readAll(), "5/2.500000/-1/inv");
    if (AllocationCounter::available()) {
        testsupport::AllocationCount count;
        int sum = 0;
        for (int i = 0; i < 100; ++i)
            sum += s->GetInt("coins", 0) + s->GetInt("missing", 1) +
                   static_cast<int>(s->GetFloat("maxFly", 0)) + s->HasKey("inv");
        EXPECT_EQ(count.count(), 0);
        EXPECT_EQ(sum, 100 * (5 + 1 + 2 + 1));
    }
    s->SetInt("coins", 7);
    s->SetInt("missing", 3);
    s->SetString("maxFly", "now text");
    s->DeleteKey("inv");
    EXPECT_EQ(readAll(), "7/0.000000/3/-");
    s->BeginAtomic();
    s->SetInt("coins", 8);
    EXPECT_EQ(s->GetInt("coins", 0), 8);
    s->CommitAtomic();
    s->DeleteAll();
    EXPECT_EQ(readAll(), "0/0.000000/-1/-");
    s->SetInt("coins", 9);
    s.reset();
    EXPECT_EQ(RawQuery(path_, "SELECT value FROM prefs WHERE key = 'coins'"), "9");
}

TEST_F(SqliteStore, ASecondBrokenFileNeverReplacesTheFirst) {
    WriteBytes(path_, "first broken file");
    const std::string first = MustOpen(path_)->movedAsidePath();
    WriteBytes(path_, "second broken file");
    const std::string second = MustOpen(path_)->movedAsidePath();
    ASSERT_NE(first, "");
    ASSERT_NE(second, "");
    EXPECT_NE(first, second);
    EXPECT_EQ(ReadBytes(first), "first broken file");
    EXPECT_EQ(ReadBytes(second), "second broken file");
}

TEST_F(SqliteStore, AnEmptyFileIsClaimedWithoutMovingAnything) {
    WriteBytes(path_, "");
    auto s = MustOpen(path_);
    EXPECT_EQ(s->movedAsidePath(), "");
    s->SetInt("coins", 1);
    EXPECT_EQ(s->GetInt("coins", 0), 1);
}

TEST_F(SqliteStore, ASecondOwnerIsRefusedUntilTheFirstCloses) {
    const std::string inUse = "profile " + path_ + " is in use by another liftoff process";
    auto first = MustOpen(path_);
    first->SetInt("coins", 3);

    std::string error;
    EXPECT_EQ(SqlitePreferenceStore::Open(path_, error), nullptr);
    EXPECT_EQ(error, inUse);

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::string childError;
        auto s = SqlitePreferenceStore::Open(path_, childError);
        _exit(s == nullptr && childError == inUse ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process was let in";

    EXPECT_EQ(first->GetInt("coins", 0), 3);  // the refused openers changed nothing
    first.reset();
    auto again = MustOpen(path_);
    EXPECT_EQ(again->GetInt("coins", 0), 3);
}

}  // namespace
}  // namespace engine
