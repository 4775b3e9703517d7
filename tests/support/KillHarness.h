// Kill tests: a child copy of the test program runs one life of the game over a real profile
// store, reporting each step on a pipe; the parent kills it with SIGKILL at a random moment,
// then reopens the store and checks it. This is the part every such test shares: starting the
// child, reading its reports, killing it, and checking the database file.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// The descriptor the child writes its reports to.
inline constexpr int kKillReportFd = 3;

// In the child: dies with the parent, and leaves at once if the parent is already gone.
inline void KillChildGuard() {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() == 1) ::_exit(5);
}

// In the child: one report line; a failed write ends the child.
inline void KillReport(const std::string& line) {
    const std::string text = line + "\n";
    if (::write(kKillReportFd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ::_exit(4);
}

// How the parent starts the child.
struct KillChild {
    std::string dir;        // the child's folder, passed in `dirVar`
    std::string dirVar;     // e.g. "LIFTOFF_SHOP_CHILD"
    std::string seedVar;    // e.g. "LIFTOFF_SHOP_SEED"
    std::string varPrefix;  // the parent's variables that start so are not passed on
    std::string test;       // the child's gtest filter, e.g. "ShopKillChild.Stream"
    int readySeconds = 20;  // how long to wait for the child's "r"
};

struct KillLife {
    std::vector<std::string> lines;  // the whole lines reported
    bool killed = false;
    std::string childLog;  // when the child ended on its own with a failure: its status and output
};

// One child life, killed `delayMs` after it reports "r" (its stream starts), or after its start
// when `duringStartup`.
inline KillLife RunKillLife(const KillChild& child, unsigned seed, int delayMs, bool duringStartup = false) {
    KillLife life;
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "pipe";
        return life;
    }
    const std::string logPath = child.dir + "/child.log";
    std::vector<std::string> env{child.dirVar + "=" + child.dir, child.seedVar + "=" + std::to_string(seed)};
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind(child.varPrefix, 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=" + child.test;
    char* argv[] = {self.data(), filter.data(), nullptr};

    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls until the exec.
        ::dup2(fds[1], kKillReportFd);
        if (fds[0] != kKillReportFd) ::close(fds[0]);
        if (fds[1] != kKillReportFd) ::close(fds[1]);
        const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) {
            ::dup2(log, 1);
            ::dup2(log, 2);
        }
        ::execve(self.c_str(), argv, envp.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string buffer;
    auto readSome = [&](int timeoutMs) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return false;
        char chunk[4096];
        const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(n));
        return true;
    };
    using Clock = std::chrono::steady_clock;
    int status = 0;
    bool reaped = false;
    auto exited = [&] {
        if (!reaped && ::waitpid(pid, &status, WNOHANG) == pid) reaped = true;
        return reaped;
    };
    if (!duringStartup) {
        const auto limit = Clock::now() + std::chrono::seconds(child.readySeconds);
        while (buffer.find("r\n") == std::string::npos && Clock::now() < limit && !exited()) readSome(20);
    }
    const auto killAt = Clock::now() + std::chrono::milliseconds(delayMs);
    while (Clock::now() < killAt && !exited()) readSome(1);
    if (!reaped) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    while (readSome(0)) {
    }
    ::close(fds[0]);
    life.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (!life.killed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        std::ifstream in(logPath);
        life.childLog = "status " + std::to_string(status) + "\n";
        life.childLog.append(std::istreambuf_iterator<char>(in), {});
    }
    std::istringstream lines(buffer);
    for (std::string line; std::getline(lines, line);) life.lines.push_back(line);
    if (!buffer.empty() && buffer.back() != '\n') life.lines.pop_back();  // cut mid-write
    return life;
}

// SQLite's own check of the database file: "ok" when it is sound.
inline std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        else
            result = sqlite3_errmsg(db);
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return result;
}

}  // namespace testsupport
