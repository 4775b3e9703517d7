#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The local identity service: the player's id is a random 128-bit value, generated once
// (from engine::Random) and kept in the preferences store, so it stays the same from one start
// to the next. RequestAsync() answers a moment later on the main thread, from Tick(). When the
// service is marked unreachable, requests answer with a failure and no id.
class IdentityService {
public:
    static constexpr std::string_view kIdKey = "identity_user_id";
    static constexpr double kAnswerSeconds = 0.25;

    struct Result {
        bool success = false;
        std::string id;
        std::string error;
    };

    IdentityService() = default;
    IdentityService(const IdentityService&) = delete;
    IdentityService& operator=(const IdentityService&) = delete;

    static IdentityService& Instance();
    static void Install(IdentityService* service);  // not owned; nullptr = the process-wide one

    // 32 lower-case hex digits in the 8-4-4-4-12 form.
    static bool IsValidId(std::string_view id);

    void reachable(bool r) { reachable_ = r; }
    bool reachable() const { return reachable_; }

    void RequestAsync(std::function<void(const Result&)> done);
    void Tick(double now);

    // The stored id, creating and storing it when there is none (or the stored one is foreign).
    std::string UserId();

private:
    struct Pending {
        double due;
        std::function<void(const Result&)> done;
    };
    bool reachable_ = true;
    double now_ = 0;
    std::vector<Pending> pending_;
};

}  // namespace engine
