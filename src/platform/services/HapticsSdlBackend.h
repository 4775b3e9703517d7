#pragma once
#include <cstdint>
#include <string>

#include "platform/services/HapticsBackend.h"

struct _SDL_GameController;
struct _SDL_Haptic;

namespace engine {

// Desktop haptics: rumble on the first game controller that can rumble, or on the first
// joystick with a rumble effect. Devices plugged in later are found by a rescan at most every
// two seconds while none is open. Without any device every impulse reports false.
class HapticsSdlBackend final : public HapticsBackend {
public:
    HapticsSdlBackend();
    ~HapticsSdlBackend() override;
    HapticsSdlBackend(const HapticsSdlBackend&) = delete;
    HapticsSdlBackend& operator=(const HapticsSdlBackend&) = delete;

    bool Impulse(HapticKind kind) override;
    std::string name() const override { return "sdl"; }
    // The open device's name, empty when there is none.
    const std::string& deviceName() const { return deviceName_; }

private:
    void Scan();
    void Close();

    bool subsystem_ = false;
    _SDL_GameController* controller_ = nullptr;
    _SDL_Haptic* haptic_ = nullptr;
    std::string deviceName_;
    std::uint64_t lastScan_ = 0;
};

}  // namespace engine
