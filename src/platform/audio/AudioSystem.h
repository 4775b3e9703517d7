#pragma once
#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/SceneSystem.h"

namespace engine {

class Scene;

// The scene's audio: one mixer and the backend it plays through. Sound sources find it with
// scene.GetSystem<AudioSystem>(); a scene without one still keeps every source's playing
// state and time, it just makes no sound.
class AudioSystem final : public SceneSystem {
public:
    // A backend that fails to start is replaced by the null backend (with a log line).
    // nullptr = the null backend.
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend = nullptr);
    ~AudioSystem() override;

    AudioMixer& mixer() { return mixer_; }
    AudioBackend& backend() { return *backend_; }

    void EndOfFrame() override;

    // Adds the scene's audio: the sound device when not headless and one can be opened,
    // otherwise the null backend.
    static AudioSystem* Install(Scene& scene, bool headless);

private:
    AudioMixer mixer_;  // declared first: outlives the backend that pulls from it
    std::unique_ptr<AudioBackend> backend_;
};

}  // namespace engine
