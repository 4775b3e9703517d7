#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Sprite.h"

namespace engine {

// The sprite catalogue: the built-in procedural icons and panels, plus any the game registers.
// Built-in names: "coin", "diamond", "lock", "video", "play", "star", "star_empty", "cup",
// "finger", "arrow_up", "arrow_down", "arrow_left", "arrow_right", "hat", "cap", "crown", "gear",
// "close", "plus", "check", "panel", "panel_outline", "button", "circle", "ring", "bar", "glow",
// "shadow".
// Sprites live for the whole process; the pointers never dangle.
class Sprites {
public:
    // The sprite of that name; nullptr (and one log line per name) when there is none.
    static const Sprite* Get(std::string_view name);
    // Adds a sprite or replaces one of the same name (the old one stays valid, unused).
    static const Sprite* Register(std::unique_ptr<Sprite> sprite);
    // Names a sprite made by `make` the first time it is asked for (pictures that cost
    // something to make and may never be shown); nothing when the name is taken.
    static void RegisterLazy(std::string name, std::function<std::unique_ptr<Sprite>()> make);
    // True once the sprite of that name exists (a lazy one has been asked for).
    static bool Made(std::string_view name);
    static std::vector<std::string> Names();
};

}  // namespace engine
