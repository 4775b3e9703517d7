#pragma once
#include <string>

// Number and flag texts of the game's log and debug lines.
namespace runtext {

// Shortest text that reads back as the same float ("12.5", "-1", "0.25").
std::string Float(float v);
// "True" / "False".
inline const char* Bool(bool b) {
    return b ? "True" : "False";
}

}  // namespace runtext
