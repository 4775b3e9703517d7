/*
 * Sends an impulse to the installed backend and, if that is missing or reports failure, starts a
 * fading pulse for the screen instead. The pulse is just a strength and a start time;
 * pulseIntensity() computes the fade from the clock at each call, so nothing has to be updated per
 * frame.
 */
#include "platform/services/Haptics.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/core/Trace.h"

namespace engine {
namespace {
float Strength(HapticKind kind) {
    switch (kind) {
        case HapticKind::Light:
            return 0.35f;
        case HapticKind::Medium:
            return 0.65f;
        case HapticKind::Heavy:
            return 1.0f;
    }
    return 0.0f;
}
}  // namespace

std::string_view Haptics::KindName(HapticKind kind) {
    switch (kind) {
        case HapticKind::Light:
            return "light";
        case HapticKind::Medium:
            return "medium";
        case HapticKind::Heavy:
            return "heavy";
    }
    return "unknown";
}

void Haptics::enabled(bool on) {
    enabled_ = on;
    // Ends a running pulse, so switching back on does not resume it.
    if (!on) pulseStrength_ = 0;
}

void Haptics::Install(std::unique_ptr<HapticsBackend> backend) {
    backend_ = std::move(backend);
}

void Haptics::Impulse(HapticKind kind) {
    if (!enabled_) return;
    if (Trace::enabled()) TraceLine("vibro").Field("kind", KindName(kind)).Write();
    const bool felt = backend_ && backend_->Impulse(kind);
    if (!felt) {
        // A stronger pulse replaces a weaker one still fading; a weaker one does not cut it short.
        const float now = pulseIntensity();
        const float strength = Strength(kind);
        // Compares with the faded value: 0.06 s after a heavy impulse 0.5 is left, so a medium one
        // (0.65) takes over and a light one (0.35) does not.
        if (strength >= now) {
            pulseStrength_ = strength;
            pulseStart_ = Time::unscaledTimeAsDouble;
        }
    }
    if (onImpulse) onImpulse(kind);
}

float Haptics::pulseIntensity() {
    if (pulseStrength_ <= 0) return 0;
    const double age = Time::unscaledTimeAsDouble - pulseStart_;
    if (age < 0 || age >= kPulseSeconds) return 0.0f;  // a clock that went back (new scene) ends it too
    return pulseStrength_ * static_cast<float>(1.0 - age / kPulseSeconds);
}

}  // namespace engine
