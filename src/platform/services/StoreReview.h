#pragma once
#include <cstdint>
#include <string_view>

namespace engine {

// The platform's in-app store review. The desktop has no store, so the service reports itself
// unavailable and every request fails with PlayStoreNotFound.
class StoreReview {
public:
    enum class Result : std::int32_t { NoError = 0, PlayStoreNotFound = 1, ErrorRequestingFlow = 2 };

    static bool available() { return false; }
    static Result RequestReviewFlow() { return Result::PlayStoreNotFound; }
    static Result LaunchReviewFlow() { return Result::PlayStoreNotFound; }
    static std::string_view Name(Result r) {
        switch (r) {
            case Result::NoError:
                return "NoError";
            case Result::PlayStoreNotFound:
                return "PlayStoreNotFound";
            case Result::ErrorRequestingFlow:
                return "ErrorRequestingFlow";
        }
        return "Unknown";
    }
};

}  // namespace engine
