// The binary against hostile or broken surroundings: wrong command lines that must not touch a
// file, outputs aimed at the profile, endless inputs, a server sending a deep document, a
// profile of a newer build, saves and traces that cannot be written, signals during start-up.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "LocalHttpServer.h"
#include "Run.h"

using namespace apptest;

namespace {
// A profile made by one short headless run.
void MakeProfile(const TempDir& dir, const fs::path& profile) {
    const Result r = RunIn(dir, {"--headless", "--max-seconds", "0.5", "--profile-dir", profile.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(fs::exists(profile / "profile.db"));
}

std::string Query(const fs::path& db, const std::string& sql) {
    sqlite3* h = nullptr;
    std::string out = "<error>";
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            const int rc = sqlite3_step(st);
            out = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return out;
}

unsigned Mode(const fs::path& p) {
    struct stat st {};
    stat(p.c_str(), &st);
    return st.st_mode & 0777;
}

constexpr long kMemoryBoundKiB = 512 * 1024;
}  // namespace

// Every value is checked before anything is created or written: no profile directory appears,
// and a trace file named on the same line keeps its content.
TEST(HostileInputs, AWrongValueTouchesNoFile) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--ads", "bogus"}, "bad value for --ads: bogus"},
        {{"--ads", "fill=2"}, "bad value for --ads"},
        {{"--max-seconds", "0x1"}, "bad value for --max-seconds: 0x1"},
        {{"--max-seconds", " 1"}, "bad value for --max-seconds"},
        {{"--max-seconds", "1 "}, "bad value for --max-seconds"},
        {{"--fps", " 60"}, "bad value for --fps"},
        {{"--runs", "+3"}, "bad value for --runs"},
        {{"--uptime", "1e999"}, "bad value for --uptime"},
        {{"--seed", " 7"}, "bad value for --seed"},
        {{"--device-time", "bad"}, "bad value for --device-time: bad"},
        {{"--device-time", "2025-13-01T00:00:00"}, "bad value for --device-time"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteFile(dir / "trace.jsonl", "keep me\n");
        std::vector<std::string> args = {"--headless", "--profile-dir", (dir / "p").string(), "--trace",
                                         (dir / "trace.jsonl").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = RunIn(dir, args);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir / "p")) << c.message << ": the profile directory was created";
        EXPECT_EQ(ReadFile(dir / "trace.jsonl"), "keep me\n") << c.message << ": the trace was emptied";
    }
}

// A trace aimed at the store or one of its side files, under any spelling, is refused and
// the profile keeps every byte.
TEST(HostileInputs, ATraceAtTheProfileIsRefused) {
    TempDir dir;
    const fs::path profile = dir / "p";
    MakeProfile(dir, profile);
    const std::string before = ReadFile(profile / "profile.db");
    fs::create_hard_link(profile / "profile.db", dir / "hard-link.db");
    for (const std::string& target :
         {(profile / "profile.db").string(), (profile / "profile.db-wal").string(),
          (dir / "hard-link.db").string(), (profile / "profile.db.lock").string(),
          (profile / ".." / "p" / "./profile.db").string()}) {
        const Result r = RunIn(dir, {"--headless", "--max-seconds", "0.2", "--profile-dir", profile.string(),
                                     "--trace", target});
        EXPECT_EQ(r.exitCode, 2) << target;
        EXPECT_NE(r.err.find("refusing --trace"), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(profile / "profile.db"), before) << target;
    }
    const Result shot =
        RunIn(dir, {"--profile-dir", profile.string(), "--screenshot", (profile / "profile.db").string()});
    EXPECT_EQ(shot.exitCode, 2);
    EXPECT_NE(shot.err.find("refusing --screenshot"), std::string::npos) << shot.err;
    EXPECT_EQ(ReadFile(profile / "profile.db"), before);
}

// Devices and directories as input files: a clear error naming the limit, and memory stays
// small while the binary finds out.
TEST(HostileInputs, LocalInputsAreBounded) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    };
    TempDir dirs;
    fs::create_directory(dirs / "a-dir");
    const Case cases[] = {
        {{"--script", "/dev/zero"}, 2, "/dev/zero is larger than the limit of 16 MiB"},
        {{"--script", (dirs / "a-dir").string()}, 2, "is a directory"},
        // Remote settings are tuning values: the defaults apply, with a warning.
        {{"--remote-settings", "/dev/zero"}, 0, "/dev/zero is larger than the limit of 4 MiB"},
        {{"--remote-settings", (dirs / "a-dir").string()}, 0, "is a directory"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::vector<std::string> args = {"--headless", "--max-seconds", "0.2", "--profile-dir",
                                         (dir / "p").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = RunIn(dir, args);
        EXPECT_EQ(r.signal, 0) << c.message;
        EXPECT_EQ(r.exitCode, c.exitCode) << c.message << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_LT(r.maxRssKiB, kMemoryBoundKiB) << c.message;
    }
}

// A document nested 70,000 levels deep, from a server and from a file: refused before anything
// walks it; the game plays on its defaults.
TEST(HostileInputs, ADeeplyNestedSettingsDocumentIsRefused) {
    constexpr int kDepth = 70000;
    std::string deep;
    for (int i = 0; i < kDepth; ++i) deep += "{\"a\":";
    deep += "1";
    deep.append(kDepth, '}');
    LocalHttpServer server(deep);
    TempDir dir;
    WriteFile(dir / "deep.json", deep);
    for (const std::string& source : {server.url(), (dir / "deep.json").string()}) {
        const Result r = RunIn(dir, {"--headless", "--max-seconds", "0.5", "--seed", "1", "--profile-dir",
                                     (dir / "p").string(), "--remote-settings", source});
        EXPECT_EQ(r.signal, 0) << source;
        EXPECT_EQ(r.exitCode, 0) << source << "\n" << r.err;
        EXPECT_NE(r.err.find("nested deeper than 64 levels"), std::string::npos) << r.err;
    }
    EXPECT_GE(server.requests(), 1);
}

// An older build never wipes a newer profile: it refuses to start, names both versions and
// leaves the file where it is.
TEST(HostileInputs, ANewerProfileIsRefusedAndLeftAlone) {
    TempDir dir;
    const fs::path profile = dir / "p";
    MakeProfile(dir, profile);
    ASSERT_EQ(Query(profile / "profile.db", "PRAGMA user_version = 7"), "");
    const std::string before = ReadFile(profile / "profile.db");
    const Result r = RunIn(dir, {"--headless", "--max-seconds", "0.5", "--profile-dir", profile.string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("newer version"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("schema 7"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("schema 1"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(profile / "profile.db"), before);
    EXPECT_EQ(Query(profile / "profile.db", "PRAGMA user_version"), "7");
    for (const auto& e : fs::directory_iterator(profile))
        EXPECT_EQ(e.path().filename().string().find(".broken-"), std::string::npos) << e.path();
}

// A trace that cannot be written (a full disk) ends the process with a failure status and the
// reason, instead of passing as a success.
TEST(HostileInputs, ATraceThatCannotBeWrittenIsAnError) {
    {
        TempDir dir;
        const Result r = RunIn(dir, {"--headless", "--max-seconds", "1", "--profile-dir",
                                     (dir / "p").string(), "--trace", "/dev/full"});
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find("cannot write trace /dev/full"), std::string::npos) << r.err;
    }
}

// A profile file the process may not write: the game plays, and says so at the end.
TEST(HostileInputs, AReadOnlyProfileIsReported) {
    TempDir dir;
    const fs::path profile = dir / "p";
    MakeProfile(dir, profile);
    Spawn s;
    s.args = {"--headless", "--max-seconds",           "3", "--profile-dir", profile.string(),
              "--trace",    (dir / "t.jsonl").string()};
    s.env = IsolatedEnv(dir.path());
    s.workDir = dir.path();
    fs::permissions(profile / "profile.db",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (geteuid() == 0) {
        // File modes do not bind root: the game runs as an unprivileged user instead, in a
        // directory it may write, over a profile file it may only read.
        fs::permissions(dir.path(), fs::perms::all);
        fs::permissions(profile, fs::perms::all);
        for (const auto& e : fs::directory_iterator(profile))
            if (e.path().filename() != "profile.db") fs::permissions(e.path(), fs::perms::all);
        s.wrapper = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    }
    const Result r = apptest::Run(s);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("progress could not be saved"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("read-only"), std::string::npos) << r.err;
    const std::string trace = ReadFile(dir / "t.jsonl");
    EXPECT_NE(trace.find("\"ev\":\"save_error\""), std::string::npos) << "the player was told in the game";
}

// SIGTERM and SIGINT while the binary still starts up (here: waiting for a slow settings
// server) end it like a quit: status 0, the quit in the log, the profile complete.
TEST(HostileInputs, ASignalDuringStartUpIsAQuit) {
    for (const int sig : {SIGTERM, SIGINT}) {
        LocalHttpServer slow("{}", std::chrono::milliseconds(1500));
        TempDir dir;
        Spawn s;
        s.args = {"--headless",         "--max-seconds",     "100000",  "--seed", "1", "--profile-dir",
                  (dir / "p").string(), "--remote-settings", slow.url()};
        s.env = IsolatedEnv(dir.path());
        s.workDir = dir.path();
        s.whileRunning = [&](pid_t pid) {
            for (int i = 0; i < 500 && slow.requests() == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            kill(pid, sig);
        };
        const Result r = apptest::Run(s);
        ASSERT_EQ(slow.requests(), 1);
        EXPECT_EQ(r.signal, 0) << strsignal(sig);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(
            ReadFile(dir / "p" / "liftoff.log").find(sig == SIGTERM ? "quit on SIGTERM" : "quit on SIGINT"),
            std::string::npos);
    }
}

// The profile is the player's own: directories 0700, files 0600.
TEST(HostileInputs, ProfileFilesAreThePlayersOwn) {
    TempDir dir;
    const Result r = RunIn(dir, {"--headless", "--max-seconds", "0.5"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Mode(dir / "xdg-data" / "liftoff"), 0700u);
    EXPECT_EQ(Mode(dir / "xdg-state" / "liftoff"), 0700u);
    EXPECT_EQ(Mode(dir / "xdg-data" / "liftoff" / "profile.db"), 0600u);
    EXPECT_EQ(Mode(dir / "xdg-data" / "liftoff" / "profile.db.lock"), 0600u);
    EXPECT_EQ(Mode(dir / "xdg-state" / "liftoff" / "liftoff.log"), 0600u);

    // A profile an older build left open to others is closed at the next start.
    fs::permissions(dir / "xdg-data" / "liftoff", fs::perms(0755));
    fs::permissions(dir / "xdg-data" / "liftoff" / "profile.db", fs::perms(0644));
    const Result again = RunIn(dir, {"--headless", "--max-seconds", "0.5"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(Mode(dir / "xdg-data" / "liftoff"), 0700u);
    EXPECT_EQ(Mode(dir / "xdg-data" / "liftoff" / "profile.db"), 0600u);
}

// A script line with terminal escapes is shown escaped in the error, never sent raw.
TEST(HostileInputs, ControlCharactersInScriptErrorsAreEscaped) {
    TempDir dir;
    WriteFile(dir / "s.txt", "1 \x1b[2Jjump\n");
    const Result r = RunIn(
        dir, {"--headless", "--profile-dir", (dir / "p").string(), "--script", (dir / "s.txt").string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("unknown action '\\x1b[2Jjump'"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);

    const Result option = RunIn(dir, {"--headless", "--fps", "6\x1b]0;title\a0"});
    EXPECT_EQ(option.exitCode, 2);
    EXPECT_NE(option.err.find("bad value for --fps: 6\\x1b]0;title\\x070"), std::string::npos) << option.err;
    EXPECT_EQ(option.err.find('\x1b'), std::string::npos);
}

// Remote tuning values at the ends of what a float or an int holds: every run still ends in a
// game over, and a reward of 2^31-1 diamonds neither wraps the balance nor fills memory.
TEST(HostileInputs, HostileTuningValuesStillEndEveryRun) {
    const char* coefficients[] = {
        "upgrade_coeff_base_jump",        "upgrade_coeff_jump",        "upgrade_coeff_time_base_jump",
        "upgrade_coeff_time_jump",        "upgrade_coeff_base_rocket", "upgrade_coeff_rocket",
        "upgrade_coeff_time_base_rocket", "upgrade_coeff_time_rocket", "parachute_fly_time",
        "parachute_fly_time_upgrade"};
    for (const char* value : {"0", "-1", "3.4e38", "-3.4e38"}) {
        TempDir dir;
        std::string json = "{\"jewels_per_day\": 2147483647, \"upgrade_price_jump\": -2147483648";
        for (const char* key : coefficients) json += std::string(", \"") + key + "\": " + value;
        json += "}";
        WriteFile(dir / "remote.json", json);
        const Result r = RunIn(dir, {"--headless", "--autoplay", "--runs", "3", "--seed", "1",
                                     "--max-seconds", "900", "--profile-dir", (dir / "p").string(),
                                     "--remote-settings", (dir / "remote.json").string()});
        EXPECT_EQ(r.signal, 0) << value;
        EXPECT_EQ(r.exitCode, 0) << value << "\n" << r.err;
        const std::string log = ReadFile(dir / "p" / "liftoff.log");
        int gameOvers = 0;
        for (auto at = log.find("GAMOVER"); at != std::string::npos; at = log.find("GAMOVER", at + 1))
            ++gameOvers;
        EXPECT_EQ(gameOvers, 3) << "coefficients " << value << ": a run did not end";
        EXPECT_LT(r.maxRssKiB, kMemoryBoundKiB) << value;
        const int diamonds = std::stoi(
            "0" + Query(dir / "p" / "profile.db", "SELECT value FROM prefs WHERE key = 'diamonds'"));
        EXPECT_GE(diamonds, 0) << value;
        EXPECT_LE(diamonds, 100000) << value << ": the reward was not held to its range";
    }
}

// A profile on a disk that fills up while the game plays: the game plays on, and the process
// ends with status 1 and the reason. It needs a small file system of its own (a tmpfs mounted
// for the test), so it runs where the test may mount one, as root does.
TEST(HostileInputs, AFullDiskMakesTheExitStatus) {
    TempDir dir;
    const fs::path disk = dir / "disk";
    fs::create_directory(disk);
    if (geteuid() != 0 ||
        std::system(("mount -t tmpfs -o size=1m liftoff-test " + disk.string() + " 2>/dev/null").c_str()) !=
            0)
        GTEST_SKIP() << "cannot mount a small file system here";
    struct Unmount {
        fs::path at;
        ~Unmount() { std::system(("umount " + at.string()).c_str()); }
    } unmount{disk};
    const fs::path profile = disk / "p";
    MakeProfile(dir, profile);
    {
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size())) {
        }
    }
    // Room for the store to open (its 32 KiB shared-memory index and a page), not for the
    // write-ahead log its first save appends to.
    fs::resize_file(disk / "filler", fs::file_size(disk / "filler") - 36 * 1024);
    const Result r = RunIn(dir, {"--headless", "--autoplay", "--runs", "3", "--seed", "3", "--max-seconds",
                                 "600", "--profile-dir", profile.string()});
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("progress could not be saved"), std::string::npos) << r.err;
}
