#pragma once
#include <cstdint>
#include <string_view>

namespace engine {

// The platform's in-app store review. The desktop has no store, so the service reports itself
// unavailable and every request fails with StoreNotFound.
class StoreReview {
public:
    enum class Result : std::int32_t { NoError = 0, StoreNotFound = 1, ErrorRequestingFlow = 2 };

    static bool available() { return false; }
    static Result RequestReviewFlow() { return Result::StoreNotFound; }
    static Result LaunchReviewFlow() { return Result::StoreNotFound; }
    static std::string_view Name(Result r) {
        switch (r) {
            case Result::NoError:
                return "NoError";
            case Result::StoreNotFound:
                return "StoreNotFound";
            case Result::ErrorRequestingFlow:
                return "ErrorRequestingFlow";
        }
        return "Unknown";
    }
};

}  // namespace engine
