/*
 * Drives the mixer directly, without a device or a scene: sine clips are played, blocks of output
 * are rendered, and the samples are measured for loudness, length, frequency and steps. Play, Stop
 * and the setters post changes that show up in the output of a later Render, which is why many
 * tests render a short stretch before they measure or count voices. The last test uses RenderUntil
 * and the global clock instead, comparing a mixer that produces samples with one that only
 * advances its voices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Time.h"

namespace engine {
namespace {

constexpr int kRate = AudioMixer::kSampleRate;

// The clip starts at a sample of exactly zero, so the first audible sample comes one frame after
// the true start; the start check allows for that. A length of 0.1 s at 441 Hz holds 44.1 cycles,
// so a loop of it does not join smoothly at the seam.
AudioClipPtr Sine(double freq, float amp, double seconds) {
    std::vector<float> s(static_cast<std::size_t>(std::lround(seconds * kRate)));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = amp * static_cast<float>(std::sin(6.283185307179586 * freq * i / kRate));
    return std::make_shared<AudioClip>("sine", std::move(s));
}

// Renders `seconds` of output; returns the left channel after checking it equals the right.
std::vector<float> Render(AudioMixer& m, double seconds) {
    const int frames = static_cast<int>(std::lround(seconds * kRate));
    // The output is interleaved: frame i has its left sample at 2i and its right one at 2i + 1.
    std::vector<float> stereo(2 * static_cast<std::size_t>(frames));
    m.Render(stereo.data(), frames);
    std::vector<float> left(frames);
    for (int i = 0; i < frames; ++i) {
        EXPECT_EQ(stereo[2 * i], stereo[2 * i + 1]) << "frame " << i;
        left[i] = stereo[2 * i];
    }
    return left;
}

// Measures the half-open range [from, to) and gives 0 for an empty one. The sum is kept in double
// so that tens of thousands of small squares do not lose precision.
double Rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return to > from ? std::sqrt(sum / (to - from)) : 0;
}

// Index one past the last sample that is not silent.
std::size_t SoundEnd(const std::vector<float>& s) {
    // The index runs one ahead of the sample it tests, so the unsigned counter can stop at 0
    // without wrapping. A fully silent buffer gives 0.
    for (std::size_t i = s.size(); i > 0; --i)
        if (std::fabs(s[i - 1]) > 1e-6f) return i;
    return 0;
}
std::size_t SoundStart(const std::vector<float>& s) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (std::fabs(s[i]) > 1e-6f) return i;
    // A silent buffer gives its size, which is no valid index.
    return s.size();
}

int ZeroCrossings(const std::vector<float>& s, std::size_t from, std::size_t to) {
    int n = 0;
    // Counts sign changes between neighbours, with zero taken as positive. The loop starts at from
    // + 1 because each sample is compared with the one before it.
    for (std::size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

struct LevelCase {
    float volume, pitch;
};
class MixerLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(MixerLevels, LoudnessLengthAndFrequencyFollowVolumeAndPitch) {
    const auto [volume, pitch] = GetParam();
    AudioMixer m;
    m.Play(Sine(441.0, 0.5f, 1.0), volume, pitch, false);
    // Long enough for the slowest case: at pitch 0.5 the one-second clip lasts 2 s.
    const auto out = Render(m, 2.5);
    const double expectedFrames = kRate / pitch;
    EXPECT_NEAR(static_cast<double>(SoundEnd(out)), expectedFrames, 2.0);
    // Leaves out the last ten frames, so that a small error in the length does not disturb the
    // loudness and frequency measurements.
    const std::size_t body = static_cast<std::size_t>(expectedFrames) - 10;
    // A sine of amplitude A has an RMS of A / sqrt(2). At volume 0.5 the amplitude is 0.25 and the
    // expected RMS about 0.177.
    EXPECT_NEAR(Rms(out, 0, body), 0.5 * volume / std::sqrt(2.0), 0.004);
    // 441 Hz has 882 zero crossings a second; resampling scales the frequency by the pitch.
    const double seconds = body / static_cast<double>(kRate);
    EXPECT_NEAR(ZeroCrossings(out, 0, body) / seconds, 882.0 * pitch, 882.0 * pitch * 0.01);
    EXPECT_EQ(m.activeVoiceCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, MixerLevels,
                         ::testing::Values(LevelCase{1.0f, 1.0f}, LevelCase{0.5f, 1.0f},
                                           LevelCase{0.5f, 2.0f}, LevelCase{1.0f, 0.5f},
                                           LevelCase{0.25f, 1.5f}));

TEST(Mixer, LoopsUntilStoppedThenFadesOutWithoutAClick) {
    AudioMixer m;
    const auto id = m.Play(Sine(441.0, 0.5f, 0.1), 1.0f, 1.0f, true);
    auto out = Render(m, 1.0);
    EXPECT_NEAR(Rms(out, 0, out.size()), 0.5 / std::sqrt(2.0), 0.004);
    EXPECT_EQ(m.activeVoiceCount(), 1);
    m.Stop(id);
    out = Render(m, 0.1);
    // Gone within the 5 ms ramp, and the ramp never jumps more than a sine step would.
    EXPECT_LE(SoundEnd(out), static_cast<std::size_t>(0.006 * kRate));
    // The steepest step of a sine is its amplitude times 2 pi times its frequency, divided by the
    // sample rate; the 1.05 leaves 5% for the ramp's own slope. After exactly 1 s the 0.1 s loop
    // is at the start of a pass, so its rough seam does not fall within the fade.
    const float maxStep = 0.5f * 6.2832f * 441.0f / kRate * 1.05f;
    for (std::size_t i = 1; i < out.size(); ++i) ASSERT_LE(std::fabs(out[i] - out[i - 1]), maxStep) << i;
    EXPECT_EQ(m.activeVoiceCount(), 0);
}

TEST(Mixer, DelayedPlayStartsAtTheExactSample) {
    AudioMixer m;
    m.Play(Sine(441.0, 0.5f, 0.2), 1.0f, 1.0f, false, 0.1);
    const auto out = Render(m, 0.5);
    EXPECT_NEAR(static_cast<double>(SoundStart(out)), 0.1 * kRate, 1.0);
    // The sound ends at the delay plus the clip's length: 0.1 + 0.2 = 0.3 s.
    EXPECT_NEAR(static_cast<double>(SoundEnd(out)), 0.3 * kRate, 2.0);
}

TEST(Mixer, StopBeforeADelayedStartMeansNoSoundAtAll) {
    AudioMixer m;
    const auto id = m.Play(Sine(441.0, 0.5f, 0.2), 1.0f, 1.0f, false, 0.1);
    // Stops halfway through the delay, when the voice exists but has not sounded yet. The render
    // below runs past the time at which it would have played.
    Render(m, 0.05);
    m.Stop(id);
    EXPECT_EQ(SoundEnd(Render(m, 0.5)), 0u);
}

TEST(Mixer, VolumeChangesGlideAndOtherVoicesAreUntouched) {
    AudioMixer m;
    const auto a = m.Play(Sine(441.0, 0.5f, 0.1), 1.0f, 1.0f, true);
    m.Play(Sine(441.0, 0.5f, 0.1), 1.0f, 1.0f, true);
    Render(m, 0.1);
    m.SetVolume(a, 0.0f);
    const auto out = Render(m, 0.5);
    // Only the second voice is left at full level after the glide.
    EXPECT_NEAR(Rms(out, kRate / 10, out.size()), 0.5 / std::sqrt(2.0), 0.004);
    EXPECT_EQ(m.activeVoiceCount(), 2);
}

TEST(Mixer, MasterVolumeAndMuteScaleEverything) {
    AudioMixer m;
    m.Play(Sine(441.0, 0.5f, 0.1), 1.0f, 1.0f, true);
    m.masterVolume(0.5f);
    auto out = Render(m, 0.5);
    // Amplitude 0.5 times master volume 0.5 gives 0.25.
    EXPECT_NEAR(Rms(out, kRate / 10, out.size()), 0.25 / std::sqrt(2.0), 0.003);
    m.sfxMute(true);
    // This block is rendered and thrown away, so that a fade into the mute does not count as sound
    // in the next one.
    Render(m, 0.05);
    out = Render(m, 0.2);
    EXPECT_EQ(SoundEnd(out), 0u);
    EXPECT_EQ(m.activeVoiceCount(), 1) << "muting silences, it does not stop";
}

TEST(Mixer, LoudSumsAreSoftClippedInsideTheUnitRange) {
    AudioMixer m;
    // Twelve voices in phase at 0.9 add up to a raw peak of 10.8, far outside the range the output
    // must keep.
    for (int i = 0; i < 12; ++i) m.Play(Sine(441.0, 0.9f, 0.5), 1.0f, 1.0f, false);
    const auto out = Render(m, 0.5);
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.95f);
    // The curve: identity in the quiet range, monotonic, odd, bounded.
    EXPECT_FLOAT_EQ(AudioMixer::SoftClip(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(AudioMixer::SoftClip(-0.8f), -0.8f);
    float prev = 0;
    for (float x = 0.0f; x < 20.0f; x += 0.01f) {
        const float y = AudioMixer::SoftClip(x);
        ASSERT_GE(y, prev);
        ASSERT_LE(y, 1.0f);
        ASSERT_FLOAT_EQ(AudioMixer::SoftClip(-x), -y);
        prev = y;
    }
    // NaN becomes silence; it would fail both bounds of an ordinary range comparison.
    EXPECT_EQ(AudioMixer::SoftClip(NAN), 0.0f);
}

TEST(Mixer, TooManyVoicesDropTheOldest) {
    AudioMixer m;
    std::vector<AudioMixer::VoiceId> ids;
    for (int i = 0; i < AudioMixer::kMaxVoices + 6; ++i)
        ids.push_back(m.Play(Sine(441.0, 0.01f, 1.0), 1, 1, true));
    Render(m, 0.01);
    EXPECT_EQ(m.activeVoiceCount(), AudioMixer::kMaxVoices);
    // Stopping the newest ones frees exactly their slots: they were kept.
    for (int i = 0; i < 6; ++i) m.Stop(ids[ids.size() - 1 - i]);
    // Stopped voices stay active until their fade is done, so time has to pass before they are
    // counted.
    Render(m, 0.05);
    EXPECT_EQ(m.activeVoiceCount(), AudioMixer::kMaxVoices - 6);
}

TEST(Mixer, PitchChangeWhilePlayingShortensTheRest) {
    AudioMixer m;
    const auto id = m.Play(Sine(441.0, 0.5f, 1.0), 1.0f, 1.0f, false);
    Render(m, 0.5);
    m.SetPitch(id, 2.0f);
    const auto out = Render(m, 1.0);
    // Half a second of the clip is left at the change, and at double pitch it takes 0.25 s.
    EXPECT_NEAR(static_cast<double>(SoundEnd(out)), 0.25 * kRate, 2.0);
}

// Without a capture the offline render only advances the voices. It must leave them as mixing
// would: the same voices end at the same moments, and what plays after sounds the same.
TEST(Mixer, AdvancingWithoutOutputKeepsTheVoicesAsMixingWould) {
    struct Step {
        double at;  // s of unscaled time at which the commands are posted
        std::function<void(AudioMixer&, AudioMixer::VoiceId&)> post;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const auto clip = Sine(441.0, 0.5f, 0.1);
    const std::vector<Case> cases = {
        {"one-shot to its end", {{0.0, [&](AudioMixer& m, auto& id) { id = m.Play(clip, 1, 1, false); }}}},
        {"loop, then stopped",
         {{0.0, [&](AudioMixer& m, auto& id) { id = m.Play(clip, 1, 1, true); }},
          {0.23, [](AudioMixer& m, auto& id) { m.Stop(id); }}}},
        {"delayed start stopped before it sounds",
         {{0.0, [&](AudioMixer& m, auto& id) { id = m.Play(clip, 1, 1, false, 0.15); }},
          {0.1, [](AudioMixer& m, auto& id) { m.Stop(id); }}}},
        {"delayed start", {{0.02, [&](AudioMixer& m, auto& id) { id = m.Play(clip, 1, 1, false, 0.05); }}}},
        {"double pitch", {{0.0, [&](AudioMixer& m, auto& id) { id = m.Play(clip, 1, 2, true); }}}},
        {"volume glide on a loop",
         {{0.0, [&](AudioMixer& m, auto& id) { id = m.Play(clip, 1, 1, true); }},
          {0.05, [](AudioMixer& m, auto& id) { m.SetVolume(id, 0.3f); }},
          {0.21, [](AudioMixer& m, auto& id) { m.SetPitch(id, 0.5f); }}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioMixer heard, silent;
        // Each mixer hands out its own ids, so a later step must address the voice by the id from
        // the same mixer.
        AudioMixer::VoiceId heardId = 0, silentId = 0;
        std::vector<float> capture;
        std::size_t next = 0;
        for (int frame = 1; frame <= 30; ++frame) {
            const double now = frame / 100.0;  // 10 ms frames
            // A step is posted in the frame that ends after its time: the one at 0.23 s goes in
            // before the render up to 0.24 s, and so falls inside the rendered stretch.
            while (next < c.steps.size() && c.steps[next].at < now) {
                // The commands carry no time of their own, so the clock is set to the step's
                // moment before either mixer receives them.
                Time::unscaledTimeAsDouble = c.steps[next].at;
                c.steps[next].post(heard, heardId);
                c.steps[next].post(silent, silentId);
                ++next;
            }
            heard.RenderUntil(now, &capture);
            silent.RenderUntil(now);
            ASSERT_EQ(silent.activeVoiceCount(), heard.activeVoiceCount()) << "at " << now << " s";
            ASSERT_EQ(silent.renderedFrames(), heard.renderedFrames());
        }
        std::vector<float> a, b;
        // Both mixers now produce samples for the last 0.1 s. Differences in position, pitch or
        // gain that the voice counts could not reveal show up here as differing samples.
        heard.RenderUntil(0.4, &a);
        silent.RenderUntil(0.4, &b);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], 2e-3f) << "sample " << i;
    }
    // The clock is static and shared with the other tests in the process.
    Time::unscaledTimeAsDouble = 0;
}

}  // namespace
}  // namespace engine
