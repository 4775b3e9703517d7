#pragma once
#include <string>

namespace engine {

// Number and flag texts as the game's log and debug lines write them.

// Shortest text that reads back as the same float ("12.5", "-1", "0.25").
std::string FloatText(float v);
// "True" / "False".
inline const char* BoolText(bool b) {
    return b ? "True" : "False";
}

}  // namespace engine
