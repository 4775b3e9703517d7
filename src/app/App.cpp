#include "app/App.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "app/DemoScene.h"
#include "app/DesktopDriver.h"
#include "app/FrameStats.h"
#include "app/GameDrivers.h"
#include "app/HeadlessDriver.h"
#include "app/Options.h"
#include "app/Paths.h"
#include "app/PhysicsStopwatch.h"
#include "app/RunResultsWriter.h"
#include "app/SaveFailureNotice.h"
#include "app/Script.h"
#include "app/Session.h"
#include "app/SessionRecorder.h"
#include "app/SessionStart.h"
#include "app/Simulator.h"
#include "app/StopSignals.h"
#include "content/GameContent.h"
#include "merge/InventoryController.h"
#include "merge/InventorySlot.h"
#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/AllocationCounter.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/RotatingFile.h"
#include "platform/core/Scene.h"
#include "platform/core/SettableClock.h"
#include "platform/core/SystemClock.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptHooks.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/services/Browser.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/Haptics.h"
#include "platform/services/HapticsSdlBackend.h"
#include "platform/services/RemoteSettings.h"
#include "platform/services/RemoteSettingsPump.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiAtlasCache.h"
#include "ui/Localization.h"

namespace liftoff {
namespace {

constexpr const char* kStoreFile = "profile.db";
constexpr const char* kLogFile = "liftoff.log";

// Messages quote what was typed or read; control characters in it are shown, never sent.
int Usage(const std::string& message) {
    std::fprintf(stderr, "liftoff: %s\nTry 'liftoff --help' for the options.\n",
                 Script::Shown(message).c_str());
    return 2;
}

int Failure(const std::string& message) {
    std::fprintf(stderr, "liftoff: %s\n", Script::Shown(message).c_str());
    return 1;
}

// The same file under two spellings (a relative path, a symlink, "dir/../dir", a hard link)
// compares equal.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec) && !ec) return true;
    std::error_code ec1, ec2;
    const auto ca = std::filesystem::weakly_canonical(a, ec1);
    const auto cb = std::filesystem::weakly_canonical(b, ec2);
    return !ec1 && !ec2 && ca == cb;
}

// Outputs are checked against the profile before anything is opened: a trace or a picture
// written over the store or one of its side files would wipe the player's progress.
std::optional<std::string> CheckOutputs(const Options& o, const Paths& paths) {
    const std::string store = paths.data + "/" + kStoreFile;
    const std::pair<const char*, const std::string*> outputs[] = {{"--trace", &o.traceFile},
                                                                  {"--results", &o.resultsFile},
                                                                  {"--record", &o.recordFile},
                                                                  {"--screenshot", &o.screenshotFile}};
    for (const auto& [flag, file] : outputs) {
        if (file->empty() || *file == "-") continue;
        for (const char* suffix : {"", "-wal", "-shm", "-journal", ".lock"})
            if (SameFile(*file, store + suffix))
                return std::string("refusing ") + flag + " " + *file + ": it is the profile store " + store +
                       suffix;
        if (SameFile(*file, paths.state + "/" + kLogFile))
            return std::string("refusing ") + flag + " " + *file + ": it is the log file";
    }
    return std::nullopt;
}

// The log goes to stderr (warnings) and to a rotating file in the state directory. Lines
// written before the file is open (the profile store reports at open) wait in memory.
class LogFile {
public:
    LogFile() {
        engine::Log::SetStderr(true, false);
        sink_ = engine::Log::AddSink([this](engine::Log::Level, std::string_view line) {
            if (file_.isOpen()) {
                line_.assign(line);  // a kept buffer: lines logged in play allocate nothing
                line_ += '\n';
                file_.Write(line_);
            } else
                early_.emplace_back(line);
        });
    }
    void Open(const std::string& path) {
        std::string error;
        if (!file_.Open(path, engine::RotatingFile::kDefaultLimit, error)) {
            std::fprintf(stderr, "liftoff: warning: cannot write %s: %s; the log goes to stderr only\n",
                         path.c_str(), error.c_str());
            return;
        }
        for (const std::string& line : early_) file_.Write(line + '\n');
        early_.clear();
    }
    ~LogFile() { engine::Log::RemoveSink(sink_); }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

private:
    int sink_ = 0;
    engine::RotatingFile file_;
    std::vector<std::string> early_;
    std::string line_;
};

// Seed and device clock. A headless run with a seed is a replay, so its clock starts at a fixed
// moment as well: the same seed and script then give the same trace on any day.
std::unique_ptr<engine::SettableClock> StartClock(const Options& o, const Session* replay,
                                                  std::uint64_t& seed) {
    seed = o.seed ? *o.seed
                  : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    std::fprintf(stderr, "liftoff: seed %llu\n", static_cast<unsigned long long>(seed));
    engine::Random::InitState(seed);

    engine::SystemClock systemClock;
    const bool seeded = o.headless && o.seed.has_value();
    engine::DateTime start = o.deviceStart ? *o.deviceStart
                             : seeded      ? engine::SettableClock::DefaultStart()
                                           : systemClock.LocalNow();
    double uptime = o.uptime ? *o.uptime
                    : seeded ? engine::SettableClock::kDefaultUptime
                             : systemClock.UptimeSeconds();
    if (replay) {  // a replay starts where the recorded session started
        start = engine::DateTime(replay->startTicks);
        uptime = replay->uptime;
    }
    auto clock = std::make_unique<engine::SettableClock>(start, uptime);
    engine::Clock::Install(clock.get());
    return clock;
}

// Device services: build flags, screen, links, haptics, remote tuning values.
void StartServices(const Options& o, const Paths& paths, const Session* replay) {
    engine::Application::isHeadless = o.headless;
    engine::DeviceInfo::isDevelopmentBuild(o.dev);
    if (!o.lang.empty()) engine::DeviceInfo::systemLanguage(Localization::LanguageOfCode(o.lang));
    engine::DeviceInfo::screenSize(o.width, o.height);
    if (o.headless)
        engine::Browser::SetOpener(engine::Browser::LoggingOpener());
    else {
        engine::Trace::Muted machine;  // the haptic device is the machine's news, not the game's
        engine::Haptics::Install(std::make_unique<engine::HapticsSdlBackend>());
    }
    if (replay)
        SessionStart::StartRemoteSettings(*replay, o.remoteSettings, paths.config);
    else
        engine::RemoteSettings::Instance().Start(o.remoteSettings, paths.config);
    // Headless runs wait for a fetch at start so the same inputs give the same run.
    if (o.headless && !replay && o.remoteSettings.rfind("http", 0) == 0)
        engine::RemoteSettings::Instance().WaitForRefresh(6);
    // Sounds are made on their first play (a window has them made meanwhile), read from the
    // cache when an earlier start kept them.
    engine::AudioClipLibrary::UseCache(paths.cache + "/sounds");
    if (!o.headless) engine::AudioClipLibrary::PreloadInBackground();
    // The UI's glyph and sprite fields, drawn only in a window: read back like the sounds.
    if (!o.headless) engine::UiAtlasCache::Use(paths.cache + "/ui");
}

content::GameConfig GameConfigOf(const Options& o, const Paths& paths, const Session* replay) {
    content::GameConfig config;
    config.headless = replay ? !replay->window : o.headless;  // a replay plays as it was recorded
    config.dev = o.dev;
    config.autoplay = o.autoplay;
    config.runs = o.runs;
    config.profileDir = paths.data;
    config.configDir = paths.config;
    config.stateDir = paths.state;
    config.remoteSettings = o.remoteSettings;
    config.consent = o.consent;
    config.ads = o.ads;
    return config;
}

// The window comes before the scene, so that a missing display is reported before any work.
std::unique_ptr<DesktopDriver> OpenWindow(const Options& o, const Paths& paths, engine::Scene& scene,
                                          engine::SettableClock& clock) {
    DesktopDriver::Settings ds;
    ds.width = o.width;
    ds.height = o.height;
    ds.fullscreen = o.fullscreen;
    ds.fpsCap = o.fpsCap;
    ds.screenshotDir = paths.state + "/screenshots";
    ds.sessionDir = paths.state + "/sessions";
    ds.hidden = !o.screenshotFile.empty();
    ds.stats = o.stats;
    auto desktop = std::make_unique<DesktopDriver>(scene, clock, ds);
    std::string err;
    bool noDisplay = false;
    if (desktop->Open(err, noDisplay)) return desktop;
    if (noDisplay)
        std::fprintf(stderr, "%s\n", DesktopDriver::kNoDisplayMessage);
    else
        std::fprintf(stderr, "liftoff: %s\n", err.c_str());
    return nullptr;
}

void BuildScene(const Options& o, const Paths& paths, const Session* replay, engine::Scene& scene) {
    if (o.demo) {
        BuildDemoScene(scene);
        return;
    }
    const content::GameConfig config = GameConfigOf(o, paths, replay);
    content::BuildGameScene(scene, config);
    app::AddGameDrivers(scene, config.autoplay, config.runs);
    scene.Build(
        [](engine::Scene& s) { s.CreateGameObject("SaveFailureNotice")->AddComponent<SaveFailureNotice>(); });
    if (!o.resultsFile.empty()) {
        RunResultsWriter* results = nullptr;
        scene.Build([&](engine::Scene& s) {
            results = s.CreateGameObject("RunResults")->AddComponent<RunResultsWriter>();
        });
        results->Open(o.resultsFile);
    }
}

// The balance simulator plays fresh profiles in child processes of its own; this process
// touches no profile.
int Simulate(const Options& o) {
    Simulator::Settings ss;
    ss.profiles = o.simulate;
    ss.runs = o.runs > 0 ? o.runs : 10;
    ss.seed = o.seed
                  ? *o.seed
                  : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    if (!o.seed) std::fprintf(stderr, "liftoff: seed %llu\n", static_cast<unsigned long long>(ss.seed));
    ss.outDir = o.outDir;
    ss.remoteSettings = o.remoteSettings;
    return Simulator::Run(ss);
}

// Builds the scene and runs it headless or in the window; returns the exit status.
// `--list-widgets`: the path of every widget a tap could press now, then, while the workshop is
// open, each board cell with the point of the logical 540x960 screen a drag starts or ends at.
void ListWidgets(const Options& o) {
    if (auto* events = engine::EventSystem::current())
        for (const std::string& path : events->ClickableWidgets()) std::printf("%s\n", path.c_str());
    const auto* board = Davizuz::Merge::InventoryController::Instance;
    if (!board || !board->IsShown()) return;
    const glm::vec2 toLogical =
        Script::kLogicalScreen / glm::vec2(static_cast<float>(o.width), static_cast<float>(o.height));
    for (const auto* slot : board->slots()) {
        if (!slot) continue;
        const std::string path = engine::EventSystem::PathOf(slot->gameObject());
        glm::vec2 screen;
        if (!engine::ScriptHooks::Locate(path, screen)) continue;
        const glm::vec2 p = screen * toLogical;
        std::printf("%s %.0f,%.0f\n", path.c_str(), static_cast<double>(p.x), static_cast<double>(p.y));
    }
}

// A session being replayed, or being recorded (or both, for a replay that is recorded again).
struct SessionParts {
    const Session* replay = nullptr;
    SessionRecorder* recorder = nullptr;
};

int RunScene(const Options& o, const Paths& paths, std::optional<Script> script, engine::SettableClock& clock,
             SessionParts session) {
    int rc = 0;
    engine::Scene scene;
    scene.AddSystem<engine::RemoteSettingsPump>();
    {
        engine::Trace::Muted machine;  // the sound device is the machine's news, not the game's
        engine::AudioSystem::Install(scene, o.headless);
    }
    std::unique_ptr<DesktopDriver> desktop;
    if (!o.headless) {
        desktop = OpenWindow(o, paths, scene, clock);
        if (!desktop) return 1;
    }
    // --stats brackets the physics world's steps: one stopwatch before it, one after.
    PhysicsStopwatch::Total physics;
    if (o.stats && o.headless) scene.AddSystem<PhysicsStopwatch>(physics, true);
    BuildScene(o, paths, session.replay, scene);
    if (o.stats && o.headless) scene.AddSystem<PhysicsStopwatch>(physics, false);
    if (std::string err; desktop && !desktop->WaitOpen(err)) {  // the window was made meanwhile
        scene.ApplicationQuit();
        return Failure(err);
    }

    if (o.headless) {
        HeadlessDriver::Settings s;
        s.fps = o.fps;
        s.maxSeconds = o.maxSeconds;
        s.screenWidth = static_cast<float>(o.width);
        s.screenHeight = static_cast<float>(o.height);
        if (o.listWidgets) s.maxSeconds = o.screenshotAfter;
        HeadlessDriver driver(scene, clock, s);
        if (script) driver.SetScript(std::move(*script));
        if (session.replay) driver.SetReplay(session.replay);
        driver.SetRecorder(session.recorder);
        FrameStats stats;
        double startup = FrameStats::SecondsSinceProcessStart();
        // The first frame starts every object of the scene: it is counted to the start-up, and
        // the table and the physics line count the frames after it.
        double firstFrame = -1;
        long long firstFrameAllocations = 0;
        PhysicsStopwatch::Total physicsAtFirstFrame;
        if (o.stats) {
            stats.Start();
            const double cpuAtStart = FrameStats::ThreadCpuSeconds();
            const long long allocationsAtStart = engine::AllocationCounter::thisThread();
            driver.afterFrame = [&, cpuAtStart, allocationsAtStart](double) {
                if (firstFrame < 0) {
                    firstFrame = FrameStats::ThreadCpuSeconds() - cpuAtStart;
                    firstFrameAllocations = engine::AllocationCounter::thisThread() - allocationsAtStart;
                    startup = FrameStats::SecondsSinceProcessStart();
                    physicsAtFirstFrame = physics;
                    stats.Restart(physics.cpuSeconds);
                    return;
                }
                stats.EndFrame(CurrentRunPhase(), physics.cpuSeconds);
            };
        }
        driver.Run();
        if (o.stats)
            std::fputs(stats
                           .Report(startup, physics.cpuSeconds - physicsAtFirstFrame.cpuSeconds,
                                   physics.steps - physicsAtFirstFrame.steps, engine::Time::fixedDeltaTime,
                                   firstFrame, firstFrameAllocations, FrameStats::ClockReadSeconds())
                           .c_str(),
                       stderr);
        if (o.listWidgets) ListWidgets(o);
    } else if (!o.screenshotFile.empty()) {
        std::string err;
        Script shotScript = script ? std::move(*script) : Script();
        if (!desktop->RenderScreenshot(o.screenshotAfter, std::move(shotScript), o.screenshotFile, err))
            rc = Failure("screenshot failed: " + err);
    } else if (!StopSignals::received()) {  // a signal during start-up is a quit before the first frame
        if (script) desktop->SetScript(std::move(*script));
        desktop->SetRecorder(session.recorder);
        desktop->Run();
    }
    scene.ApplicationQuit();
    return rc;
}

}  // namespace

int App::Main(int argc, char** argv) {
    // 1. A signal from here on is a graceful quit; everything liftoff creates is the player's own.
    StopSignals signals;
    umask(077);

    // 2. Every check that can refuse the command line, before any file is touched.
    Options o;
    if (auto err = Options::Parse(argc, argv, o)) return Usage(*err);
    if (o.help) {
        std::fputs(Options::HelpText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("liftoff %s\n", LIFTOFF_VERSION);
        return 0;
    }
    std::optional<Script> script;
    if (!o.scriptFile.empty()) {
        std::string err;
        script = Script::Load(o.scriptFile, err);
        if (!script) return Usage(err);
    }
    if (o.stats && !o.headless && !o.screenshotFile.empty())
        std::fputs("liftoff: --stats measures headless runs and the window, not --screenshot\n", stderr);
    if (o.simulate > 0) return Simulate(o);
    // A replay runs the recorded session's options, headless, into a profile of its own.
    std::optional<Session> replay;
    std::string replayTempDir;
    if (!o.replayFile.empty()) {
        std::string err;
        replay = Session::Load(o.replayFile, err);
        if (!replay) return Usage(err);
        if (auto e = SessionStart::ApplyOptions(*replay, o, replayTempDir)) return Usage(*e);
    }
    const Paths paths = Paths::Resolve(o.profileDir);
    if (auto err = CheckOutputs(o, paths)) return Usage(*err);

    // 3. The directories and the profile store, whose lock keeps a second process away.
    if (auto err = paths.Create(); !err.empty()) return Failure(err);
    LogFile log;
    std::string storeError;
    auto store = engine::SqlitePreferenceStore::Open(paths.data + "/" + kStoreFile, storeError);
    if (!store) return Failure(storeError);
    engine::PlayerPrefs::Install(store.get());

    // 4. Outputs: the log file and the trace.
    log.Open(paths.state + "/" + kLogFile);
    // Headless, the trace goes out in 64 KiB writes (a 20-run trace is about 5 MB); in the
    // window it keeps the default buffer, so a reader following the file sees it soon.
    if (!o.traceFile.empty() && !engine::Trace::Open(o.traceFile, o.headless)) {
        engine::PlayerPrefs::Install(nullptr);
        return Failure("cannot write trace " + o.traceFile);
    }
    engine::Log::AddSink([](engine::Log::Level, std::string_view line) {
        if (engine::Trace::enabled()) engine::TraceLine("log").Field("text", line).Write();
    });
    if (!o.resultsFile.empty()) {
        std::FILE* f = std::fopen(o.resultsFile.c_str(), "a");
        if (!f) {
            engine::PlayerPrefs::Install(nullptr);
            return Failure("cannot write results " + o.resultsFile);
        }
        std::fclose(f);
    }

    // 5. Clock, services, the game.
    std::uint64_t seed = 0;
    auto clock = StartClock(o, replay ? &*replay : nullptr, seed);
    // Sessions: a replay puts the recorded start state back; a recording (and every window, for
    // F9) takes it before the game touches the store.
    std::unique_ptr<SessionRecorder> recorder;
    if (replay) {
        std::string err;
        if (!SessionStart::Restore(*replay, *store, paths.config, err)) {
            engine::PlayerPrefs::Install(nullptr);
            return Failure(err);
        }
    } else if (!o.recordFile.empty() || (!o.headless && o.screenshotFile.empty())) {
        std::string err;
        auto start = SessionStart::Capture(o, seed, clock->LocalNow().Ticks(), clock->UptimeSeconds(), *store,
                                           paths.config, err);
        // The window keeps the whole session for F9; a headless recording only streams it.
        if (start) recorder = std::make_unique<SessionRecorder>(std::move(*start), o.recordFile, !o.headless);
        if (!start || !recorder->error().empty()) {
            engine::PlayerPrefs::Install(nullptr);
            return Failure(start ? recorder->error() : err);
        }
        engine::RemoteSettings::Instance().onAnswer = [r = recorder.get()](const auto& a) {
            r->AddAnswer(a);
        };
    }
    StartServices(o, paths, replay ? &*replay : nullptr);
    int rc = RunScene(o, paths, std::move(script), *clock, {replay ? &*replay : nullptr, recorder.get()});
    if (recorder) recorder->Finish();
    engine::RemoteSettings::Instance().onAnswer = nullptr;

    // 6. Teardown; what could not be saved or written makes the exit status (the last commits'
    // sync included).
    store->WaitForDisk();
    const std::string saveError = store->saveError();
    engine::PlayerPrefs::Install(nullptr);
    store.reset();
    engine::Clock::Install(nullptr);
    engine::Input::Reset();
    if (!engine::Trace::Close())
        rc = Failure("cannot write trace " + o.traceFile + ": " + engine::Trace::error());
    if (!saveError.empty()) rc = Failure("progress could not be saved: " + saveError);
    engine::Log::ClearSinks();
    if (!replayTempDir.empty()) {  // the replay's own profile, gone with it
        std::error_code ec;
        std::filesystem::remove_all(replayTempDir, ec);
    }
    return rc;
}

}  // namespace liftoff
