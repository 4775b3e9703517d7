/*
 * Opens an SDL device whose callback pulls frames straight from the mixer. Start records each
 * resource as it gets it, and Stop releases just those, so Stop serves failed starts, restarts and
 * destruction alike.
 */
#include "platform/audio/SdlAudioBackend.h"

#include <SDL.h>

#include <cstring>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"

namespace engine {

SdlAudioBackend::~SdlAudioBackend() {
    Stop();
}

bool SdlAudioBackend::Start(AudioMixer& mixer) {
    Stop();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("no audio: ") + SDL_GetError());
        return false;
    }
    subsystem_ = true;
    // Set before the device exists, because the callback reads it without a lock.
    mixer_ = &mixer;
    SDL_AudioSpec want{};
    want.freq = AudioMixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // about 12 ms per callback
    want.callback = &SdlAudioBackend::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the device really runs at.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        Log::Warning(std::string("no audio device: ") + SDL_GetError());
        Stop();
        return false;
    }
    const char* drv = SDL_GetCurrentAudioDriver();
    driver_ = drv ? drv : "";
    Log::Info("audio: " + driver_ + " device open");
    // SDL opens devices paused; callbacks begin only after this call.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioBackend::Stop() {
    if (device_) {
        // Closing must come before mixer_ is cleared, or a running callback could lose its mixer
        // halfway.
        SDL_CloseAudioDevice(device_);  // waits for a running callback to return
        device_ = 0;
    }
    mixer_ = nullptr;
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

void SdlAudioBackend::Callback(void* userdata, std::uint8_t* stream, int len) {
    auto* self = static_cast<SdlAudioBackend*>(userdata);
    self->callbacks_.fetch_add(1, std::memory_order_relaxed);
    // len counts bytes: 4096 bytes are 512 frames of two 4-byte floats.
    const int frames = len / static_cast<int>(2 * sizeof(float));
    if (self->mixer_)
        self->mixer_->Render(reinterpret_cast<float*>(stream), frames);
    else
        std::memset(stream, 0, static_cast<std::size_t>(len));
}

}  // namespace engine
