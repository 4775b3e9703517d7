/*
 * Turns play, stop and parameter requests into mixed stereo output. Requests are stamped and
 * queued in pending_ under the mutex; the pulling thread swaps that queue into applying_, and
 * Apply turns each entry into changes on a fixed table of voices. Render applies the whole queue
 * and then mixes, while RenderUntil works up to each stamp before applying its command. Mix
 * produces samples and Advance only moves the voices on; both update rendered_ and appliedMaster_,
 * so one can follow the other.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"

namespace engine {
namespace {
// Sizes scratch_ and RenderUntil's buffer, so no mixing pass may exceed it; a master volume change
// also glides over one pass.
constexpr int kChunk = 1024;
// Gain changes (stop, volume) glide over 5 ms so they never click.
constexpr float kRampPerFrame = 1.0f / (0.005f * AudioMixer::kSampleRate);
constexpr float kMaxPitch = 8.0f;

// std::clamp would let NaN through, and a NaN gain would spoil the whole sum, so a non-finite
// volume becomes silence.
float Clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
float ClampPitch(float p) {
    return std::isfinite(p) ? std::clamp(p, 0.0f, kMaxPitch) : 1.0f;
}
}  // namespace

// The voice table keeps this size for good; a free slot is one whose id is 0, not a missing
// element.
AudioMixer::AudioMixer() {
    pending_.reserve(256);
    applying_.reserve(256);
    voices_.resize(kMaxVoices);
    scratch_.resize(kChunk);
}

// The knee meets the straight part at 0.8 with the same slope, so there is no kink: 0.8 stays 0.8,
// and 1.0 gives 0.8 + 0.2 * tanh(1), about 0.952.
float AudioMixer::SoftClip(float x) {
    if (!std::isfinite(x)) return 0.0f;
    const float a = std::fabs(x);
    if (a <= 0.8f) return x;
    return std::copysign(0.8f + 0.2f * std::tanh((a - 0.8f) / 0.2f), x);
}

void AudioMixer::masterVolume(float v) {
    master_.store(Clamp01(v), std::memory_order_relaxed);
}

void AudioMixer::Post(Command c) {
    c.at = Time::unscaledTimeAsDouble;
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(c));
}

// Returns 0 when there is nothing to play, and the setters ignore that id, so callers need not
// check it. Ids only grow, which lets Apply find the oldest voice by the smallest id. A delay of
// 0.5 s becomes 22050 output frames.
AudioMixer::VoiceId AudioMixer::Play(AudioClipPtr clip, float volume, float pitch, bool loop,
                                     double delaySeconds) {
    if (!clip || clip->sampleCount() == 0) return 0;
    const VoiceId id = ++nextId_;
    const double delay = std::isfinite(delaySeconds) && delaySeconds > 0 ? delaySeconds : 0.0;
    Post({Op::Play, id, std::move(clip), Clamp01(volume), ClampPitch(pitch), loop,
          static_cast<std::int64_t>(std::llround(delay * kSampleRate)), 0});
    return id;
}

void AudioMixer::SetVolume(VoiceId id, float volume) {
    if (id) Post({Op::Volume, id, nullptr, Clamp01(volume), 1, false, 0, 0});
}
void AudioMixer::SetPitch(VoiceId id, float pitch) {
    if (id) Post({Op::Pitch, id, nullptr, 0, ClampPitch(pitch), false, 0, 0});
}
void AudioMixer::SetLoop(VoiceId id, bool loop) {
    if (id) Post({Op::Loop, id, nullptr, 0, 1, loop, 0, 0});
}
void AudioMixer::Stop(VoiceId id) {
    if (id) Post({Op::Stop, id, nullptr, 0, 1, false, 0, 0});
}
void AudioMixer::StopAll() {
    Post({Op::StopAll, 0, nullptr, 0, 1, false, 0, 0});
}

AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

void AudioMixer::Apply(Command& c) {
    switch (c.op) {
        case Op::Play: {
            Voice* slot = Find(0);
            if (!slot)  // every slot busy: the oldest voice gives way
                slot = &*std::min_element(voices_.begin(), voices_.end(),
                                          [](const Voice& a, const Voice& b) { return a.id < b.id; });
            *slot = Voice{};
            slot->id = c.id;
            slot->clip = std::move(c.clip);
            slot->pitch = c.pitch;
            // Gain starts at its target, so the attack of the sound is not softened by a ramp.
            slot->gain = slot->target = c.value;
            slot->loop = c.loop;
            slot->delay = c.delayFrames;
            break;
        }
        case Op::Volume:
            // A stopping voice ignores volume changes; otherwise a new target would lift the fade
            // to zero and the voice would play on.
            if (Voice* v = Find(c.id); v && !v->stopping) {
                v->target = c.value;
                // Nothing has been heard yet, so the gain can jump without a click.
                if (v->delay > 0) v->gain = c.value;
            }
            break;
        case Op::Pitch:
            if (Voice* v = Find(c.id)) v->pitch = c.pitch;
            break;
        case Op::Loop:
            if (Voice* v = Find(c.id)) v->loop = c.loop;
            break;
        case Op::Stop:
            if (Voice* v = Find(c.id)) {
                // A voice still waiting is freed at once; a sounding one keeps its slot until its
                // gain has ramped down to 0.
                if (v->delay > 0) {
                    *v = Voice{};
                } else {
                    v->stopping = true;
                    v->target = 0;
                }
            }
            break;
        case Op::StopAll:
            for (auto& v : voices_) {
                if (!v.id) continue;
                if (v.delay > 0) {
                    v = Voice{};
                } else {
                    v.stopping = true;
                    v.target = 0;
                }
            }
            break;
    }
}

void AudioMixer::Render(float* stereo, int frames) {
    {
        std::lock_guard lock(mutex_);
        // Swapping keeps the lock short and reuses both buffers' capacity. It relies on applying_
        // being empty, hence the clear after each batch.
        applying_.swap(pending_);
    }
    for (auto& c : applying_) Apply(c);
    applying_.clear();
    Mix(stereo, frames);
}

void AudioMixer::RenderUntil(double seconds, std::vector<float>* capture) {
    {
        std::lock_guard lock(mutex_);
        applying_.swap(pending_);
    }
    const std::int64_t target = static_cast<std::int64_t>(std::llround(std::max(0.0, seconds) * kSampleRate));
    float buffer[2 * kChunk];
    // Does nothing when the frame is already rendered, so a command with a late stamp is applied
    // at once.
    auto mixTo = [&](std::int64_t frame) {
        while (rendered_ < frame) {
            const int n = static_cast<int>(std::min<std::int64_t>(frame - rendered_, kChunk));
            if (capture) {
                Mix(buffer, n);
                capture->insert(capture->end(), buffer, buffer + 2 * n);
            } else {
                Advance(n);
            }
        }
    };
    for (auto& c : applying_) {
        // With 22000 frames rendered, a target of 22735 and a stamp of 0.5 s (frame 22050), 50
        // frames come before the command and 685 after it. A stamp beyond the target is applied at
        // the target.
        mixTo(std::min(target, static_cast<std::int64_t>(std::llround(c.at * kSampleRate))));
        Apply(c);
    }
    applying_.clear();
    mixTo(target);
}

void AudioMixer::Mix(float* stereo, int frames) {
    while (frames > 0) {
        const int n = std::min(frames, kChunk);
        float* acc = scratch_.data();
        std::fill(acc, acc + n, 0.0f);
        for (auto& v : voices_) {
            if (!v.id) continue;
            int f = 0;
            if (v.delay > 0) {
                const std::int64_t wait = std::min<std::int64_t>(v.delay, n);
                v.delay -= wait;
                // The voice starts inside the pass: a remaining delay of 300 leaves the first 300
                // frames untouched. A delay covering the pass skips the loop below.
                f = static_cast<int>(wait);
            }
            const std::vector<float>& data = v.clip->samples();
            const int count = static_cast<int>(data.size());
            // Clip samples per output frame: a 22050 Hz clip at pitch 1 moves 0.5 per frame, at
            // pitch 2 a whole sample.
            const double step = static_cast<double>(v.pitch) * v.clip->frequency() / kSampleRate;
            for (; f < n; ++f) {
                if (v.gain != v.target) {
                    // The min and max land the gain exactly on its target, which ends the ramp.
                    v.gain = v.gain < v.target ? std::min(v.target, v.gain + kRampPerFrame)
                                               : std::max(v.target, v.gain - kRampPerFrame);
                }
                if (v.stopping && v.gain <= 0.0f) break;
                const int i = static_cast<int>(v.position);
                const float frac = static_cast<float>(v.position - i);
                const float s0 = data[i];
                // Position 10.25 blends three quarters of sample 10 with one quarter of sample 11.
                // The last sample blends toward the first in a loop, toward silence otherwise.
                const float s1 = i + 1 < count ? data[i + 1] : (v.loop ? data[0] : 0.0f);
                acc[f] += (s0 + (s1 - s0) * frac) * v.gain;
                v.position += step;
                if (v.position >= count) {
                    if (!v.loop) {
                        // Marks the voice as finished, so the check after the loop frees its slot.
                        v.stopping = true;
                        v.gain = 0;
                        break;
                    }
                    // Keeps the fraction, so the loop stays in time: 1000.5 in a clip of 1000
                    // samples becomes 0.5. It also handles a step longer than the clip.
                    v.position = std::fmod(v.position, static_cast<double>(count));
                }
            }
            if (v.stopping && v.gain <= 0.0f) v = Voice{};
        }
        const float wanted =
            mute_.load(std::memory_order_relaxed) ? 0.0f : master_.load(std::memory_order_relaxed);
        const float from = appliedMaster_;
        for (int f = 0; f < n; ++f) {
            // Using f + 1 makes the last frame reach the wanted level exactly, so the next pass
            // continues without a jump. From 1 to 0 over four frames gives 0.75, 0.5, 0.25, 0.
            // Mute takes the same ramp.
            const float g = from == wanted ? wanted : from + (wanted - from) * static_cast<float>(f + 1) / n;
            const float s = SoftClip(acc[f] * g);
            stereo[2 * f] = s;
            stereo[2 * f + 1] = s;
        }
        appliedMaster_ = wanted;
        rendered_ += n;
        stereo += 2 * n;
        frames -= n;
    }
}

void AudioMixer::Advance(int frames) {
    // The same voice state as Mix leaves after `frames` frames, in a few steps per voice.
    for (auto& v : voices_) {
        if (!v.id) continue;
        int left = frames;
        if (v.delay > 0) {
            const std::int64_t wait = std::min<std::int64_t>(v.delay, left);
            v.delay -= wait;
            left -= static_cast<int>(wait);
        }
        if (left == 0) continue;
        if (v.gain != v.target) {
            // Frames the ramp still needs, rounded up: a fade from 1 to 0 moves 1/220.5 per frame
            // and so takes 221.
            const int need = static_cast<int>(std::ceil(std::fabs(v.target - v.gain) / kRampPerFrame));
            if (need <= left) {
                v.gain = v.target;
            } else {
                v.gain += std::copysign(kRampPerFrame * static_cast<float>(left), v.target - v.gain);
            }
            if (v.stopping && v.gain <= 0.0f) {
                v = Voice{};
                continue;
            }
        }
        // Catches a voice stopped at volume 0, whose gain already equals its target and so skips
        // the ramp above.
        if (v.stopping && v.gain <= 0.0f) {
            v = Voice{};
            continue;
        }
        // Asks for the count rather than the samples, so a lazy clip with a known length is not
        // made here.
        const double count = static_cast<double>(v.clip->sampleCount());
        const double step = static_cast<double>(v.pitch) * v.clip->frequency() / kSampleRate;
        v.position += step * left;
        if (v.position >= count) {
            if (!v.loop)
                v = Voice{};
            else
                v.position = std::fmod(v.position, count);
        }
    }
    // No output needs a glide here, so the level is taken at once and a later Mix ramps from it.
    appliedMaster_ = mute_.load(std::memory_order_relaxed) ? 0.0f : master_.load(std::memory_order_relaxed);
    rendered_ += frames;
}

int AudioMixer::activeVoiceCount() const {
    int n = 0;
    for (auto& v : voices_) n += v.id ? 1 : 0;
    return n;
}

}  // namespace engine
