#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>

namespace engine {

// Handlers the headless script reaches: clicking a UI element by scene path, and answering a
// rewarded-video overlay. Installed by the UI and ad services when they start.
class ScriptHooks {
public:
    static inline std::function<bool(std::string_view path)> click;
    static inline std::function<void(bool watchToEnd)> ad;
    // Where the object at a scene path shows on screen, in window pixels (origin top-left): a
    // UI element's centre, or a 3D object's position seen by the main camera. For the script's
    // pointer actions that name a path instead of a point.
    static inline std::function<bool(std::string_view path, glm::vec2& screen)> locate;

    static bool Click(std::string_view path) { return click ? click(path) : false; }
    static bool Locate(std::string_view path, glm::vec2& screen) {
        return locate ? locate(path, screen) : false;
    }
    static void Ad(bool watchToEnd) {
        if (ad) ad(watchToEnd);
    }
};

}  // namespace engine
