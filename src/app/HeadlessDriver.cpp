#include "app/HeadlessDriver.h"

#include <csignal>

#include "app/StopSignals.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SettableClock.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptHooks.h"

namespace liftoff {
glm::vec2 HeadlessDriver::ToScreen(glm::vec2 logical) const {
    return logical * glm::vec2(settings_.screenWidth, settings_.screenHeight) / Script::kLogicalScreen;
}

bool HeadlessDriver::Resolve(const std::string& where, glm::vec2& screen) const {
    glm::vec2 p;
    if (Script::ParsePoint(where, p)) {
        screen = ToScreen(p);
        return true;
    }
    return engine::ScriptHooks::Locate(where, screen);
}

void HeadlessDriver::Apply(const ScriptEvent& e) {
    if (engine::Trace::enabled()) {
        engine::Trace::Fields f;
        f["action"] = Script::ActionName(e.action);
        if (!e.argument.empty()) f["arg"] = e.argument;
        if (!e.target.empty()) f["to"] = e.target;
        if (e.hasPoint) {
            f["x"] = e.point.x;
            f["y"] = e.point.y;
        }
        engine::Trace::Write("input", f);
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
            drags_.push_back(e);
            NextDrag();
            break;
        case A::Tap:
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
    }
}

// Drags run one after another; each finds its ends when it starts.
void HeadlessDriver::NextDrag() {
    while (!drag_.active() && !drags_.empty()) {
        const ScriptEvent e = drags_.front();
        drags_.pop_front();
        glm::vec2 from, to;
        if (!Resolve(e.argument, from) || !Resolve(e.target, to)) {
            engine::Log::Warning("script line " + std::to_string(e.line) + ": nothing to drag between " +
                                 e.argument + " and " + e.target);
            continue;
        }
        drag_.Start(from, to);
    }
}

long long HeadlessDriver::Run() {
    const double dt = 1.0 / settings_.fps;
    engine::Input::screenSize({settings_.screenWidth, settings_.screenHeight});
    const auto& events = script_.events();
    std::size_t next = 0;
    long long frame = 0;
    StopSignals signals;
    while (!quit_ && !StopSignals::received()) {
        const double now = static_cast<double>(frame) * dt;
        if (now >= settings_.maxSeconds - 1e-9) break;
        if (releasePending_) {
            engine::Input::PushPointer(false, {settings_.screenWidth * 0.5f, settings_.screenHeight * 0.5f});
            releasePending_ = false;
        }
        NextDrag();
        drag_.Step();
        while (next < events.size() && events[next].time <= now + 1e-9) Apply(events[next++]);
        if (quit_) break;
        engine::Input::Dispatch();
        scene_.Frame(static_cast<float>(dt));
        clock_.Advance(dt);
        ++frame;
        if (afterFrame) afterFrame(static_cast<double>(frame) * dt);
        if (engine::Application::quitRequested()) break;
    }
    if (const int sig = StopSignals::received())
        engine::Log::Info(sig == SIGTERM ? "quit on SIGTERM" : "quit on SIGINT");
    return frame;
}

}  // namespace liftoff
