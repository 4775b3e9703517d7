#pragma once
#include <string>
#include <string_view>

namespace engine {

// Number and flag texts as the game's log and debug lines write them.

// Shortest text that reads back as the same float ("12.5", "-1", "0.25").
std::string FloatText(float v);
// Whether JSON writes `text` as it is between its quotes: printable ASCII without a quote or a
// backslash (every key and kind of the trace and the settings).
inline bool PlainJsonText(std::string_view text) {
    for (char c : text)
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') return false;
    return true;
}
// "True" / "False".
inline const char* BoolText(bool b) {
    return b ? "True" : "False";
}

}  // namespace engine
