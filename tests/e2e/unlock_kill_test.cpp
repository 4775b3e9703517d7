// Offers, unlocks and hats while the process dies at any moment (SIGKILL). A child process runs
// the game over the real profile store and goes through a random stream of offer draws,
// unlocks of the offered item and hat grants and switches, reporting the stored state before
// and after each step. The parent kills it after a random moment, reopens the store and finds
// every returned step there and the step under way whole or absent: an unlock never leaves an
// item unlocked but not worn, or worn but not unlocked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameDrivers.h"
#include "content/GameContent.h"
#include "cosmetics/HatMenu.h"
#include "cosmetics/ItemsProcessor.h"
#include "cosmetics/SkinMask.h"
#include "platform/core/FakeClock.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/services/RemoteSettings.h"
#include "profile/Stats.h"
#include "world/AssetsContainer.h"

namespace {

constexpr const char* kChildDirVar = "LIFTOFF_UNLOCK_CHILD";
constexpr const char* kChildSeedVar = "LIFTOFF_UNLOCK_SEED";
constexpr int kReportFd = 3;
constexpr int kMaxStepsPerLife = 300;
const char* const kTypes[] = {"Jetpack", "Skin", "Bike"};

std::string StorePath(const std::string& dir) {
    return dir + "/profile.db";
}

// What the stream can change, as stored.
struct State {
    std::array<std::string, 3> shop, showed;
    std::array<int, 3> times{}, last{}, skin{};
    int hat = 0, opened = 1;
    bool operator==(const State&) const = default;
};

std::string ShopOf(int t) {
    return t == 0 ? Stats::JetpackShopMask() : t == 1 ? Stats::CharShopMask() : Stats::BikeShopMask();
}
int SkinOf(int t) {
    return t == 0 ? Stats::JetpackSkin() : t == 1 ? Stats::CharSkin() : Stats::BikeSkin();
}

State ReadState() {
    State s;
    for (int t = 0; t < 3; ++t) {
        const std::string name = kTypes[t];
        s.shop[static_cast<std::size_t>(t)] = ShopOf(t);
        s.showed[static_cast<std::size_t>(t)] = Stats::GetParamStr(name + "_showed", "0");
        s.times[static_cast<std::size_t>(t)] = Stats::GetParamInt(name + "_showed_times", 0);
        s.last[static_cast<std::size_t>(t)] = Stats::GetParamInt(name + "_showed_last", 0);
        s.skin[static_cast<std::size_t>(t)] = SkinOf(t);
    }
    s.hat = Stats::HatSkin();
    s.opened = Stats::HatSkinsOpened();
    return s;
}

std::string Write(const State& s) {
    std::ostringstream out;
    for (std::size_t t = 0; t < 3; ++t)
        out << s.shop[t] << ' ' << s.showed[t] << ' ' << s.times[t] << ' ' << s.last[t] << ' ' << s.skin[t]
            << ' ';
    out << s.hat << ' ' << s.opened;
    return out.str();
}

State Parse(std::istream& in) {
    State s;
    for (std::size_t t = 0; t < 3; ++t)
        in >> s.shop[t] >> s.showed[t] >> s.times[t] >> s.last[t] >> s.skin[t];
    in >> s.hat >> s.opened;
    return s;
}

std::ostream& operator<<(std::ostream& os, const State& s) {
    return os << Write(s);
}

// The whole game, headless, on a fake clock over whatever store is installed.
struct GameWorld {
    GameWorld() {
        engine::RemoteSettings::Install(&remote);
        clock = std::make_unique<engine::FakeClock>(engine::FakeClock::DefaultStart());
        engine::Clock::Install(clock.get());
        engine::Time::Reset();
        engine::Input::Reset();
        scene = std::make_unique<engine::Scene>();
        liftoff::content::GameConfig config;
        config.headless = true;
        liftoff::content::BuildGameScene(*scene, config);
        liftoff::app::AddGameDrivers(*scene, false, 0);
    }
    ~GameWorld() {
        scene->ApplicationQuit();
        scene.reset();
        Stats::ResetInstance();
        engine::Clock::Install(nullptr);
        engine::RemoteSettings::Install(nullptr);
    }
    void Frame() {
        clock->Advance(1 / 60.0f);
        engine::Input::Dispatch();
        scene->Frame(1 / 60.0f);
    }
    engine::RemoteSettings remote;
    std::unique_ptr<engine::FakeClock> clock;
    std::unique_ptr<engine::Scene> scene;
};

// --- The child: one life of the game -----------------------------------------------------------

void Report(const std::string& line) {
    const std::string text = line + "\n";
    if (::write(kReportFd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ::_exit(4);
}

class UnlockStream : public ::testing::Test {
public:
    void TestBody() override {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() == 1) ::_exit(5);
        const std::string dir = std::getenv(kChildDirVar);
        std::mt19937 rng(static_cast<unsigned>(std::strtoul(std::getenv(kChildSeedVar), nullptr, 10)));
        std::string error;
        auto store = engine::SqlitePreferenceStore::Open(StorePath(dir), error);
        if (!store) ::_exit(3);
        engine::PlayerPrefs::Install(store.get());
        GameWorld w;
        for (int i = 0; i < 30; ++i) w.Frame();
        std::array<std::unique_ptr<AdditionalOffer::ItemsProcessor>, 3> processors;
        for (int t = 0; t < 3; ++t)
            processors[static_cast<std::size_t>(t)] =
                AdditionalOffer::ItemsProcessor::GenerateProcessor(static_cast<ItemType>(t));
        std::array<bool, 3> offered{};
        Report("r");
        auto step = [&](const std::string& what, auto&& action) {
            Report("b " + what + " " + Write(ReadState()));
            action();
            Report("e " + Write(ReadState()));
            w.Frame();
        };
        for (int n = 0; n < kMaxStepsPerLife; ++n) {
            const int round = static_cast<int>(rng() % 100);
            const int t = static_cast<int>(rng() % 3);
            auto& p = *processors[static_cast<std::size_t>(t)];
            if (round < 45) {
                step("O " + std::to_string(t),
                     [&] { offered[static_cast<std::size_t>(t)] = p.GetNext() != nullptr; });
            } else if (round < 75) {
                if (!offered[static_cast<std::size_t>(t)]) continue;
                offered[static_cast<std::size_t>(t)] = false;
                step("U " + std::to_string(t) + " " + std::to_string(p._selectedSkinIndex),
                     [&] { p.UnlockCurrent(); });
            } else if (round < 85) {
                step("N", [] { HatMenu::Instance->UnlockNewHat(); });
            } else {
                step("H", [] { HatMenu::Instance->onClickChangeHat(); });
            }
        }
        ::_exit(0);
    }
};

[[maybe_unused]] const bool kChildRegistered = [] {
    if (!std::getenv(kChildDirVar)) return false;
    ::testing::RegisterTest("UnlockKillChild", "Stream", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test* { return new UnlockStream; });
    return true;
}();

// --- The parent ------------------------------------------------------------------------------------

std::string Set(std::string mask, int i, bool forceFirst) {
    std::vector<bool> flags = SkinMask::Read(mask, std::max<int>(static_cast<int>(mask.size()), i + 1));
    flags[static_cast<std::size_t>(i)] = true;
    return SkinMask::Write(flags, forceFirst, mask);
}

// Whether `stored` is what the step `op` under way from `before` may leave behind: the whole
// step or none of it.
bool WholeOrAbsent(const std::string& op, const State& before, const State& stored, int catalogue[3]) {
    if (stored == before) return true;
    std::istringstream in(op);
    std::string kind;
    in >> kind;
    State after = before;
    if (kind == "U") {
        int t = 0, x = 0;
        in >> t >> x;
        const auto i = static_cast<std::size_t>(t);
        after.showed[i] = Set(before.showed[i], x, true);
        after.shop[i] = Set(before.shop[i], x, true);
        after.times[i] = 2;
        after.skin[i] = x;
        return stored == after;
    }
    if (kind == "N") {
        after.hat = before.opened;
        after.opened = before.opened + 1;
        return stored == after;
    }
    if (kind == "H") {
        after.hat = stored.hat;
        return stored == after;
    }
    // An offer draw: only that type's queue moves, and a new draw is a locked item.
    int t = 0;
    in >> t;
    const auto i = static_cast<std::size_t>(t);
    after.showed[i] = stored.showed[i];
    after.times[i] = stored.times[i];
    after.last[i] = stored.last[i];
    if (!(stored == after)) return false;
    // The same item's next showing, or a new draw (the first of a type counts as one).
    if (before.times[i] > 0 && stored.times[i] == before.times[i] + 1 && stored.last[i] == before.last[i] &&
        stored.showed[i] == before.showed[i])
        return true;
    const int x = stored.last[i];
    return stored.times[i] == 1 && x >= 0 && x < catalogue[i] &&
           !SkinMask::Read(stored.shop[i], catalogue[i])[static_cast<std::size_t>(x)];
}

class UnlockKill : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            (std::filesystem::temp_directory_path() / ("liftoff_unlock_kill_" + std::to_string(::getpid())))
                .string();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::Clock::Install(&clock_);
        engine::Log::SetStderr(false);
    }
    void TearDown() override {
        Stats::ResetInstance();
        engine::PlayerPrefs::Install(nullptr);
        engine::Clock::Install(nullptr);
        engine::Log::SetStderr(true);
        std::filesystem::remove_all(dir_);
    }
    State Stored() {
        std::string error;
        auto store = engine::SqlitePreferenceStore::Open(StorePath(dir_), error);
        EXPECT_TRUE(store) << error;
        if (!store) return {};
        EXPECT_EQ(store->movedAsidePath(), "");
        engine::PlayerPrefs::Install(store.get());
        Stats::ResetInstance();
        const State s = ReadState();
        Stats::ResetInstance();
        engine::PlayerPrefs::Install(nullptr);
        return s;
    }
    // One child life, killed `delayMs` after its stream starts; the lines it reported.
    std::vector<std::string> RunLife(unsigned seed, int delayMs, std::string& failure) {
        int fds[2];
        if (::pipe(fds) != 0) return {};
        const std::string logPath = dir_ + "/child.log";
        std::vector<std::string> env{std::string(kChildDirVar) + "=" + dir_,
                                     std::string(kChildSeedVar) + "=" + std::to_string(seed)};
        for (char** e = environ; *e; ++e)
            if (std::string_view(*e).rfind("LIFTOFF_UNLOCK_", 0) != 0) env.emplace_back(*e);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::string filter = "--gtest_filter=UnlockKillChild.Stream";
        char* argv[] = {self.data(), filter.data(), nullptr};
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(fds[1], kReportFd);
            if (fds[0] != kReportFd) ::close(fds[0]);
            if (fds[1] != kReportFd) ::close(fds[1]);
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
        const auto limit = Clock::now() + std::chrono::seconds(20);
        while (buffer.find("r\n") == std::string::npos && Clock::now() < limit && !exited()) readSome(20);
        const auto killAt = Clock::now() + std::chrono::milliseconds(delayMs);
        while (Clock::now() < killAt && !exited()) readSome(1);
        if (!reaped) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        while (readSome(0)) {
        }
        ::close(fds[0]);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        if (!killed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            std::ifstream in(logPath);
            failure = "status " + std::to_string(status) + "\n";
            failure.append(std::istreambuf_iterator<char>(in), {});
        }
        std::vector<std::string> lines;
        std::istringstream in(buffer);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        if (!buffer.empty() && buffer.back() != '\n') lines.pop_back();
        return lines;
    }

    std::string dir_;
    engine::FakeClock clock_;
};

TEST_F(UnlockKill, AKillAtAnyMomentLeavesEachUnlockAndHatWholeOrAbsent) {
    int catalogue[3] = {0, 0, 0};
    {
        engine::MemoryPreferenceStore prefs;
        engine::PlayerPrefs::Install(&prefs);
        GameWorld w;  // the catalogue's lengths, as the child's game has them
        catalogue[0] = static_cast<int>(AssetsContainer::Instance->m_jetpackPrefabs.size());
        catalogue[1] = static_cast<int>(AssetsContainer::Instance->m_charSkins.size());
        catalogue[2] = static_cast<int>(AssetsContainer::Instance->m_bikeSkins.size());
        engine::PlayerPrefs::Install(nullptr);
    }
    State model = Stored();
    std::mt19937 rng(20261224);
    int steps = 0, unlocks = 0;
    for (int life = 0; life < 30; ++life) {
        SCOPED_TRACE("life " + std::to_string(life));
        std::string failure;
        const auto lines = RunLife(static_cast<unsigned>(rng()), 1 + static_cast<int>(rng() % 60), failure);
        ASSERT_TRUE(failure.empty()) << "the child failed on its own:\n" << failure;
        State done = model, before = model;
        std::string underWay;
        for (const std::string& line : lines) {
            if (line == "r") continue;
            std::istringstream in(line);
            std::string tag;
            in >> tag;
            if (tag == "b") {
                std::string kind, rest;
                in >> kind;
                std::string op = kind;
                if (kind == "O" || kind == "U") {
                    int t = 0;
                    in >> t;
                    op += " " + std::to_string(t);
                    if (kind == "U") {
                        int x = 0;
                        in >> x;
                        op += " " + std::to_string(x);
                    }
                }
                before = Parse(in);
                ASSERT_EQ(before, done) << "the stored state moved between steps";
                underWay = op;
            } else {
                done = Parse(in);
                ++steps;
                unlocks += underWay.rfind("U", 0) == 0;
                underWay.clear();
            }
        }
        const State stored = Stored();
        if (underWay.empty())
            EXPECT_EQ(stored, done);
        else
            EXPECT_TRUE(WholeOrAbsent(underWay, before, stored, catalogue))
                << "under way: " << underWay << "\nbefore: " << before << "\nstored: " << stored;
        // Whatever is worn is unlocked.
        for (int t = 0; t < 3; ++t) {
            const int worn = stored.skin[static_cast<std::size_t>(t)];
            EXPECT_TRUE(worn == 0 || SkinMask::Read(stored.shop[static_cast<std::size_t>(t)],
                                                    worn + 1)[static_cast<std::size_t>(worn)])
                << kTypes[t] << " " << worn << " worn but locked";
        }
        model = stored;
    }
    // The stream really ran (a modest floor: a busy machine runs the child slowly).
    EXPECT_GT(steps, 20);
    EXPECT_GT(unlocks, 0);
}

}  // namespace
