/*
 * Runs copies of its own executable side by side and merges what they write. Run gives each child
 * a subdirectory of one temporary directory, where results.csv and output.txt carry its rows and
 * messages back. A single loop fills free slots through Spawn, reaps finished children and redraws
 * the bar from CountRows. Once no child is left, the rows are read back and written out as the two
 * report files. A signal only sets g_interrupted, which makes the loop stop, the remaining
 * children be terminated and the report be skipped.
 */
#include "app/Simulator.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "app/RunResultsWriter.h"
#include "app/SimulationReport.h"

extern char** environ;

namespace liftoff {
namespace fs = std::filesystem;
namespace {

volatile std::sig_atomic_t g_interrupted = 0;
// Does nothing but set the flag, since little else is allowed inside a signal handler; the loop in
// Run polls it.
extern "C" void OnInterrupt(int) {
    g_interrupted = 1;
}

// One running process; readBytes and rowsSeen advance together, so CountRows can resume where it
// stopped.
struct Child {
    int index = 0;
    pid_t pid = 0;
    fs::path dir;
    std::uintmax_t readBytes = 0;  // of its results file, for the progress count
    int rowsSeen = 0;
};

// Resolves the /proc link to the running binary, so the children run the same program whatever the
// working directory or PATH. Returns an empty string on failure, which Run treats as fatal.
std::string SelfPath() {
    std::error_code ec;
    const fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

// Counts the lines the child has written so far (its results file only grows).
void CountRows(Child& c) {
    std::ifstream in(c.dir / "results.csv", std::ios::binary);
    if (!in) return;
    // Skips what earlier calls counted; a half-written line is counted later, when its newline
    // arrives.
    in.seekg(static_cast<std::streamoff>(c.readBytes));
    char buf[4096];
    // The last block is usually short and makes read() fail, so gcount() keeps the loop going for
    // that tail. The read after it gets 0 bytes and ends the loop.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        const auto n = static_cast<std::size_t>(in.gcount());
        c.readBytes += n;
        c.rowsSeen += static_cast<int>(std::count(buf, buf + n, '\n'));
    }
}

void DrawProgress(int done, int total, bool final) {
    const int width = 40;
    // With 30 of 120 runs done, 30 * 40 / 120 gives 10 filled cells and 30 dots; a total of 0
    // shows a full bar instead of dividing by zero.
    const int filled = total > 0 ? done * width / total : width;
    // The carriage return makes each drawing overwrite the previous one, so the newline is left to
    // the final call.
    std::fprintf(stderr, "\r[%s%s] %3d%% %d/%d runs",
                 std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(width - filled), '.').c_str(),
                 total > 0 ? done * 100 / total : 100, done, total);
    if (final) std::fputc('\n', stderr);
    std::fflush(stderr);
}

pid_t Spawn(const std::string& exe, const std::vector<std::string>& args, const fs::path& dir) {
    std::vector<std::string> store{exe};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of store, so store must be complete before this loop and must
    // outlive the spawn call.
    for (auto& a : store) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = (dir / "output.txt").string();
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the opening of descriptor 1, so that stderr joins stdout in output.txt, where
    // LastLine looks for the reason of a failure.
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // posix_spawn returns an error number directly, so any nonzero result becomes -1 for the
    // caller.
    return rc == 0 ? pid : -1;
}

std::string LastLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last;
}

}  // namespace

int Simulator::Run(const Settings& s) {
    const std::string exe = SelfPath();
    if (exe.empty()) {
        std::fprintf(stderr, "liftoff: cannot find the program to run the profiles\n");
        return 1;
    }
    std::error_code ec;
    fs::create_directories(s.outDir, ec);
    if (ec || !fs::is_directory(s.outDir)) {
        std::fprintf(stderr, "liftoff: cannot create the output directory %s\n", s.outDir.c_str());
        return 1;
    }
    // mkdtemp replaces the six X characters in place, hence the modifiable string.
    std::string tmpTemplate = (fs::temp_directory_path(ec) / "liftoff-simulate-XXXXXX").string();
    if (!mkdtemp(tmpTemplate.data())) {
        std::fprintf(stderr, "liftoff: cannot create a temporary directory\n");
        return 1;
    }
    const fs::path tmp = tmpTemplate;

    struct sigaction sa {
    }, oldInt{}, oldTerm{};
    sa.sa_handler = &OnInterrupt;
    sigemptyset(&sa.sa_mask);
    // Cleared before the handlers go in: a signal from an earlier Run is forgotten, and one
    // arriving from here on is not wiped out.
    g_interrupted = 0;
    sigaction(SIGINT, &sa, &oldInt);
    sigaction(SIGTERM, &sa, &oldTerm);

    // hardware_concurrency() may return 0 when the count is unknown, so at least one job is
    // forced; otherwise no child would ever start.
    const int jobs = std::max(1, s.jobs > 0 ? s.jobs : static_cast<int>(std::thread::hardware_concurrency()));
    const int total = s.profiles * s.runs;
    // A profile's runs grow longer with its upgrades; the limit only stops a child that hangs.
    const std::string maxSeconds = std::to_string(600 + 600 * s.runs);
    std::vector<Child> running;
    std::vector<std::string> failures;
    int next = 0, finishedRows = 0;
    // The bar needs a terminal on stderr, which keeps its carriage returns out of redirected logs.
    const bool progress = s.progress && isatty(2);
    auto lastDraw = std::chrono::steady_clock::time_point{};
    while ((next < s.profiles || !running.empty()) && !g_interrupted) {
        // With 10 profiles and 4 jobs, profiles 0 to 3 start at once and profile 4 waits until one
        // is reaped. A failed spawn takes no slot, so the next profile is tried immediately.
        while (next < s.profiles && static_cast<int>(running.size()) < jobs) {
            Child c;
            c.index = next++;
            c.dir = tmp / std::to_string(c.index);
            fs::create_directories(c.dir, ec);
            std::vector<std::string> args = {
                "--headless",    "--autoplay",
                "--runs",        std::to_string(s.runs),
                "--seed",        std::to_string(s.seed + static_cast<std::uint64_t>(c.index)),
                "--consent",     "yes",
                "--max-seconds", maxSeconds,
                "--profile-dir", (c.dir / "profile").string(),
                "--results",     (c.dir / "results.csv").string()};
            if (!s.remoteSettings.empty()) {
                args.push_back("--remote-settings");
                args.push_back(s.remoteSettings);
            }
            c.pid = Spawn(exe, args, c.dir);
            if (c.pid < 0)
                failures.push_back("profile " + std::to_string(c.index) + ": cannot start");
            else
                running.push_back(c);
        }
        // Reap whoever has finished, then count the rows of those still playing.
        int status = 0;
        // WNOHANG returns 0 while children are still playing, so the loop stays free to redraw and
        // to notice an interrupt.
        const pid_t done = waitpid(-1, &status, WNOHANG);
        if (done > 0) {
            auto it = std::find_if(running.begin(), running.end(),
                                   [done](const Child& c) { return c.pid == done; });
            if (it != running.end()) {
                // Counts once more before judging: the child may have written rows since the last
                // drawing, and without a bar nothing has been counted yet.
                CountRows(*it);
                // A clean exit status is not enough; a child that stopped short of its runs counts
                // as failed too.
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || it->rowsSeen < s.runs)
                    failures.push_back("profile " + std::to_string(it->index) + " played " +
                                       std::to_string(it->rowsSeen) + " of " + std::to_string(s.runs) +
                                       " runs: " + LastLine(it->dir / "output.txt"));
                // The child leaves the list next, so its rows move to this sum and the bar does
                // not fall back.
                finishedRows += it->rowsSeen;
                running.erase(it);
            }
            // Skips the sleep, so the freed slot is refilled at once and other finished children
            // are reaped without delay.
            continue;
        }
        if (done < 0 && errno != EINTR) {
            // No children left to wait for: those still listed are lost.
            for (const Child& c : running)
                failures.push_back("profile " + std::to_string(c.index) + " was lost");
            running.clear();
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto now = std::chrono::steady_clock::now();
        if (progress && now - lastDraw > std::chrono::milliseconds(100)) {
            lastDraw = now;
            int rows = finishedRows;
            for (Child& c : running) {
                CountRows(c);
                rows += c.rowsSeen;
            }
            DrawProgress(rows, total, false);
        }
    }
    if (g_interrupted) {
        // Every child is signalled before the first wait, so they shut down in parallel rather
        // than one after another.
        for (const Child& c : running) kill(c.pid, SIGTERM);
        for (const Child& c : running) waitpid(c.pid, nullptr, 0);
    }
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    if (progress) DrawProgress(finishedRows, total, true);

    int rc = 0;
    if (g_interrupted) {
        std::fprintf(stderr, "liftoff: simulation interrupted\n");
        // 130 is the shell's convention for a program ended by SIGINT: 128 plus signal number 2.
        rc = 130;
    } else {
        // Gather the rows in profile order, so the files depend on the seed alone.
        std::vector<SimulationReport::Row> rows;
        for (int i = 0; i < s.profiles; ++i) {
            // A profile that never started has no file and adds no rows; a failed one still
            // contributes the rows it finished.
            std::ifstream in(tmp / std::to_string(i) / "results.csv");
            for (std::string line; std::getline(in, line);)
                if (auto row = SimulationReport::ParseRow(i, line)) rows.push_back(*row);
        }
        const fs::path csv = fs::path(s.outDir) / "simulation.csv";
        const fs::path html = fs::path(s.outDir) / "simulation.html";
        std::ofstream c(csv, std::ios::binary);
        c << "profile," << RunResultsWriter::Header() << '\n';
        for (const auto& r : rows) c << SimulationReport::CsvLine(r) << '\n';
        std::ofstream h(html, std::ios::binary);
        h << SimulationReport::Html(rows, s.profiles, s.runs, s.seed);
        if (!c || !h) {
            std::fprintf(stderr, "liftoff: cannot write %s or %s\n", csv.string().c_str(),
                         html.string().c_str());
            rc = 1;
        } else {
            std::fprintf(stderr, "liftoff: %zu runs of %d profiles in %s and %s\n", rows.size(), s.profiles,
                         csv.string().c_str(), html.string().c_str());
        }
        for (const std::string& f : failures) std::fprintf(stderr, "liftoff: %s\n", f.c_str());
        // The report is kept despite failed profiles, but the exit status tells that it is
        // incomplete.
        if (!failures.empty()) rc = 1;
    }
    // Also deletes each output.txt, which is why the failure messages copied their last line
    // earlier.
    fs::remove_all(tmp, ec);
    return rc;
}

}  // namespace liftoff
