#pragma once
// A headless game on a settable clock and an in-memory profile, stepped frame by frame.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameDrivers.h"
#include "content/GameContent.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SettableClock.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/RemoteSettings.h"
#include "profile/Stats.h"
#include "run/Data.h"
#include "run/Game.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"
#include "support/Reset.h"
#include "ui/UIProc.h"
#include "ui/Window.h"
#include "world/GameUI.h"

namespace runtest {

constexpr float kFrame = 1.0f / 60.0f;

class RunFixture : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetAll();
        engine::PlayerPrefs::Install(&prefs);
        engine::RemoteSettings::Install(&remote);
        clock = std::make_unique<engine::SettableClock>(engine::DateTime(2026, 3, 10, 12, 0, 0), 5000);
        engine::Clock::Install(clock.get());
        engine::Log::SetStderr(false);
        sink_ = engine::Log::AddSink(
            [this](engine::Log::Level, std::string_view line) { logs.emplace_back(line); });
    }
    void TearDown() override {
        if (scene) scene->ApplicationQuit();
        scene.reset();
        engine::Log::RemoveSink(sink_);
        engine::Log::SetStderr(true);
        testsupport::ResetAll();
    }

    // The whole game scene, as the binary builds it.
    void BuildGame(bool autoplay = false, bool tutorialPassed = true) {
        if (tutorialPassed) Stats::IsTutorialPassed(2);
        scene = std::make_unique<engine::Scene>();
        liftoff::content::GameConfig config;
        config.headless = true;
        config.autoplay = autoplay;
        liftoff::content::BuildGameScene(*scene, config);
        liftoff::app::AddGameDrivers(*scene, autoplay, 0);
    }
    // The run controller alone (Game, GameManager, Data, the hub with its run display) and an
    // avatar that is only a pelvis body floating in space at `pelvisZ`, after its first frame.
    void BuildPelvisRun(float pelvisZ) {
        Data::s_jumpLinePositionZ = 0;
        engine::Scene& s = EmptyScene();
        s.Build([&](engine::Scene& sc) {
            engine::GameObject* ui = sc.CreateGameObject("UI");
            auto* hub = ui->AddComponent<UIProc>();
            hub->m_gameUI = sc.CreateGameObject("GameUI", &ui->transform())->AddComponent<GameUI>();
            engine::GameObject* run = sc.CreateGameObject("GameManager");
            run->AddComponent<Data>();
            run->AddComponent<GameManager>();
            run->AddComponent<Game>();
            engine::GameObject* avatar = sc.CreateGameObject("Avatar");
            auto* player = avatar->AddComponent<PlayerController>();
            engine::GameObject* pelvis = sc.CreateGameObject("Pelvis", &avatar->transform());
            pelvis->transform().position({0, 1, pelvisZ});
            auto* rb = pelvis->AddComponent<engine::Rigidbody>();
            rb->useGravity(false);
            player->m_ragdollPelvis = rb;
        });
        Frame();
    }
    // An empty scene for hand-made fixtures.
    engine::Scene& EmptyScene() {
        scene = std::make_unique<engine::Scene>();
        return *scene;
    }

    void Frame() {
        engine::Input::Dispatch();
        scene->Frame(kFrame);
        clock->Advance(kFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Steps until `done` holds or `seconds` of frames have run; true when it held.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    // A finger on the run's touch surface, delivered at the next frame. A touch while the
    // start-up loading window still covers the screen would land on it, so wait it out first.
    void Touch(bool down) {
        if (UIProc::Instance && UIProc::Instance->m_wndLoading)
            RunUntil([] { return !UIProc::Instance->m_wndLoading->IsVisible(); }, 3.0f);
        engine::Input::PushPointer(down, {270, 480});
    }
    void Tap() {
        Touch(true);
        Frame();
        Touch(false);
        Frame();
    }

    bool Logged(std::string_view line) const {
        for (auto& l : logs)
            if (l == line) return true;
        return false;
    }
    int CountLogged(std::string_view line) const {
        int n = 0;
        for (auto& l : logs) n += l == line;
        return n;
    }

    PlayerController& Avatar() { return *PlayerController::Instance; }
    GameManager& Manager() { return *GameManager::Instance; }

    engine::MemoryPreferenceStore prefs;
    engine::RemoteSettings remote;
    std::unique_ptr<engine::SettableClock> clock;
    std::unique_ptr<engine::Scene> scene;
    std::vector<std::string> logs;

private:
    int sink_ = 0;
};

}  // namespace runtest
