#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class GameObject;
class Scene;

// A named recipe that builds a fresh object tree. Scene::Instantiate runs it inside a build
// scope, places the root, and runs Awake for the new objects before returning.
// Destroyed clones of a template are kept and reused by later Instantiate calls of the same
// recipe (docs/ARCHITECTURE.md, "Reuse of destroyed clones"); `id` names the recipe for that,
// so copies of a template share their clones and a recipe is not changed once it is used.
struct Template {
    std::string name;
    std::function<GameObject*(Scene&)> build;
    std::uint64_t id = NextId();

    static std::uint64_t NextId() {
        static std::atomic<std::uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }
};

}  // namespace engine
