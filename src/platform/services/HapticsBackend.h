#pragma once
#include <cstdint>
#include <string>

namespace engine {

enum class HapticKind : std::int32_t { Light = 0, Medium = 1, Heavy = 2 };

// A device that can play a haptic impulse (a rumbling game controller, a phone's motor).
class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    // Plays one impulse; false when no device could play it.
    virtual bool Impulse(HapticKind kind) = 0;
    virtual std::string name() const = 0;
};

}  // namespace engine
