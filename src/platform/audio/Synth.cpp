/*
 * Generates noise, filters samples one at a time and edits whole buffers. Noise, OnePole and Svf
 * carry state between calls, so each signal needs its own instance, fed in order. The buffer
 * functions keep no state; CrossfadeLoop returns a new buffer, while the fades, Normalize and Add
 * change the one passed in.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace engine {

int Synth::Frames(double seconds) {
    return std::max(0, static_cast<int>(std::lround(seconds * kRate)));
}

// These shifts never turn a nonzero state into 0, and the constructor replaces a zero seed, which
// would stay 0 forever.
float Synth::Noise::Uniform() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state >> 8) * (1.0f / 16777216.0f);
}

float Synth::Noise::White() {
    return Uniform() * 2.0f - 1.0f;
}

float Synth::Noise::Pink() {
    // Sum of leaky integrators of white noise at spread-out rates.
    const float w = White();
    p0 = 0.99886f * p0 + w * 0.0555179f;
    p1 = 0.99332f * p1 + w * 0.0750759f;
    p2 = 0.96900f * p2 + w * 0.1538520f;
    p3 = 0.86650f * p3 + w * 0.3104856f;
    p4 = 0.55000f * p4 + w * 0.5329522f;
    p5 = -0.7616f * p5 - w * 0.0168980f;
    // p6 still holds the previous call's white sample here, so it is replaced only after the sum.
    const float out = p0 + p1 + p2 + p3 + p4 + p5 + p6 + w * 0.5362f;
    p6 = w * 0.115926f;
    return out * 0.11f;
}

float Synth::Noise::Brown() {
    // The 0.998 leak pulls the running sum back towards 0, so it cannot drift without limit.
    brown = (brown + 0.02f * White()) * 0.998f;
    return brown * 3.5f;
}

float Synth::OnePole::Lowpass(float x, float cutoffHz) {
    const float a = 1.0f - std::exp(static_cast<float>(-kTwoPi) * cutoffHz / kRate);
    y += a * (x - y);
    return y;
}

Synth::Svf::Out Synth::Svf::Process(float x, float cutoffHz, float q) {
    // Coefficients are recomputed only when an argument changes; ic1 and ic2 carry the signal on
    // through the change.
    if (cutoffHz != lastCutoff || q != lastQ) {
        lastCutoff = cutoffHz;
        lastQ = q;
        // Kept below half the sample rate, where the tangent would go to infinity.
        const float fc = std::clamp(cutoffHz, 10.0f, 0.45f * kRate);
        const float g = std::tan(static_cast<float>(kTwoPi / 2) * fc / kRate);
        k = 1.0f / std::max(q, 0.05f);
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    const float v3 = x - ic2;
    const float v1 = a1 * ic1 + a2 * v3;
    const float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0f * v1 - ic1;
    ic2 = 2.0f * v2 - ic2;
    return {v2, v1, x - k * v1 - v2};
}

float Synth::AttackDecay(double t, double attack, double decay) {
    if (t <= 0) return 0.0f;
    // With an attack of 0 this branch is never taken, so nothing divides by 0.
    if (t < attack) return static_cast<float>(std::sin(0.25 * kTwoPi * t / attack));
    return static_cast<float>(std::exp(-(t - attack) / decay));
}

void Synth::FadeIn(Buffer& b, double seconds) {
    const int n = std::min<int>(Frames(seconds), static_cast<int>(b.size()));
    for (int i = 0; i < n; ++i) b[i] *= static_cast<float>(std::sin(0.25 * kTwoPi * i / n));
}

void Synth::FadeOut(Buffer& b, double seconds) {
    const int size = static_cast<int>(b.size());
    const int n = std::min(Frames(seconds), size);
    for (int i = 0; i < n; ++i) {
        const int at = size - 1 - i;  // the last sample reaches 0
        b[at] *= static_cast<float>(std::sin(0.25 * kTwoPi * i / n));
    }
}

float Synth::Peak(const Buffer& b) {
    float p = 0;
    for (float s : b) p = std::max(p, std::fabs(s));
    return p;
}

void Synth::Normalize(Buffer& b, float peak) {
    const float p = Peak(b);
    // A silent or empty buffer has no peak to scale by and stays as it is.
    if (p <= 0) return;
    const float g = peak / p;
    for (float& s : b) s *= g;
}

void Synth::Add(Buffer& dst, const Buffer& src, int offset, float gain) {
    if (offset < 0) offset = 0;
    if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0f);
    for (std::size_t i = 0; i < src.size(); ++i) dst[offset + i] += src[i] * gain;
}

Synth::Buffer Synth::CrossfadeLoop(const Buffer& src, int loopFrames) {
    const int size = static_cast<int>(src.size());
    loopFrames = std::clamp(loopFrames, 0, size);
    // With 10 frames and a loop of 8, fade is 2: out[0] is src[8], which follows the closing
    // src[7], and out[1] mixes src[1] and src[9] at about 0.71 each. With no frames to spare, fade
    // is 0 and the result is a plain copy.
    const int fade = std::min(size - loopFrames, loopFrames);
    Buffer out(src.begin(), src.begin() + loopFrames);
    // Start of the loop = what follows its end, blending over to the start's own material.
    for (int i = 0; i < fade; ++i) {
        const double w = 0.25 * kTwoPi * (static_cast<double>(i) / fade);
        out[i] = static_cast<float>(src[i] * std::sin(w) + src[loopFrames + i] * std::cos(w));
    }
    return out;
}

}  // namespace engine
