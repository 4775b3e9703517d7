#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Component.h"

namespace engine {

// A sound on a scene object: a clip with volume, pitch, loop, mute and play-on-awake.
// Playing state and time are kept here, on the unscaled game clock, so isPlaying() and time()
// read the same with a sound card and headless: a non-looping clip stops after its length
// divided by its pitch, a delayed play waits its delay first (and counts as playing meanwhile).
// The sound itself is a voice of the scene's AudioSystem mixer, if the scene has one.
// Every source is independent: a clone of a playing object's source does not play until told,
// and stopping or destroying one never touches another. Deactivating, disabling or
// destroying the object stops the sound; re-activating plays it again when playOnAwake is set.
class SoundSource : public Component {
public:
    const AudioClipPtr& clip() const { return clip_; }
    void clip(AudioClipPtr c);  // a new clip stops the current sound
    float volume() const { return volume_; }
    void volume(float v);  // clamped to [0, 1]
    float pitch() const { return pitch_; }
    void pitch(float p);  // playback speed factor, clamped to [0, 8]; 0 holds the sound
    bool loop() const { return loop_; }
    void loop(bool l);
    bool playOnAwake() const { return playOnAwake_; }
    void playOnAwake(bool p) { playOnAwake_ = p; }
    bool mute() const { return mute_; }
    void mute(bool m);  // silent, but time runs on

    // Starts (or restarts) the clip from its beginning, now or after `seconds` of unscaled time.
    void Play();
    void PlayDelayed(float seconds);
    void Stop();

    bool isPlaying() const;
    // Seconds into the clip (0 while waiting for a delayed start or when not playing).
    float time() const;

    // The settings of another source (clip, volume, pitch, loop, mute, play-on-awake), not its
    // playing state: what a clone made for an overlapping play needs.
    void CopySettingsFrom(const SoundSource& other);

    void OnEnable() override;
    void OnDisable() override;

private:
    static double Now();
    AudioMixer* Mixer() const;
    double PositionAt(double now) const;  // clip seconds played by `now`
    void Fold(double now);                // moves the anchor to `now` before a pitch change
    void Settle();                        // a clip that ran out is no longer playing
    float effectiveVolume() const { return mute_ ? 0.0f : volume_; }

    AudioClipPtr clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool playOnAwake_ = true;
    bool mute_ = false;

    bool playing_ = false;
    double startAt_ = 0;   // unscaled time the clip starts
    double anchor_ = 0;    // unscaled time `position_` was taken at (never before startAt_)
    double position_ = 0;  // clip seconds played at `anchor_`
    AudioMixer::VoiceId voice_ = 0;
};

}  // namespace engine
