#pragma once
#include <string>
#include <string_view>
#include <variant>

// Analytics events (filled by the analytics subsystem).
class YaMetrica {
public:
    using Value = std::variant<int, float, std::string>;
    static inline bool _initialized = false;

    static void SendEvent(std::string_view eventName, std::string_view key1, const Value& value1,
                          std::string_view key2, const Value& value2);
};
