#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// Small building blocks for the procedural sounds: a seeded noise source, filters, envelopes
// and buffer operations (fades, normalising, mixing, seamless loops). All at 44100 Hz, mono.
class Synth {
public:
    using Buffer = std::vector<float>;
    static constexpr int kRate = 44100;
    static constexpr double kTwoPi = 6.283185307179586;

    static int Frames(double seconds);
    static double TimeOf(int frame) { return static_cast<double>(frame) / kRate; }

    // Deterministic noise (xorshift32): white in [-1, 1], pink (-3 dB/octave), brown (-6 dB/octave).
    struct Noise {
        explicit Noise(std::uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
        float Uniform();  // [0, 1)
        float White();
        float Pink();
        float Brown();
        std::uint32_t state;
        float p0 = 0, p1 = 0, p2 = 0, p3 = 0, p4 = 0, p5 = 0, p6 = 0, brown = 0;
    };

    // One-pole smoother: a gentle 6 dB/octave low-pass (and its high-pass complement).
    struct OnePole {
        float Lowpass(float x, float cutoffHz);
        float Highpass(float x, float cutoffHz) { return x - Lowpass(x, cutoffHz); }
        float y = 0;
    };

    // State-variable filter (trapezoidal), stable under per-sample cutoff sweeps.
    struct Svf {
        struct Out {
            float low, band, high;
        };
        Out Process(float x, float cutoffHz, float q);
        float ic1 = 0, ic2 = 0;
        float lastCutoff = -1, lastQ = -1, a1 = 0, a2 = 0, a3 = 0, k = 0;  // coefficients of the last call
    };

    // 0 at t = 0, a quarter-sine rise to 1 at `attack`, then an exponential fall with time
    // constant `decay`; 0 before t = 0.
    static float AttackDecay(double t, double attack, double decay);

    static void FadeIn(Buffer& b, double seconds);
    static void FadeOut(Buffer& b, double seconds);
    static float Peak(const Buffer& b);
    static void Normalize(Buffer& b, float peak);
    // dst[offset + i] += src[i] * gain, growing dst if needed.
    static void Add(Buffer& dst, const Buffer& src, int offset = 0, float gain = 1);
    // A seamless loop of `loopFrames` from a longer buffer: the part past the loop length is
    // cross-faded (equal power, for uncorrelated material such as noise) into the start, so
    // the last sample runs straight on into the first.
    static Buffer CrossfadeLoop(const Buffer& src, int loopFrames);
};

}  // namespace engine
