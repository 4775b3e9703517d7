#pragma once
#include <deque>
#include <functional>
#include <string>

#include "app/PointerGesture.h"
#include "app/Script.h"

namespace engine {
class Scene;
class SettableClock;
}  // namespace engine

namespace liftoff {

struct Session;
class SessionRecorder;

// Runs the game loop on simulated frames as fast as the machine allows: script events go in
// before each frame, the fake device clock moves with simulated time.
class HeadlessDriver {
public:
    struct Settings {
        int fps = 60;
        double maxSeconds = 600;
        float screenWidth = 540, screenHeight = 960;
    };
    HeadlessDriver(engine::Scene& scene, engine::SettableClock& clock, Settings settings)
        : scene_(scene), clock_(clock), settings_(settings) {}

    void SetScript(Script script) { script_ = std::move(script); }
    // Plays a recorded session instead of the script: its frames' time steps, input, script
    // actions and outside answers, until its last frame (the time limit does not apply).
    void SetReplay(const Session* session) { replay_ = session; }
    // Keeps every frame (time step, script actions applied) in the recording.
    void SetRecorder(SessionRecorder* recorder) { recorder_ = recorder; }

    // One frame's script input at `now` (s of unscaled time since start): the release of a
    // tap of the frame before, then every script event that is due. The window uses it too.
    void ApplyScript(double now);
    // A script action asked to quit.
    bool quitRequested() const { return quit_; }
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
    void ReleaseTap();

    engine::Scene& scene_;
    engine::SettableClock& clock_;
    Settings settings_;
    Script script_;
    std::size_t nextEvent_ = 0;
    const Session* replay_ = nullptr;
    SessionRecorder* recorder_ = nullptr;
    bool quit_ = false;
    bool releasePending_ = false;
    PointerGesture drag_;
    std::deque<ScriptEvent> drags_;  // drags waiting for the one in progress to end
    void NextDrag();
};

}  // namespace liftoff
