/*
 * Ties one mixer to the backend that plays it. The constructor leaves backend_ non-null whatever
 * it was given, so EndOfFrame and backend() use it unchecked. Install picks the backend and hands
 * it to the scene.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace engine {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    // A failed backend is dropped here, so the next test covers both failure and nullptr.
    if (backend_ && !backend_->Start(mixer_)) {
        Log::Warning("audio: the " + backend_->name() + " backend did not start; sounds will be silent");
        backend_.reset();
    }
    if (!backend_) {
        backend_ = std::make_unique<NullAudioBackend>();
        backend_->Start(mixer_);
    }
}

AudioSystem::~AudioSystem() {
    if (backend_) backend_->Stop();
}

void AudioSystem::EndOfFrame() {
    backend_->Tick(Time::unscaledTimeAsDouble);
}

AudioSystem* AudioSystem::Install(Scene& scene, bool headless) {
    std::unique_ptr<AudioBackend> backend;
    if (!headless) backend = std::make_unique<SdlAudioBackend>();
    return scene.AddSystem<AudioSystem>(std::move(backend));
}

}  // namespace engine
