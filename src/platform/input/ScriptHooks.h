#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Handlers the headless script reaches: clicking a UI element by scene path, and answering a
// rewarded-video overlay. Installed by the UI and ad services when they start.
class ScriptHooks {
public:
    static inline std::function<bool(std::string_view path)> click;
    static inline std::function<void(bool watchToEnd)> ad;

    static bool Click(std::string_view path) { return click ? click(path) : false; }
    static void Ad(bool watchToEnd) {
        if (ad) ad(watchToEnd);
    }
};

}  // namespace engine
