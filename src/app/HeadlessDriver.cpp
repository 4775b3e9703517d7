/*
 * Runs the scene frame by frame on simulated time, fed either by a timed script or by a recorded
 * session. Each pass of Run picks the time step, finishes pointer work left from earlier frames,
 * applies the new events, dispatches the input, runs the scene and only then moves the clock.
 * Script events from both sources go through Apply, which also records and traces them. Taps and
 * drags outlast one frame, so their state is kept in members and carried on at the start of the
 * next pass.
 */
#include "app/HeadlessDriver.h"

#include <csignal>

#include "app/FrameInput.h"
#include "app/Session.h"
#include "app/SessionRecorder.h"
#include "app/StopSignals.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SettableClock.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/input/InputButtons.h"
#include "platform/input/ScriptHooks.h"
#include "platform/services/RemoteSettings.h"

namespace liftoff {
namespace {
// `key NAME down|up` and `pad BUTTON down|up` as the window's event pump reports them: Esc is
// Key::Back when it goes down, the others are input buttons.
void DeliverScriptButton(const ScriptEvent& e) {
    using engine::InputButton;
    const std::string& n = e.argument;
    // Back is pushed once, on the press; the release of escape pushes nothing.
    if (n == "escape") {
        if (e.pressed) engine::Input::PushKey(engine::Key::Back);
        return;
    }
    // The last branch takes every name not matched before it, so a new button name needs a branch
    // of its own above it.
    const InputButton b = n == "space"   ? InputButton::Space
                          : n == "enter" ? InputButton::Enter
                          : n == "a"     ? InputButton::PadA
                          : n == "b"     ? InputButton::PadB
                                         : InputButton::PadStart;
    engine::InputButtons::Push(b, e.pressed);
}
}  // namespace

glm::vec2 HeadlessDriver::ToScreen(glm::vec2 logical) const {
    // Scales each axis by itself: on a 1080 x 1920 screen the logical point 270,480 becomes
    // 540,960.
    return logical * glm::vec2(settings_.screenWidth, settings_.screenHeight) / Script::kLogicalScreen;
}

bool HeadlessDriver::Resolve(const std::string& where, glm::vec2& screen) const {
    glm::vec2 p;
    // Coordinates are tried first, so text that reads as a point is never looked up as a path.
    // Only points are scaled here; a located path is passed on as it comes.
    if (Script::ParsePoint(where, p)) {
        screen = ToScreen(p);
        return true;
    }
    return engine::ScriptHooks::Locate(where, screen);
}

void HeadlessDriver::Apply(const ScriptEvent& e) {
    // Replayed events pass through here too, so recording during a replay keeps its script
    // actions.
    if (recorder_) recorder_->AddScript(e);
    if (engine::Trace::enabled()) {
        engine::TraceLine line("input");
        line.Field("action", Script::ActionName(e.action));
        if (!e.argument.empty()) line.Field("arg", e.argument);
        if (!e.target.empty()) line.Field("to", e.target);
        // The trace holds the logical point as the script gave it, before scaling to the screen.
        if (e.hasPoint) line.Field("x", e.point.x).Field("y", e.point.y);
        if (e.action == ScriptEvent::Action::Key || e.action == ScriptEvent::Action::Pad)
            line.Field("state", e.pressed ? "down" : "up");
        line.Write();
    }
    const glm::vec2 center(settings_.screenWidth * 0.5f, settings_.screenHeight * 0.5f);
    using A = ScriptEvent::Action;
    switch (e.action) {
        case A::Down:
            engine::Input::PushPointer(true, e.hasPoint ? ToScreen(e.point) : center);
            break;
        case A::Up:
            engine::Input::PushPointer(false, e.hasPoint ? ToScreen(e.point) : center);
            break;
        case A::Move:
            engine::Input::MovePointer(ToScreen(e.point));
            break;
        case A::Drag:
            // The drag goes through the queue even when none is active, which keeps script order;
            // NextDrag starts it at once if the pointer is free.
            drags_.push_back(e);
            NextDrag();
            break;
        case A::Tap:
            // Only the press happens now. The release waits for the next frame, so the scene runs
            // one frame with the pointer down.
            engine::Input::PushPointer(true, center);
            releasePending_ = true;
            break;
        case A::Click:
            if (!engine::ScriptHooks::Click(e.argument))
                engine::Log::Warning("script line " + std::to_string(e.line) + ": nothing to click at " +
                                     Script::Shown(e.argument));
            break;
        case A::Pause:
            engine::Application::isFocused = false;
            scene_.QueueApplicationPause(true);
            break;
        case A::Resume:
            engine::Application::isFocused = true;
            scene_.QueueApplicationPause(false);
            break;
        case A::Quit:
            // Run tests this flag before it dispatches input, so the scene does not run the frame
            // that holds the quit.
            quit_ = true;
            break;
        case A::Clock:
            clock_.ShiftLocalNow(e.number);
            break;
        case A::Reboot:
            clock_.SetUptime(5.0);
            break;
        case A::AdClose:
            engine::ScriptHooks::Ad(false);
            break;
        case A::AdWatch:
            engine::ScriptHooks::Ad(true);
            break;
        case A::Back:
            engine::Input::PushKey(engine::Key::Back);
            break;
        case A::Key:
        case A::Pad:
            DeliverScriptButton(e);
            break;
    }
}

// Drags run one after another; each finds its ends when it starts.
void HeadlessDriver::NextDrag() {
    // A drag with an end that can't be found is dropped with a warning, and the loop tries the
    // next one, so one bad line does not block the queue.
    while (!drag_.active() && !drags_.empty()) {
        const ScriptEvent e = drags_.front();
        drags_.pop_front();
        glm::vec2 from, to;
        if (!Resolve(e.argument, from) || !Resolve(e.target, to)) {
            engine::Log::Warning("script line " + std::to_string(e.line) + ": nothing to drag between " +
                                 Script::Shown(e.argument) + " and " + Script::Shown(e.target));
            continue;
        }
        drag_.Start(from, to);
    }
}

void HeadlessDriver::ReleaseTap() {
    // Clearing the flag below makes a second call in the same frame do nothing. Run relies on
    // this, as it calls this method itself and again through ApplyScript.
    if (!releasePending_) return;
    engine::Input::PushPointer(false, {settings_.screenWidth * 0.5f, settings_.screenHeight * 0.5f});
    releasePending_ = false;
}

void HeadlessDriver::ApplyScript(double now) {
    ReleaseTap();
    // Events must be in time order, since the loop stops at the first one not yet due. The small
    // tolerance keeps rounding in frame * dt from delaying an event by a frame: at 60 fps an event
    // at 0.1 s belongs to frame 6.
    const auto& events = script_.events();
    while (nextEvent_ < events.size() && events[nextEvent_].time <= now + 1e-9) Apply(events[nextEvent_++]);
}

long long HeadlessDriver::Run() {
    // The frame rate must not be zero.
    const double fixedDt = 1.0 / settings_.fps;
    engine::Input::screenSize({settings_.screenWidth, settings_.screenHeight});
    long long frame = 0;
    double elapsed = 0;  // a replay's own time steps, summed
    FrameInput input(scene_);
    StopSignals signals;
    while (!quit_ && !StopSignals::received()) {
        double dt = fixedDt;
        const SessionFrame* replayed = nullptr;
        if (replay_) {
            // A replay ends when its frames run out, whatever the time limit says.
            if (static_cast<std::size_t>(frame) >= replay_->frames.size()) break;
            replayed = &replay_->frames[static_cast<std::size_t>(frame)];
            dt = replayed->dt;
        } else if (static_cast<double>(frame) * dt >= settings_.maxSeconds - 1e-9) {
            // The time comes from the frame count, not from a sum, so rounding does not pile up:
            // 600 s at 60 fps gives exactly 36000 frames.
            break;
        }
        // The recorder's frame must be open before any event is applied, because Apply adds to it.
        if (recorder_) recorder_->BeginFrame(dt);
        // A tap's release, then the drags under way, then this frame's script lines.
        ReleaseTap();
        NextDrag();
        drag_.Step();
        if (replayed) {
            for (const ScriptEvent& e : replayed->script) Apply(e);
            if (recorder_) recorder_->AddInput(replayed->input);
            // Applying recorded input can ask to quit as well, with the same effect as a script
            // quit.
            if (input.Apply(replayed->input)) quit_ = true;
            for (const auto& a : replayed->answers) engine::RemoteSettings::Instance().QueueAnswer(a);
        } else {
            ApplyScript(static_cast<double>(frame) * dt);
        }
        if (quit_) break;
        // A zero size means the frame carries none, and the current size stays.
        if (replayed && replayed->screen != glm::vec2(0)) engine::Input::screenSize(replayed->screen);
        // Dispatch comes before the scene's frame so that the frame sees the events pushed above.
        engine::Input::Dispatch();
        scene_.Frame(static_cast<float>(dt));
        clock_.Advance(dt);
        ++frame;
        elapsed += dt;
        // Replayed steps can differ in length, so their time is the running sum.
        if (afterFrame) afterFrame(replay_ ? elapsed : static_cast<double>(frame) * dt);
        if (engine::Application::quitRequested()) break;
    }
    // A signal's line is logged and also closes the recording. A replay logs its own end line only
    // if every recorded frame was run.
    if (const int sig = StopSignals::received()) {
        const char* line = sig == SIGTERM ? "quit on SIGTERM" : "quit on SIGINT";
        engine::Log::Info(line);
        if (recorder_) recorder_->End(line);
    } else if (replay_ && !replay_->endLine.empty() &&
               static_cast<std::size_t>(frame) == replay_->frames.size()) {
        engine::Log::Info(replay_->endLine);  // the recorded session was stopped here
    }
    return frame;
}

}  // namespace liftoff
