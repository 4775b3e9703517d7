/*
 * Holds a sound's samples or the function that makes them on first read, and answers its length
 * without making them when a counter knows it.
 */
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

AudioClip::AudioClip(std::string name, Maker make, Counter count, int frequency)
    : name_(std::move(name)),
      make_(std::move(make)),
      count_(std::move(count)),
      frequency_(frequency > 0 ? frequency : kDefaultFrequency) {}

// The counter is asked once and its answer kept; a negative one falls through to samples(), which
// makes the clip.
int AudioClip::sampleCount() const {
    if (count_ && !made()) {
        std::call_once(countOnce_, [this] { counted_ = count_(); });
        if (counted_ >= 0) return counted_;
    }
    return static_cast<int>(samples().size());
}

bool AudioClip::made() const {
    return !make_ || made_.load(std::memory_order_acquire);
}

// The constructors replace a rate of zero or less, so this never divides by zero.
float AudioClip::length() const {
    return static_cast<float>(sampleCount()) / static_cast<float>(frequency_);
}

}  // namespace engine
