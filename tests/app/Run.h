#pragma once
// Runs the liftoff binary as a child process with its own environment, capturing its exit
// status, stdout and stderr.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace apptest {

namespace fs = std::filesystem;

// A fresh directory under the system temp dir, removed with the object.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        for (;;) {
            path_ = fs::temp_directory_path() / ("liftoff-app-test-" + std::to_string(rd()));
            std::error_code ec;
            if (fs::create_directory(path_, ec)) break;
        }
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& s) const { return path_ / s; }

private:
    fs::path path_;
};

inline std::string ReadFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

inline void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream f(p, std::ios::binary);
    f << text;
}

struct Result {
    int exitCode = -1;  // -1 when killed by a signal
    int signal = 0;
    long maxRssKiB = 0;  // the child's peak resident memory
    std::string out, err;
};

struct Spawn {
    std::vector<std::string> args;            // after the program name
    std::vector<std::string> wrapper;         // a program the binary runs under, e.g. prlimit ... --
    std::map<std::string, std::string> env;   // added or replaced; "" value removes the variable
    fs::path workDir;                         // where stdout/stderr land (must exist)
    bool blockTerm = false;                   // start with SIGTERM blocked (it stays pending)
    bool sendTerm = false;                    // send SIGTERM right after the start
    std::function<void(pid_t)> whileRunning;  // called with the child's pid before the wait
};

inline Result Run(const Spawn& s) {
    const std::string outPath = (s.workDir / "stdout.txt").string();
    const std::string errPath = (s.workDir / "stderr.txt").string();

    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        const std::string key = kv.substr(0, kv.find('='));
        if (!s.env.count(key)) envStore.push_back(kv);
    }
    for (const auto& [k, v] : s.env)
        if (!v.empty()) envStore.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<std::string> argStore = s.wrapper;
    argStore.push_back(LIFTOFF_BINARY);
    argStore.insert(argStore.end(), s.args.begin(), s.args.end());
    std::vector<char*> argv;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (s.blockTerm) {
        sigset_t mask;
        sigemptyset(&mask);
        sigaddset(&mask, SIGTERM);
        posix_spawnattr_setsigmask(&attr, &mask);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    }
    pid_t pid = 0;
    Result r;
    const int rc = posix_spawn(&pid, argv[0], &fa, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        r.err = "posix_spawn failed: " + std::to_string(rc);
        return r;
    }
    if (s.sendTerm) kill(pid, SIGTERM);
    if (s.whileRunning) s.whileRunning(pid);
    int status = 0;
    struct rusage usage {};
    while (wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR) break;
    r.maxRssKiB = usage.ru_maxrss;
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    r.out = ReadFile(outPath);
    r.err = ReadFile(errPath);
    return r;
}

// Keeps the child away from the developer's real files: every XDG directory and HOME point
// into `root`.
inline std::map<std::string, std::string> IsolatedEnv(const fs::path& root) {
    return {{"HOME", (root / "home").string()},
            {"XDG_DATA_HOME", (root / "xdg-data").string()},
            {"XDG_CONFIG_HOME", (root / "xdg-config").string()},
            {"XDG_STATE_HOME", (root / "xdg-state").string()},
            {"XDG_CACHE_HOME", (root / "xdg-cache").string()},
            {"SDL_AUDIODRIVER", "dummy"}};
}

// The binary run in `dir` with the environment of IsolatedEnv (no trace of the real profile).
inline Result RunIn(const TempDir& dir, std::vector<std::string> args) {
    Spawn s;
    s.args = std::move(args);
    s.env = IsolatedEnv(dir.path());
    s.workDir = dir.path();
    return Run(s);
}

// The lines of a text, without their ends.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

}  // namespace apptest
