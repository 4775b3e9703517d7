#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A mono sound: float samples in [-1, 1] at a fixed rate (44100 Hz unless said otherwise).
// Clips are immutable once built and shared between sources and the mixer's voices.
class AudioClip {
public:
    static constexpr int kDefaultFrequency = 44100;

    AudioClip(std::string name, std::vector<float> samples, int frequency = kDefaultFrequency);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    int frequency() const { return frequency_; }
    int sampleCount() const { return static_cast<int>(samples_.size()); }
    // Length in seconds.
    float length() const;

private:
    std::string name_;
    std::vector<float> samples_;
    int frequency_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
