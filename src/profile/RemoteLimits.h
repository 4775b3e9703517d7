#pragma once
#include <string_view>

// The range each remote tuning value is held to. The server may send anything: a coefficient
// of 0 or -1 stops the rider, 3.4e38 turns the physics into NaN, a diamond reward of 2^31-1
// overflows the balance. Values outside a key's range are clamped to it, with one log line per
// key; keys without a row pass unchanged. Every key the game reads is listed with its default.
class RemoteLimits {
public:
    struct Row {
        std::string_view key;  // a key, or a prefix when it ends in '_' and `prefix` is set
        double def;            // the default the game passes (documentation; lies in the range)
        double min, max;
        bool prefix = false;
    };

    // The row for `key` (exact keys first, then prefixes), or nullptr.
    static const Row* Find(std::string_view key);
    static int Clamp(std::string_view key, int value);
    static float Clamp(std::string_view key, float value);

    static const Row* begin();
    static const Row* end();
};
