/*
 * Plays short rumble impulses through SDL on one open device, held as either controller_ or
 * haptic_. Scan() tries game controllers first and plain haptic devices second, and keeps the
 * first that can rumble. Impulse() turns a kind into motor values and plays them; a failed play
 * closes the device, so that a later impulse can scan again.
 */
#include "platform/services/HapticsSdlBackend.h"

#include <SDL.h>

#include "platform/core/Log.h"

namespace engine {
namespace {
// The controller path plays low and high, the haptic path plays strength; ms serves both.
struct Rumble {
    Uint16 low, high;
    Uint32 ms;
    float strength;
};
Rumble RumbleOf(HapticKind kind) {
    switch (kind) {
        case HapticKind::Light:
            return {0x2800, 0x4800, 35, 0.3f};
        case HapticKind::Medium:
            return {0x6000, 0x8800, 55, 0.6f};
        case HapticKind::Heavy:
            return {0xB000, 0xFFFF, 90, 1.0f};
    }
    return {0, 0, 0, 0};
}
constexpr std::uint64_t kRescanMs = 2000;
}  // namespace

HapticsSdlBackend::HapticsSdlBackend() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) != 0) {
        Log::Info(std::string("haptics: no controller support: ") + SDL_GetError());
        return;
    }
    subsystem_ = true;
    Scan();
}

HapticsSdlBackend::~HapticsSdlBackend() {
    // Devices are closed first, while the subsystem that owns their handles is still running.
    Close();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
}

void HapticsSdlBackend::Close() {
    if (controller_) SDL_GameControllerClose(controller_);
    if (haptic_) SDL_HapticClose(haptic_);
    controller_ = nullptr;
    haptic_ = nullptr;
    deviceName_.clear();
}

void HapticsSdlBackend::Scan() {
    // Stamped before the search, so a scan that finds nothing also starts the waiting time.
    lastScan_ = SDL_GetTicks64();
    if (!subsystem_) return;
    SDL_JoystickUpdate();
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i)) {
            if (SDL_GameController* gc = SDL_GameControllerOpen(i)) {
                if (SDL_GameControllerHasRumble(gc)) {
                    controller_ = gc;
                    const char* n = SDL_GameControllerName(gc);
                    deviceName_ = n ? n : "game controller";
                    Log::Info("haptics: rumble on " + deviceName_);
                    return;
                }
                SDL_GameControllerClose(gc);
            }
        }
    }
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        if (SDL_Haptic* h = SDL_HapticOpen(i)) {
            if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
                haptic_ = h;
                // SDL_HapticName() takes the device index, not the opened handle.
                const char* n = SDL_HapticName(i);
                deviceName_ = n ? n : "haptic device";
                Log::Info("haptics: rumble on " + deviceName_);
                return;
            }
            SDL_HapticClose(h);
        }
    }
}

bool HapticsSdlBackend::Impulse(HapticKind kind) {
    if (!subsystem_) return false;
    // With the last scan at 10000 ms, an impulse at 11999 skips the search and one at 12000 scans,
    // then plays on what it found.
    if (!controller_ && !haptic_ && SDL_GetTicks64() - lastScan_ >= kRescanMs) Scan();
    const Rumble r = RumbleOf(kind);
    if (controller_) {
        if (SDL_GameControllerRumble(controller_, r.low, r.high, r.ms) == 0) return true;
        Close();  // unplugged
        return false;
    }
    if (haptic_) {
        if (SDL_HapticRumblePlay(haptic_, r.strength, r.ms) == 0) return true;
        Close();
        return false;
    }
    return false;
}

}  // namespace engine
