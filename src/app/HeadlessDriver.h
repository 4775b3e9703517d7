#pragma once
#include <deque>
#include <functional>
#include <string>

#include "app/PointerGesture.h"
#include "app/Script.h"

namespace engine {
class Scene;
class FakeClock;
}  // namespace engine

namespace liftoff {

// Runs the game loop on simulated frames as fast as the machine allows: script events go in
// before each frame, the fake device clock moves with simulated time.
class HeadlessDriver {
public:
    struct Settings {
        int fps = 60;
        double maxSeconds = 600;
        float screenWidth = 540, screenHeight = 960;
    };
    HeadlessDriver(engine::Scene& scene, engine::FakeClock& clock, Settings settings)
        : scene_(scene), clock_(clock), settings_(settings) {}

    void SetScript(Script script) { script_ = std::move(script); }
    // Called after every frame (the desktop screenshot path renders here).
    std::function<void(double simulatedSeconds)> afterFrame;

    // Runs until quit, the time limit, the application asks to quit, or the process gets
    // SIGTERM or SIGINT (the caller then delivers the quit to the scene as usual). Returns the
    // number of frames run.
    long long Run();

private:
    void Apply(const ScriptEvent& e);
    // A script point (logical 540 x 960 pixels) or a path on the screen, in window pixels.
    bool Resolve(const std::string& where, glm::vec2& screen) const;
    glm::vec2 ToScreen(glm::vec2 logical) const;

    engine::Scene& scene_;
    engine::FakeClock& clock_;
    Settings settings_;
    Script script_;
    bool quit_ = false;
    bool releasePending_ = false;
    PointerGesture drag_;
    std::deque<ScriptEvent> drags_;  // drags waiting for the one in progress to end
    void NextDrag();
};

}  // namespace liftoff
