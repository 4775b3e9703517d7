#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// Product events for the metrics service. Nothing is reported before Init (which runs once the
// player's id is known); events sent earlier are dropped, not queued.
class YaMetrica {
public:
    using Value = std::variant<int, float, std::string>;
    // Parameters in the order given; a key given twice keeps its first place and its last value.
    using Params = std::vector<std::pair<std::string, Value>>;

    static inline bool _initialized = false;

    static void Init(std::string_view api_key, std::string_view user_id);

    static void SendEvent(std::string_view eventName);
    static void SendEvent(std::string_view eventName, const Params& parameters);
    static void SendEvent(std::string_view eventName, std::string_view key1, const Value& value1);
    static void SendEvent(std::string_view eventName, std::string_view key1, const Value& value1,
                          std::string_view key2, const Value& value2);
    static void SendEvent(std::string_view eventName, std::string_view key1, const Value& value1,
                          std::string_view key2, const Value& value2, std::string_view key3,
                          const Value& value3);
    static void SendEvent(std::string_view eventName, std::string_view key1, const Value& value1,
                          std::string_view key2, const Value& value2, std::string_view key3,
                          const Value& value3, std::string_view key4, const Value& value4);

    static void Reset() { _initialized = false; }
};
