#pragma once
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace engine {

// The headless backend: no device, but the mixer is rendered up to the game's unscaled time
// on every frame, so voices start, end and loop exactly as they would on a sound card. The
// rendered frames can be kept (interleaved stereo) for tests that listen to the output.
class NullAudioBackend final : public AudioBackend {
public:
    explicit NullAudioBackend(bool capture = false) : capture_(capture) {}

    bool Start(AudioMixer& mixer) override;
    void Stop() override { mixer_ = nullptr; }
    void Tick(double unscaledNow) override;
    std::string name() const override { return "null"; }

    bool capturing() const { return capture_; }
    void capturing(bool on) { capture_ = on; }
    const std::vector<float>& captured() const { return captured_; }
    void ClearCaptured() { captured_.clear(); }

private:
    AudioMixer* mixer_ = nullptr;
    bool capture_;
    std::vector<float> captured_;
};

}  // namespace engine
