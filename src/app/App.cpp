#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/DemoScene.h"
#include "app/DesktopDriver.h"
#include "app/GameDrivers.h"
#include "app/HeadlessDriver.h"
#include "app/Options.h"
#include "app/Paths.h"
#include "app/Script.h"
#include "app/Session.h"
#include "app/SessionRecorder.h"
#include "app/SessionStart.h"
#include "content/GameContent.h"
#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/FakeClock.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SystemClock.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/services/Browser.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/Haptics.h"
#include "platform/services/HapticsSdlBackend.h"
#include "platform/services/RemoteSettings.h"
#include "platform/services/RemoteSettingsPump.h"

namespace liftoff {
namespace {
int Usage(const std::string& message) {
    std::fprintf(stderr, "liftoff: %s\nTry 'liftoff --help' for the options.\n", message.c_str());
    return 2;
}
}  // namespace

int App::Main(int argc, char** argv) {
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

    // A replay runs the recorded session's options, headless, into a profile of its own.
    std::optional<Session> replaySession;
    std::string replayTempDir;
    if (!o.replayFile.empty()) {
        std::string err;
        replaySession = Session::Load(o.replayFile, err);
        if (!replaySession) return Usage(err);
        if (auto e = SessionStart::ApplyOptions(*replaySession, o, replayTempDir)) return Usage(*e);
    }

    const Paths paths = Paths::Resolve(o.profileDir);
    if (auto err = paths.Create(); !err.empty()) {
        std::fprintf(stderr, "liftoff: %s\n", err.c_str());
        return 1;
    }

    // Log: stderr for warnings, the log file for everything, the trace for everything.
    engine::Log::SetStderr(true, false);
    auto logFile = std::make_shared<std::ofstream>(paths.state + "/liftoff.log", std::ios::app);
    engine::Log::AddSink([logFile](engine::Log::Level, std::string_view line) {
        if (*logFile) *logFile << line << '\n' << std::flush;
    });
    if (!o.traceFile.empty() && !engine::Trace::Open(o.traceFile)) {
        std::fprintf(stderr, "liftoff: cannot write trace %s\n", o.traceFile.c_str());
        return 1;
    }
    engine::Log::AddSink([](engine::Log::Level, std::string_view line) {
        if (engine::Trace::enabled()) engine::Trace::Write("log", engine::Trace::Fields{{"text", line}});
    });

    std::optional<Script> script;
    if (!o.scriptFile.empty()) {
        std::string err;
        script = Script::Load(o.scriptFile, err);
        if (!script) return Usage(err);
    }

    const std::uint64_t seed =
        o.seed ? *o.seed
               : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    std::fprintf(stderr, "liftoff: seed %llu\n", static_cast<unsigned long long>(seed));
    engine::Random::InitState(seed);

    // The device clock: simulated when headless (or when a device time is forced). A headless
    // run with a seed is a replay, so its clock starts at a fixed moment as well: the same seed
    // and script then give the same trace on any day.
    engine::SystemClock systemClock;
    const bool replay = o.headless && o.seed.has_value();
    engine::DateTime startTime = replay ? engine::FakeClock::DefaultStart() : systemClock.LocalNow();
    if (!o.deviceTime.empty()) {
        auto t = engine::DateTime::ParseIso(o.deviceTime);
        if (!t) return Usage("bad value for --device-time: " + o.deviceTime + " (YYYY-MM-DDTHH:MM:SS)");
        startTime = *t;
    }
    double uptime = o.uptime ? *o.uptime
                    : replay ? engine::FakeClock::kDefaultUptime
                             : systemClock.UptimeSeconds();
    if (replaySession) {
        startTime = engine::DateTime(replaySession->startTicks);
        uptime = replaySession->uptime;
    }
    engine::FakeClock fakeClock(startTime, uptime);
    engine::Clock::Install(&fakeClock);

    // The profile store; a broken file is moved aside and a fresh one starts.
    std::string storeError;
    auto store = engine::SqlitePreferenceStore::Open(paths.data + "/profile.db", storeError);
    if (!store) {
        std::fprintf(stderr, "liftoff: %s\n", storeError.c_str());
        return 1;
    }
    engine::PlayerPrefs::Install(store.get());
    engine::Application::isHeadless = o.headless;

    // Sessions: a replay puts the recorded start state back; a recording (and every window,
    // for F9) takes it before the game touches the store.
    std::unique_ptr<SessionRecorder> recorder;
    if (replaySession) {
        std::string err;
        if (!SessionStart::Restore(*replaySession, *store, paths.config, err)) {
            std::fprintf(stderr, "liftoff: %s\n", err.c_str());
            return 1;
        }
    } else if (!o.recordFile.empty() || (!o.headless && o.screenshotFile.empty())) {
        std::string err;
        auto start = SessionStart::Capture(o, seed, startTime.Ticks(), uptime, *store, paths.config, err);
        // The window keeps the whole session for F9; a headless recording only streams it.
        if (start) recorder = std::make_unique<SessionRecorder>(std::move(*start), o.recordFile, !o.headless);
        if (!start || !recorder->error().empty()) {
            std::fprintf(stderr, "liftoff: %s\n", start ? recorder->error().c_str() : err.c_str());
            return 1;
        }
        engine::RemoteSettings::Instance().onAnswer = [r = recorder.get()](const auto& a) {
            r->AddAnswer(a);
        };
    }

    // Device services: build flags, screen, links, haptics, remote tuning values.
    engine::DeviceInfo::isDevelopmentBuild(o.dev);
    engine::DeviceInfo::screenSize(o.width, o.height);
    if (o.headless)
        engine::Browser::SetOpener(engine::Browser::LoggingOpener());
    else {
        engine::Trace::Muted machine;
        engine::Haptics::Install(std::make_unique<engine::HapticsSdlBackend>());
    }
    if (replaySession)
        SessionStart::StartRemoteSettings(*replaySession, o.remoteSettings, paths.config);
    else
        engine::RemoteSettings::Instance().Start(o.remoteSettings, paths.config);
    // Headless runs wait for a fetch at start so the same inputs give the same run.
    if (o.headless && !replaySession && o.remoteSettings.rfind("http", 0) == 0)
        engine::RemoteSettings::Instance().WaitForRefresh(6);
    engine::AudioClipLibrary::Preload();

    int rc = 0;
    {
        engine::Scene scene;
        scene.AddSystem<engine::RemoteSettingsPump>();
        {
            engine::Trace::Muted machine;  // the sound device is the machine's news, not the game's
            engine::AudioSystem::Install(scene, o.headless);
        }
        content::GameConfig config;
        config.headless = replaySession ? !replaySession->window : o.headless;  // as it was recorded
        config.dev = o.dev;
        config.autoplay = o.autoplay;
        config.runs = o.runs;
        config.profileDir = paths.data;
        config.configDir = paths.config;
        config.stateDir = paths.state;
        config.remoteSettings = o.remoteSettings;
        config.consent = o.consent;
        config.ads = o.ads;
        // The window comes first, so that a missing display is reported before any work.
        std::unique_ptr<DesktopDriver> desktop;
        if (!o.headless) {
            DesktopDriver::Settings ds;
            ds.width = o.width;
            ds.height = o.height;
            ds.fullscreen = o.fullscreen;
            ds.fpsCap = o.fpsCap;
            ds.screenshotDir = paths.state + "/screenshots";
            ds.sessionDir = paths.state + "/sessions";
            ds.hidden = !o.screenshotFile.empty();
            desktop = std::make_unique<DesktopDriver>(scene, fakeClock, ds);
            std::string err;
            bool noDisplay = false;
            if (!desktop->Open(err, noDisplay)) {
                if (noDisplay)
                    std::fprintf(stderr, "%s\n", DesktopDriver::kNoDisplayMessage);
                else
                    std::fprintf(stderr, "liftoff: %s\n", err.c_str());
                desktop.reset();
                rc = 1;
            }
        }
        if (o.headless || desktop) {
            if (o.demo)
                BuildDemoScene(scene);
            else {
                content::BuildGameScene(scene, config);
                app::AddGameDrivers(scene, config.autoplay, config.runs);
            }
        }

        if (o.headless) {
            HeadlessDriver::Settings s;
            s.fps = o.fps;
            s.maxSeconds = o.maxSeconds;
            s.screenWidth = static_cast<float>(o.width);
            s.screenHeight = static_cast<float>(o.height);
            HeadlessDriver driver(scene, fakeClock, s);
            if (script) driver.SetScript(std::move(*script));
            if (replaySession) driver.SetReplay(&*replaySession);
            driver.SetRecorder(recorder.get());
            driver.Run();
        } else if (desktop && !o.screenshotFile.empty()) {
            std::string err;
            Script shotScript = script ? std::move(*script) : Script();
            if (!desktop->RenderScreenshot(o.screenshotAfter, std::move(shotScript), o.screenshotFile, err)) {
                std::fprintf(stderr, "liftoff: screenshot failed: %s\n", err.c_str());
                rc = 1;
            }
        } else if (desktop) {
            if (script) desktop->SetScript(std::move(*script));
            desktop->SetRecorder(recorder.get());
            desktop->Run();
        }
        scene.ApplicationQuit();
    }
    if (recorder) recorder->Finish();
    engine::RemoteSettings::Instance().onAnswer = nullptr;
    engine::PlayerPrefs::Install(nullptr);
    store.reset();
    engine::Clock::Install(nullptr);
    engine::Input::Reset();
    engine::Trace::Close();
    engine::Log::ClearSinks();
    if (!replayTempDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(replayTempDir, ec);
    }
    return rc;
}

}  // namespace liftoff
