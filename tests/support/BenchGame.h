#pragma once
// For benchmarks: the whole game after start-up, on the main menu, with its profile in memory or
// in a real profile store on disk, on a settable clock.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "content/GameContent.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SettableClock.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/RemoteSettings.h"
#include "profile/Stats.h"
#include "ui/UIProc.h"

namespace testsupport {

class BenchGame {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    // `folder` names the store's temporary folder (the process id is added); `player` sets the
    // profile up, past the tutorial, before the scene is built.
    BenchGame(const std::string& folder, bool onDisk, const std::function<void()>& player, int width = 540,
              int height = 960) {
        engine::Log::SetStderr(false);
        engine::Log::ClearSinks();
        if (onDisk) {
            dir_ = std::filesystem::temp_directory_path() / (folder + std::to_string(::getpid()));
            std::filesystem::remove_all(dir_);
            std::string error;
            disk_ = engine::SqlitePreferenceStore::Open((dir_ / "profile.db").string(), error);
            if (!disk_) engine::Log::Error(error);
        }
        engine::PlayerPrefs::Install(disk_ ? static_cast<engine::PreferenceStore*>(disk_.get()) : &memory_);
        engine::RemoteSettings::Install(&remote_);
        engine::Clock::Install(&clock_);
        engine::Time::Reset();
        engine::Input::Reset();
        engine::Input::screenSize({width, height});
        engine::DeviceInfo::screenSize(width, height);
        engine::Random::InitState(11);
        Stats::IsTutorialPassed(2);
        if (player) player();
        scene_ = std::make_unique<engine::Scene>();
        liftoff::content::GameConfig config;
        config.headless = true;
        liftoff::content::BuildGameScene(*scene_, config);
        for (int i = 0; i < 120; ++i) Step();
    }
    ~BenchGame() {
        scene_->ApplicationQuit();
        scene_.reset();
        Stats::ResetInstance();
        engine::Clock::Install(nullptr);
        engine::RemoteSettings::Install(nullptr);
        engine::PlayerPrefs::Install(nullptr);
        disk_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    // False when the store on disk could not be opened.
    bool ok() const { return dir_.empty() || disk_; }
    void Step() {
        clock_.Advance(kFrame);
        engine::Input::Dispatch();
        scene_->Frame(kFrame);
    }
    engine::Scene& scene() { return *scene_; }
    UIProc& hub() { return *UIProc::Instance; }

private:
    std::filesystem::path dir_;
    engine::MemoryPreferenceStore memory_;
    std::unique_ptr<engine::SqlitePreferenceStore> disk_;
    engine::RemoteSettings remote_;
    engine::SettableClock clock_{engine::DateTime(2026, 1, 1, 12, 0, 0), 1000};
    std::unique_ptr<engine::Scene> scene_;
};

}  // namespace testsupport
