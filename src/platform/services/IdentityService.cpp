/*
 * Makes, checks and stores the player's id, and answers requests for it after a short delay.
 * RequestAsync() only queues a callback against the service's own clock; Tick() moves that clock
 * and answers what is due, reading the id through UserId().
 */
#include "platform/services/IdentityService.h"

#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/prefs/PlayerPrefs.h"

namespace engine {
namespace {
IdentityService* installed = nullptr;

std::string NewId() {
    std::uint32_t w[4];
    for (auto& x : w) x = Random::rng().NextU32();
    // The masks clear the fixed bits before setting them: 0x12345678 becomes 0x12344678 and prints
    // as "1234-4678".
    w[1] = (w[1] & 0xFFFF0FFFu) | 0x00004000u;  // version 4
    w[2] = (w[2] & 0x3FFFFFFFu) | 0x80000000u;  // variant 1
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%04x%08x", w[0], w[1] >> 16, w[1] & 0xFFFFu,
                  w[2] >> 16, w[2] & 0xFFFFu, w[3]);
    return buf;
}
}  // namespace

IdentityService& IdentityService::Instance() {
    static IdentityService fallback;
    return installed ? *installed : fallback;
}

// An installed service must be replaced here before it is destroyed, since Instance() hands out
// the bare pointer.
void IdentityService::Install(IdentityService* service) {
    installed = service;
}

bool IdentityService::IsValidId(std::string_view id) {
    if (id.size() != 36) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string IdentityService::UserId() {
    std::string id = PlayerPrefs::GetString(kIdKey, "");
    if (IsValidId(id)) return id;
    if (PlayerPrefs::HasKey(kIdKey))
        Log::Warning("identity: the stored id is not readable; a new one is made");
    id = NewId();
    PlayerPrefs::SetString(kIdKey, id);
    PlayerPrefs::Save();
    return id;
}

void IdentityService::RequestAsync(std::function<void(const Result&)> done) {
    pending_.push_back(Pending{now_ + kAnswerSeconds, std::move(done)});
}

void IdentityService::Tick(double now) {
    // The clock never runs backwards; with one fixed delay this keeps pending_ sorted by due time,
    // so checking the front is enough.
    if (now > now_) now_ = now;
    while (!pending_.empty() && pending_.front().due <= now_) {
        // Moved out and erased before the call, because the callback may queue another request and
        // change pending_.
        auto done = std::move(pending_.front().done);
        pending_.erase(pending_.begin());
        Result r;
        if (reachable_) {
            r.success = true;
            r.id = UserId();
        } else {
            r.error = "identity service unreachable";
        }
        if (done) done(r);
    }
}

}  // namespace engine
