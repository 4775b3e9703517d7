#pragma once
#include <atomic>
#include <cstdint>

#include "platform/audio/AudioBackend.h"

namespace engine {

// Plays the mixer through the default SDL audio device (float32 stereo at 44100 Hz; SDL
// converts if the device wants another format). The device callback pulls from the mixer on
// SDL's audio thread; the game thread only posts commands to the mixer.
class SdlAudioBackend final : public AudioBackend {
public:
    SdlAudioBackend() = default;
    ~SdlAudioBackend() override;

    bool Start(AudioMixer& mixer) override;
    void Stop() override;
    std::string name() const override { return "sdl"; }

    // Device callbacks run so far (the dummy driver calls them too).
    std::uint64_t callbackCount() const { return callbacks_.load(std::memory_order_relaxed); }
    // The driver SDL picked ("pulseaudio", "alsa", "dummy"...), empty before Start.
    const std::string& driver() const { return driver_; }

private:
    static void Callback(void* self, std::uint8_t* stream, int len);

    AudioMixer* mixer_ = nullptr;
    std::uint32_t device_ = 0;
    bool subsystem_ = false;
    std::string driver_;
    std::atomic<std::uint64_t> callbacks_{0};
};

}  // namespace engine
