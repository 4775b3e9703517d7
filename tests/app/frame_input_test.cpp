// One frame's window events handed to the game: focus changes become one application pause or
// resume per real change, however the frame's events and a script's pause mix.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/FrameInput.h"
#include "platform/core/Application.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"

namespace {
using engine::InputEvent;

struct PauseLog : engine::Component {
    std::string* out = nullptr;
    // Adds one letter per call, so the string keeps both order and number: a pause delivered twice
    // would read "PP", not "P".
    void OnApplicationPause(bool paused) override { *out += paused ? 'P' : 'R'; }
};

// A focus event carries its direction in `value`: 1 for gained, 0 for lost.
InputEvent Focus(bool gained) {
    InputEvent e;
    e.type = InputEvent::Type::Focus;
    e.value = gained ? 1.0f : 0.0f;
    return e;
}
InputEvent Quit() {
    InputEvent e;
    e.type = InputEvent::Type::Quit;
    return e;
}

TEST(FrameInput, FocusChangesPauseOnceAndQuitEndsTheLoop) {
    struct Case {
        const char* name;
        std::vector<std::vector<InputEvent>> frames;
        bool scriptPausesFirst;  // a script's pause (focus false, pause queued) before the first frame
        std::string pauses;
        bool quit;
    };
    // Each inner list is one frame's events. A loss and a regain in separate lists give "PR", but
    // in the same list they cancel out and give "".
    const Case cases[] = {
        {"focus lost, then regained a frame later", {{Focus(false)}, {Focus(true)}}, false, "PR", false},
        {"lost and regained within one frame is nothing", {{Focus(false), Focus(true)}}, false, "", false},
        {"a repeated loss is one pause", {{Focus(false)}, {Focus(false)}}, false, "P", false},
        {"frames without focus events leave a script's pause alone", {{}, {}}, true, "P", false},
        {"the window regaining focus after a script's pause resumes", {{}, {Focus(true)}}, true, "PR", false},
        {"the close request", {{Quit()}}, false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The focus flag is static and outlives a case: the repeated loss ends unfocused, which
        // would otherwise leak into the next case.
        engine::Application::isFocused = true;
        engine::Input::Reset();
        // Declared before the scene so that it is destroyed after it, since the component in the
        // scene keeps a pointer to it.
        std::string pauses;
        engine::Scene scene;
        scene.Build(
            [&](engine::Scene& s) { s.CreateGameObject("Log")->AddComponent<PauseLog>()->out = &pauses; });
        liftoff::FrameInput input(scene);
        if (c.scriptPausesFirst) {
            engine::Application::isFocused = false;
            scene.QueueApplicationPause(true);
        }
        bool quit = false;
        for (const auto& events : c.frames) {
            // Apply stands left of `||` so that it still runs for later frames once quit is true.
            quit = input.Apply(events) || quit;
            scene.Frame(1 / 60.0f);
        }
        EXPECT_EQ(pauses, c.pauses);
        EXPECT_EQ(quit, c.quit);
    }
    // Leaves the static flag focused for later tests in the same process.
    engine::Application::isFocused = true;
}
}  // namespace
