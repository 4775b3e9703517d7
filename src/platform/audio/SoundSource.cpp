/*
 * Tracks what a sound is doing from the clock alone and mirrors each change to a mixer voice when
 * there is one. The position is position_ at time anchor_ plus the time since then multiplied by
 * pitch_. Setters first call Settle, so a voice that has run out is not addressed again.
 */
#include "platform/audio/SoundSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

namespace engine {
namespace {
constexpr double kEps = 1e-9;
constexpr float kMaxPitch = 8.0f;

double Rounded(double v) {
    return std::round(v * 1e4) / 1e4;
}
}  // namespace

double SoundSource::Now() {
    return Time::unscaledTimeAsDouble;
}

AudioMixer* SoundSource::Mixer() const {
    auto* system = scene().GetSystem<AudioSystem>();
    return system ? &system->mixer() : nullptr;
}

double SoundSource::PositionAt(double now) const {
    if (now <= anchor_) return position_;
    return position_ + (now - anchor_) * pitch_;
}

// Banks the progress so far and moves the anchor to now. During a start delay the anchor lies
// ahead and stays untouched.
void SoundSource::Fold(double now) {
    if (!playing_ || now <= anchor_) return;
    position_ = PositionAt(now);
    anchor_ = now;
}

void SoundSource::Settle() {
    if (playing_ && !isPlaying()) {
        playing_ = false;
        voice_ = 0;  // the mixer's voice has run out on its own
    }
}

// A sound waiting out its delay counts as playing, and so does a loop until it is stopped.
bool SoundSource::isPlaying() const {
    if (!playing_ || !clip_) return false;
    const double now = Now();
    if (now + kEps < startAt_ || loop_) return true;
    return PositionAt(now) + kEps < clip_->length();
}

float SoundSource::time() const {
    if (!isPlaying()) return 0;
    const double pos = PositionAt(Now());
    const double len = clip_->length();
    return static_cast<float>(loop_ && len > 0 ? std::fmod(pos, len) : pos);
}

void SoundSource::clip(AudioClipPtr c) {
    if (c == clip_) return;
    Stop();
    clip_ = std::move(c);
}

void SoundSource::volume(float v) {
    volume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    Settle();
    if (voice_)
        if (auto* m = Mixer()) m->SetVolume(voice_, effectiveVolume());
}

void SoundSource::mute(bool m) {
    mute_ = m;
    Settle();
    if (voice_)
        if (auto* mx = Mixer()) mx->SetVolume(voice_, effectiveVolume());
}

void SoundSource::pitch(float p) {
    Settle();
    // Without this the new pitch would also apply to time already played: 2 s at pitch 1 would
    // turn into 4 s at pitch 2.
    Fold(Now());
    pitch_ = std::isfinite(p) ? std::clamp(p, 0.0f, kMaxPitch) : 1.0f;
    if (voice_)
        if (auto* m = Mixer()) m->SetPitch(voice_, pitch_);
}

void SoundSource::loop(bool l) {
    if (l == loop_) return;
    Settle();
    if (playing_ && !l && clip_) {
        // Leaving a loop: the clip ends at the end of the pass it is in.
        Fold(Now());
        // A looping position keeps growing past the clip's length. At 7.5 s in a 2 s clip it
        // becomes 1.5; left alone, the sound would count as finished at once.
        position_ = std::fmod(position_, static_cast<double>(clip_->length()));
    }
    loop_ = l;
    if (voice_)
        if (auto* m = Mixer()) m->SetLoop(voice_, loop_);
}

void SoundSource::Play() {
    PlayDelayed(0);
}

void SoundSource::PlayDelayed(float seconds) {
    if (!clip_) {
        Log::Warning("sound " + gameObject().name() + " has no clip to play");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("sound " + gameObject().name() + " cannot play: its object is inactive");
        return;
    }
    const double delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
    AudioMixer* mixer = Mixer();
    // Playing again restarts the sound, so the old voice must go before its handle is overwritten.
    if (mixer && voice_) mixer->Stop(voice_);
    const double now = Now();
    playing_ = true;
    startAt_ = anchor_ = now + delay;
    position_ = 0;
    // The handle 0 means no voice; the state above still runs without a mixer.
    voice_ = mixer ? mixer->Play(clip_, effectiveVolume(), pitch_, loop_, delay) : 0;
    if (Trace::enabled()) {
        // Built in the trace's reused buffer: a sound line allocates nothing.
        TraceLine("sound")
            .Field("name", gameObject().name().empty() ? clip_->name() : gameObject().name())
            .Field("volume", Rounded(volume_))
            .Field("pitch", Rounded(pitch_))
            .Field("delay", Rounded(delay))
            .Write();
    }
}

void SoundSource::Stop() {
    if (voice_)
        if (auto* m = Mixer()) m->Stop(voice_);
    voice_ = 0;
    playing_ = false;
}

void SoundSource::CopySettingsFrom(const SoundSource& other) {
    if (&other == this) return;
    // Goes through the setters so a live voice follows. A different clip stops playback, while the
    // same one plays on.
    clip(other.clip_);
    volume(other.volume_);
    pitch(other.pitch_);
    loop(other.loop_);
    mute(other.mute_);
    playOnAwake_ = other.playOnAwake_;
}

void SoundSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void SoundSource::OnDisable() {
    Stop();
}

}  // namespace engine
