#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

// The software mixer behind every sound source. The game thread only posts commands (play,
// stop, volume, pitch, loop); whoever pulls audio (the device callback, or the null backend in
// step with the game's frames) applies them and mixes the playing voices into stereo float
// frames at 44100 Hz: linear-interpolated resampling for pitch, per-voice gain with short
// ramps (no clicks on stop or volume changes), master volume and mute, and a soft clip that
// keeps every output sample inside [-1, 1].
class AudioMixer {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kMaxVoices = 64;
    using VoiceId = std::uint64_t;

    AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Game thread. Each command is stamped with the unscaled game time it was posted at, so an
    // offline render can apply it at the matching sample.
    VoiceId Play(AudioClipPtr clip, float volume, float pitch, bool loop, double delaySeconds = 0);
    void SetVolume(VoiceId id, float volume);
    void SetPitch(VoiceId id, float pitch);
    void SetLoop(VoiceId id, bool loop);
    void Stop(VoiceId id);
    void StopAll();

    float masterVolume() const { return master_.load(std::memory_order_relaxed); }
    void masterVolume(float v);
    bool sfxMute() const { return mute_.load(std::memory_order_relaxed); }
    void sfxMute(bool m) { mute_.store(m, std::memory_order_relaxed); }

    // Pulling side (one thread at a time). Render = apply every pending command, then mix.
    void Render(float* stereo, int frames);
    // Offline rendering in step with game time: mixes up to `seconds` of output, applying each
    // command when the output reaches its stamp. Appends the frames to `capture` if given.
    // Without `capture` nobody hears the output, so the voices are only advanced (delays,
    // gain ramps, positions, ends) and no sample is summed.
    void RenderUntil(double seconds, std::vector<float>* capture = nullptr);
    std::int64_t renderedFrames() const { return rendered_; }

    // Pulling side: voices still sounding (playing, waiting for their delay, or fading out).
    int activeVoiceCount() const;

    // The output curve: linear up to 0.8, then a tanh knee that never goes past 1.
    static float SoftClip(float x);

private:
    enum class Op : std::uint8_t { Play, Volume, Pitch, Loop, Stop, StopAll };
    struct Command {
        Op op;
        VoiceId id;
        AudioClipPtr clip;
        float value;
        float pitch;
        bool loop;
        std::int64_t delayFrames;
        double at;
    };
    struct Voice {
        VoiceId id = 0;
        AudioClipPtr clip;
        double position = 0;  // in clip samples
        float pitch = 1;
        float gain = 0;  // current, ramps toward target
        float target = 0;
        bool loop = false;
        bool stopping = false;
        std::int64_t delay = 0;  // output frames still to wait
    };

    void Post(Command c);
    void Apply(Command& c);
    void Mix(float* stereo, int frames);
    void Advance(int frames);
    Voice* Find(VoiceId id);

    std::mutex mutex_;
    std::vector<Command> pending_;   // guarded by mutex_
    std::vector<Command> applying_;  // pulling side
    VoiceId nextId_ = 0;             // game thread
    std::vector<Voice> voices_;      // pulling side, kMaxVoices slots, id 0 = free
    std::vector<float> scratch_;
    std::atomic<float> master_{1.0f};
    std::atomic<bool> mute_{false};
    float appliedMaster_ = 1.0f;
    std::int64_t rendered_ = 0;
};

}  // namespace engine
