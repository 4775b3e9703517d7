#pragma once
#include <functional>
#include <memory>
#include <string_view>

#include "platform/services/HapticsBackend.h"

namespace engine {

// The haptic layer: light, medium and heavy impulses behind one global switch. An impulse goes
// to the installed backend; when there is none, or it has no device, it becomes a short visible
// pulse instead (pulseIntensity(), which the window draws as a flash of its border). Every
// impulse that happens is a "vibro" trace line. Main thread only.
class Haptics {
public:
    static constexpr float kPulseSeconds = 0.12f;

    static void Light() { Impulse(HapticKind::Light); }
    static void Medium() { Impulse(HapticKind::Medium); }
    static void Heavy() { Impulse(HapticKind::Heavy); }
    static void Impulse(HapticKind kind);

    // The global switch: while off, impulses do nothing at all.
    static bool enabled() { return enabled_; }
    static void enabled(bool on);

    static void Install(std::unique_ptr<HapticsBackend> backend);
    static HapticsBackend* backend() { return backend_.get(); }

    // Strength of the visible pulse now, in [0, 1]: the impulse's strength (light 0.35,
    // medium 0.65, heavy 1) falling linearly to 0 over kPulseSeconds of unscaled time.
    static float pulseIntensity();
    // Called for every impulse that happens, after the backend (for windows and tests).
    static inline std::function<void(HapticKind)> onImpulse;

    static std::string_view KindName(HapticKind kind);  // "light", "medium", "heavy"

private:
    static inline bool enabled_ = true;
    static inline std::unique_ptr<HapticsBackend> backend_;
    static inline double pulseStart_ = -1e9;
    static inline float pulseStrength_ = 0;
};

}  // namespace engine
