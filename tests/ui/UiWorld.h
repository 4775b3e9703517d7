#pragma once
// One start of the game's user interface on a headless scene: the local services, the run
// rules, the UI as the game builds it, a settable device clock and an in-memory profile that
// outlives restarts.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/GameContent.h"
#include "content/layouts/BuildUI.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SettableClock.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/DeviceInfo.h"
#include "profile/Stats.h"
#include "run/Data.h"
#include "run/Game.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"
#include "run/TouchSurface.h"
#include "services/ADs.h"
#include "services/InstallServices.h"
#include "support/Reset.h"
#include "ui/OutTo.h"
#include "ui/UIProc.h"

namespace uitest {

struct StartOptions {
    std::string consent = "yes";
    bool dev = false;
    bool withPlayer = false;  // a (disabled) avatar controller, for the flight state
    // The device language (English whatever the machine's locale, unless a test asks).
    engine::SystemLanguage language = engine::SystemLanguage::English;
};

class UiWorld {
public:
    UiWorld() {
        testsupport::ResetAll();
        engine::PlayerPrefs::Install(&prefs);
        engine::Log::SetStderr(false);
    }
    ~UiWorld() {
        Quit();
        engine::Trace::Close();
        engine::Log::SetStderr(true);
        testsupport::ResetAll();
    }

    void Start(const StartOptions& o = {}) {
        Quit();
        // A later start is a new process that finds the same profile.
        testsupport::ResetAll();
        engine::PlayerPrefs::Install(profileStore ? profileStore : &prefs);
        engine::DeviceInfo::isDevelopmentBuild(o.dev);
        engine::DeviceInfo::systemLanguage(o.language);
        clock = std::make_unique<engine::SettableClock>(
            engine::SettableClock::DefaultStart().AddSeconds(startOffset_));
        engine::Clock::Install(clock.get());
        scene = std::make_unique<engine::Scene>();
        liftoff::content::GameConfig config;
        config.headless = true;
        config.dev = o.dev;
        config.consent = o.consent;
        scene->Build([&](engine::Scene& s) {
            ServicesConfig services;
            services.headless = true;
            services.dev = o.dev;
            services.consent = o.consent;
            InstallServices(s, services);
            engine::GameObject* run = s.CreateGameObject("GameManager");
            run->AddComponent<Data>();
            gm = run->AddComponent<GameManager>();
            game = run->AddComponent<Game>();
            s.CreateGameObject("TouchSurface")->AddComponent<TouchSurface>();
            if (o.withPlayer) {
                player = s.CreateGameObject("Avatar")->AddComponent<PlayerController>();
                player->enabled(false);
            }
            hub = liftoff::content::BuildUI(s, config);
        });
    }

    // A later start of the game, `secondsLater` on the device clock.
    void Restart(const StartOptions& o, double secondsLater) {
        startOffset_ += clockSeconds_ + secondsLater;
        Start(o);
    }

    void Quit() {
        if (!scene) return;
        scene->ApplicationQuit();
        scene.reset();
        testsupport::ResetGame();
        engine::Clock::Install(nullptr);
        clockSeconds_ = 0;
        hub = nullptr;
        gm = nullptr;
        game = nullptr;
        player = nullptr;
    }

    void Frame(float dt = 1 / 60.0f) {
        clock->Advance(dt);
        clockSeconds_ += dt;
        engine::Input::Dispatch();
        scene->Frame(dt);
    }
    void Run(float seconds, float dt = 1 / 60.0f) {
        for (float t = 0; t < seconds; t += dt) Frame(dt);
    }

    template <class T>
    T* Find(const std::string& path) const {
        engine::GameObject* go = scene->FindIncludingInactive(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    engine::GameObject* Object(const std::string& path) const { return scene->FindIncludingInactive(path); }

    engine::MemoryPreferenceStore prefs;
    // The store the profile lives in across starts: `prefs` unless a test sets another.
    engine::PreferenceStore* profileStore = nullptr;
    std::unique_ptr<engine::SettableClock> clock;
    std::unique_ptr<engine::Scene> scene;
    UIProc* hub = nullptr;
    GameManager* gm = nullptr;
    Game* game = nullptr;
    PlayerController* player = nullptr;

private:
    double startOffset_ = 0;
    double clockSeconds_ = 0;
};

// The trace of a test, read back as JSON objects.
class TraceFile {
public:
    TraceFile() {
        path_ = (std::filesystem::temp_directory_path() / ("liftoff_ui_trace_" + std::to_string(::getpid()) +
                                                           "_" + std::to_string(counter_++) + ".jsonl"))
                    .string();
        engine::Trace::Open(path_);
    }
    ~TraceFile() {
        engine::Trace::Close();
        std::filesystem::remove(path_);
    }
    std::vector<nlohmann::json> Lines(const std::string& ev = "") {
        engine::Trace::Flush();
        std::vector<nlohmann::json> out;
        std::ifstream in(path_);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty()) continue;
            auto j = nlohmann::json::parse(line);
            if (ev.empty() || j.value("ev", "") == ev) out.push_back(std::move(j));
        }
        return out;
    }

private:
    std::string path_;
    static inline int counter_ = 0;
};

}  // namespace uitest
