#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// A mono sound: float samples in [-1, 1] at a fixed rate (44100 Hz unless said otherwise).
// Clips are immutable once built and shared between sources and the mixer's voices. A clip
// may be made lazily: its samples are synthesised on the first read (from any thread, once),
// so a program pays only for the sounds it plays.
class AudioClip {
public:
    static constexpr int kDefaultFrequency = 44100;
    using Maker = std::function<std::vector<float>()>;
    // How many samples a lazy clip will have, if that is known without making it (-1 if not).
    using Counter = std::function<int()>;

    AudioClip(std::string name, std::vector<float> samples, int frequency = kDefaultFrequency);
    AudioClip(std::string name, Maker make, int frequency = kDefaultFrequency);
    // A lazy clip whose length can be asked before its samples are made: a voice that is only
    // advanced, never heard (the null audio backend), then never makes them.
    AudioClip(std::string name, Maker make, Counter count, int frequency = kDefaultFrequency);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const {
        if (make_)
            std::call_once(once_, [this] {
                samples_ = make_();
                made_.store(true, std::memory_order_release);
            });
        return samples_;
    }
    int frequency() const { return frequency_; }
    int sampleCount() const;
    // Length in seconds.
    float length() const;
    // False while a lazy clip has not been read yet.
    bool made() const;

private:
    std::string name_;
    Maker make_;
    Counter count_;
    mutable std::once_flag once_, countOnce_;
    mutable int counted_ = -1;
    mutable std::atomic<bool> made_{false};
    mutable std::vector<float> samples_;
    int frequency_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
