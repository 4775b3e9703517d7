#pragma once
#include <string>
#include <string_view>
#include <vector>

// The stored form of which items of a catalogue are unlocked (or already offered): one
// character per item, "1" = yes. Stores written by earlier installs read the same.
class SkinMask {
public:
    // `length` flags: position i is true exactly when the text has a "1" at i. Short, long or
    // malformed texts read without complaint; positions past the text's end read false.
    static std::vector<bool> Read(std::string_view text, int length);
    // The flags as "1"/"0", position 0 as "1" when `forceFirst`. Positions of `stored` beyond
    // the flags are kept as they were, so a writer that knows a shorter catalogue than the
    // one that wrote the text never takes items away.
    static std::string Write(const std::vector<bool>& mask, bool forceFirst, std::string_view stored);
    // The false positions, ascending.
    static std::vector<int> Locked(const std::vector<bool>& mask);
};
