#pragma once
// A headless scene with the services installed, a memory profile, its own temporary state
// directory and (optionally) a trace file, stepped in frames of 1/60 s.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/EventSystem.h"
#include "profile/Stats.h"
#include "services/InstallServices.h"
#include "services/ServicesConfig.h"
#include "support/PrefsScope.h"
#include "support/Reset.h"

namespace servicestest {

inline std::filesystem::path FreshDir(const std::string& tag) {
    static std::atomic<int> counter{0};
    auto dir =
        std::filesystem::temp_directory_path() /
        ("liftoff_services_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The profile outlives scenes, as the preferences store outlives a process.
struct Profile {
    testsupport::ResetScope reset;
    engine::MemoryPreferenceStore store;
    testsupport::PrefsScope prefs{store};
};

struct ServicesScene {
    // `ads` and `consent` as on the command line.
    ServicesScene(const std::filesystem::path& stateDir, std::string ads, std::string consent = "",
                  bool headless = true, bool traced = false)
        : dir(stateDir) {
        if (traced) engine::Trace::Open((dir / "trace.jsonl").string());
        ServicesConfig config;
        config.headless = headless;
        config.configDir = (dir / "config").string();
        config.stateDir = dir.string();
        config.ads = std::move(ads);
        config.consent = std::move(consent);
        root = InstallServices(scene, config);
        scene.CreateGameObject("EventSystem")->AddComponent<engine::EventSystem>();
    }
    ~ServicesScene() { engine::Trace::Close(); }

    void Step(double seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) scene.Frame(1.0f / 60.0f);
    }
    // Steps until `done` holds (at most `limit` seconds); returns whether it did.
    template <class F>
    bool StepUntil(F done, double limit = 30) {
        for (int i = 0; i < static_cast<int>(limit * 60) && !done(); ++i) scene.Frame(1.0f / 60.0f);
        return done();
    }

    std::vector<nlohmann::ordered_json> Lines(const std::string& file = "analytics.jsonl") const {
        engine::Trace::Flush();
        std::ifstream in(dir / file);
        std::vector<nlohmann::ordered_json> out;
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::ordered_json::parse(line));
        return out;
    }
    // The trace lines of one kind.
    std::vector<nlohmann::ordered_json> Traced(const std::string& ev) const {
        std::vector<nlohmann::ordered_json> out;
        for (auto& j : Lines("trace.jsonl"))
            if (j["ev"] == ev) out.push_back(j);
        return out;
    }

    std::filesystem::path dir;
    engine::Scene scene;
    engine::GameObject* root = nullptr;
};

}  // namespace servicestest
