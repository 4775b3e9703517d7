#pragma once
#include <functional>
#include <string>

namespace engine {

class GameObject;
class Scene;

// A named recipe that builds a fresh object tree. Scene::Instantiate runs it inside a build
// scope, places the root, and runs Awake for the new objects before returning.
struct Template {
    std::string name;
    std::function<GameObject*(Scene&)> build;
};

}  // namespace engine
