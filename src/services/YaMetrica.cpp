/*
 * Starts the metrics service and sends it named events with typed values. The convenience
 * overloads, with none to four key and value pairs, all end in the one that takes Params, which
 * turns the values into JSON and hands them to the sink. Init has to come first: events sent
 * before it are dropped without a message and are not queued.
 */
#include "services/YaMetrica.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "platform/services/AnalyticsSinkMetrics.h"

namespace {
constexpr int kSessionTimeoutSeconds = 300;

// A float as the double its shortest text reads as, so 0.1f is reported as 0.1.
double AsReported(float v) {
    // Widening 0.1f directly gives about 0.10000000149. Written as a float it becomes "0.1", which
    // reads back as the double 0.1. `d` starts with the widened value, so that is what remains if
    // the conversion to text fails.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    double d = v;
    if (ec == std::errc()) std::from_chars(buf, end, d);
    return d;
}
}  // namespace

void YaMetrica::Init(std::string_view api_key, std::string_view user_id) {
    engine::AnalyticsSinkMetrics::Config config;
    config.ApiKey = api_key;
    config.SessionTimeout = kSessionTimeoutSeconds;
    config.CrashReporting = true;
    config.LocationTracking = false;
    config.StatisticsSending = true;
    config.HandleFirstActivationAsUpdate = false;
    auto& metrics = engine::AnalyticsSinkMetrics::Instance();
    metrics.Activate(config);
    // An empty id leaves the profile id unset instead of sending an empty one.
    if (!user_id.empty()) metrics.SetUserProfileID(user_id);
    // Set after the activation, so SendEvent cannot reach the service before it has its
    // configuration.
    _initialized = true;
}

void YaMetrica::SendEvent(std::string_view eventName) {
    SendEvent(eventName, Params{});
}

void YaMetrica::SendEvent(std::string_view eventName, const Params& parameters) {
    if (!_initialized) return;
    // ordered_json keeps the order of insertion, so the report lists the parameters as Params
    // yields them; plain json would sort them by key.
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    // `key` is a structured binding, which a C++17 lambda cannot capture by name, hence the
    // capture with an initializer.
    for (const auto& [key, value] : parameters)
        std::visit(
            [&map, &key = key](const auto& v) {
                // `v` is a const reference, so its type must be decayed before it can equal float.
                // Only floats take the detour through text; the other types are stored unchanged.
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>)
                    map[key] = AsReported(v);
                else
                    map[key] = v;
            },
            value);
    engine::AnalyticsSinkMetrics::Instance().ReportEvent(eventName, map);
}

// The key is copied into a string, so the caller's view need not outlive the call.
void YaMetrica::SendEvent(std::string_view eventName, std::string_view key1, const Value& value1) {
    SendEvent(eventName, Params{{std::string(key1), value1}});
}

void YaMetrica::SendEvent(std::string_view eventName, std::string_view key1, const Value& value1,
                          std::string_view key2, const Value& value2) {
    SendEvent(eventName, Params{{std::string(key1), value1}, {std::string(key2), value2}});
}

void YaMetrica::SendEvent(std::string_view eventName, std::string_view key1, const Value& value1,
                          std::string_view key2, const Value& value2, std::string_view key3,
                          const Value& value3) {
    SendEvent(eventName,
              Params{{std::string(key1), value1}, {std::string(key2), value2}, {std::string(key3), value3}});
}

void YaMetrica::SendEvent(std::string_view eventName, std::string_view key1, const Value& value1,
                          std::string_view key2, const Value& value2, std::string_view key3,
                          const Value& value3, std::string_view key4, const Value& value4) {
    SendEvent(eventName, Params{{std::string(key1), value1},
                                {std::string(key2), value2},
                                {std::string(key3), value3},
                                {std::string(key4), value4}});
}
