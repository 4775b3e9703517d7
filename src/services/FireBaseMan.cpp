/*
 * Sends start-up status and ad revenue to the cloud analytics sink and mirrors both to numbered
 * output channels. Init only reports the outcome of the dependency check; SendEventPurchase
 * neither waits for it nor looks at it. The purchase event and its full trace line are built from
 * the same parameter list, so their values agree.
 */
#include "services/FireBaseMan.h"

#include <charconv>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/AnalyticsSinkCloud.h"
#include "ui/OutTo.h"

namespace {
constexpr int kStatusChannel = 22;
constexpr int kPurchaseChannel = 33;

// Shortest text that reads back as the same double.
std::string Shortest(double v) {
    // to_chars without a precision writes the shortest round-trip form, at most 24 characters for
    // a double. It adds no terminator, so the string is made from the pointer range.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}
}  // namespace

FireBaseMan& FireBaseMan::Instance() {
    if (!_instance) _instance.reset(new FireBaseMan());
    return *_instance;
}

void FireBaseMan::Init() {
    // The callback captures nothing, so it stays valid if ResetInstance runs before the status
    // arrives.
    engine::AnalyticsSinkCloud::Instance().CheckAndFixDependenciesAsync([](const std::string& status) {
        if (status != engine::AnalyticsSinkCloud::kAvailable) {
            engine::Log::Error("Could not resolve all Firebase dependencies: " + status);
            OutTo::Out(kStatusChannel, "FAIL " + status);
        } else {
            OutTo::Out(kStatusChannel, "OK " + status);
        }
    });
}

void FireBaseMan::SendEventPurchase(std::string_view adUnit, std::string_view networkName,
                                    std::string_view country, double price, std::string_view currency) {
    using Cloud = engine::AnalyticsSinkCloud;
    const std::vector<Cloud::Parameter> parameters = {
        {"value", price},
        {"currency", std::string(currency)},
        {"adUnitIdentifier", std::string(adUnit)},
        {"networkName", std::string(networkName)},
        {"location", std::string(country)},
    };
    std::string text = "[";
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const auto& [key, value] = parameters[i];
        // A price of 0.0125 in USD starts the text as "[value=0.0125, currency=USD, ". The
        // alternative is tested first because std::get throws on the wrong one.
        text += (i ? ", " : "") + key + "=" +
                (std::holds_alternative<double>(value) ? Shortest(std::get<double>(value))
                                                       : std::get<std::string>(value));
    }
    text += "]";
    OutTo::Out(kPurchaseChannel, "PP " + text);
    OutTo::Out(kPurchaseChannel, "PP_0 " + Shortest(price));
    OutTo::Out(kPurchaseChannel, "PP_1 " + std::string(currency));
    OutTo::Out(kPurchaseChannel, "PP_2 " + std::string(adUnit));
    OutTo::Out(kPurchaseChannel, "PP_3 " + std::string(networkName));
    OutTo::Out(kPurchaseChannel, "PP_4 " + std::string(country));
    Cloud::Instance().LogEvent("purchase", parameters);
}
