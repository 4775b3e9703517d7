#pragma once
#include <string_view>

// The debug console's numbered channels (filled by the debug console; release builds drop
// every line).
class OutTo {
public:
    static void Out(int channel, std::string_view text);
};
