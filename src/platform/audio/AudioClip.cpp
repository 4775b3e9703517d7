#include "platform/audio/AudioClip.h"

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int frequency)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      frequency_(frequency > 0 ? frequency : kDefaultFrequency) {}

AudioClip::AudioClip(std::string name, Maker make, int frequency)
    : name_(std::move(name)),
      make_(std::move(make)),
      frequency_(frequency > 0 ? frequency : kDefaultFrequency) {}

bool AudioClip::made() const {
    return !make_ || made_.load(std::memory_order_acquire);
}

float AudioClip::length() const {
    return static_cast<float>(samples().size()) / static_cast<float>(frequency_);
}

}  // namespace engine
