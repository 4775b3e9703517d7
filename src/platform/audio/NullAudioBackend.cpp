/*
 * Keeps a borrowed mixer pointer from Start to Stop; Tick renders through it, storing frames only
 * while capturing.
 */
#include "platform/audio/NullAudioBackend.h"

#include "platform/audio/AudioMixer.h"

namespace engine {

bool NullAudioBackend::Start(AudioMixer& mixer) {
    mixer_ = &mixer;
    return true;
}

void NullAudioBackend::Tick(double unscaledNow) {
    if (mixer_) mixer_->RenderUntil(unscaledNow, capture_ ? &captured_ : nullptr);
}

}  // namespace engine
