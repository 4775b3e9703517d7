#pragma once
#include <string>

namespace engine {

class AudioMixer;

// Where the mixer's output goes: a sound device, or nowhere (headless) with the mixer still
// rendered in step with the game's frames.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Begins pulling audio from the mixer (which outlives the backend). False: no output
    // possible, nothing was started.
    virtual bool Start(AudioMixer& mixer) = 0;
    // Stops pulling; after it returns the mixer is no longer touched.
    virtual void Stop() = 0;
    // Once per game frame with the unscaled game time at the end of the frame.
    virtual void Tick(double /*unscaledNow*/) {}
    virtual std::string name() const = 0;
};

}  // namespace engine
