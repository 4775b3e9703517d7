/*
 * Turns a sound name into a buffer of float samples. Generate finds the name in Table and runs its
 * generator, and Names lists the same table. One-shots add layers into one buffer, chiefly through
 * Sweep, Strike and NoiseBurst, and end in Finish, which sets the level and fades the edges. The
 * three loops skip Finish, because a fade at either end would be heard at every wrap. Noise seeds
 * are fixed and generators read no outside state, so a name gives the same samples each time.
 */
#include "platform/audio/ProceduralSounds.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "platform/audio/Synth.h"

namespace engine {
namespace {
using Buffer = Synth::Buffer;
constexpr double kTwoPi = Synth::kTwoPi;
constexpr double kRate = Synth::kRate;

// ---------------------------------------------------------------- tone helpers

// A sine whose frequency follows `freq(t)`, times `env(t)`, added into `out` from `start`.
template <class F, class E>
void Sweep(Buffer& out, double start, double length, F freq, E env, float gain = 1, int harmonics = 1,
           float rolloff = 0.5f) {
    const int from = Synth::Frames(start);
    const int n = Synth::Frames(length);
    // Layers may start late or overlap, so the buffer only grows here: gaps are filled with zeros
    // and samples already mixed in stay where they are.
    if (out.size() < static_cast<std::size_t>(from + n)) out.resize(from + n, 0.0f);
    const int tail = std::min(n, Synth::Frames(0.004));  // the last few ms fade so no note ends in a step
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = Synth::TimeOf(i);
        // The factor runs from 1 on the first tail frame to 1 / tail on the last. As tail is
        // capped at n, a note shorter than 4 ms is all fade.
        const float fade = i >= n - tail ? static_cast<float>(n - i) / tail : 1.0f;
        // The phase is summed frame by frame so the wave stays continuous while freq(t) moves;
        // sin(2 pi f(t) t) would give a wrong pitch during a glide. The single subtraction below
        // is enough as long as freq stays under kRate.
        phase += kTwoPi * freq(t) / kRate;
        if (phase >= kTwoPi) phase -= kTwoPi;  // small arguments keep sin fast and exact
        // Harmonics by the Chebyshev recurrence sin((h+1)x) = 2 cos x sin(hx) - sin((h-1)x).
        const double s1 = std::sin(phase), twoCos = 2 * std::cos(phase);
        double prev = 0, cur = s1;
        float s = 0, a = 1;
        // Harmonic h is weighted by rolloff to the power h - 1: three harmonics at 0.3 weigh 1,
        // 0.3 and 0.09.
        for (int h = 1; h <= harmonics; ++h, a *= rolloff) {
            s += a * static_cast<float>(cur);
            const double next = twoCos * cur - prev;
            prev = cur;
            cur = next;
        }
        out[from + i] += gain * s * env(t) * fade;
    }
}

// A struck note: a partial set with per-partial decay, as bells and chimes have.
struct Partial {
    double ratio;
    float amp;
    double decay;
};
// Each partial is rendered on its own and added to the buffer, at f0 times its ratio. A positive
// detune renders it twice, the twin at half level: 2350 Hz with 0.0035 adds 2358.2 Hz, and the
// pair beats about 8 times a second.
void Strike(Buffer& out, double start, double length, double f0, std::initializer_list<Partial> partials,
            float gain = 1, double attack = 0.0015, double detune = 0) {
    const int from = Synth::Frames(start);
    for (const Partial& p : partials) {
        for (int twin = 0; twin < (detune > 0 ? 2 : 1); ++twin) {
            // A slightly mistuned twin makes the partial shimmer.
            const double f = f0 * p.ratio * (twin ? 1 + detune : 1);
            const float amp = gain * p.amp * (twin ? 0.5f : 1.0f);
            // Short partials stop early to save work. With a 0.6 s length and 0.001 s attack, a
            // decay of 0.05 ends at 0.551 s, while a decay of 0.12 would need 1.321 s and is cut
            // at 0.6 s.
            const int n = Synth::Frames(std::min(length, attack + 11 * p.decay));  // beyond: below -95 dB
            const int tail = std::min(n, Synth::Frames(0.004));
            if (out.size() < static_cast<std::size_t>(from + n)) out.resize(from + n, 0.0f);
            // Constant frequency and exponential decay: a rotating phasor and a per-sample factor.
            const double w = kTwoPi * f / kRate;
            const double cw = std::cos(w), sw = std::sin(w);
            // Multiplying by this once per frame brings env down to 1/e after p.decay seconds,
            // without calling exp for each sample.
            const double fall = std::exp(-1.0 / (p.decay * kRate));
            const int attackFrames = Synth::Frames(attack);
            // The phasor starts at angle 0, so the first sample is zero. env stays at 1 through
            // the attack and begins to fall only after it.
            double c = 1, s = 0, env = 1;
            for (int i = 0; i < n; ++i) {
                float e;
                if (i < attackFrames) {
                    e = Synth::AttackDecay(Synth::TimeOf(i), attack, p.decay);
                } else {
                    e = static_cast<float>(env);
                    env *= fall;
                }
                if (i >= n - tail) e *= static_cast<float>(n - i) / tail;
                out[from + i] += amp * e * static_cast<float>(s);
                // Rotates (c, s) by the angle w. The new cosine waits in nc because the sine
                // update still needs the old one.
                const double nc = c * cw - s * sw;
                s = s * cw + c * sw;
                c = nc;
                if ((i & 1023) == 1023) {  // keep the phasor on the unit circle
                    const double r = 1.0 / std::sqrt(c * c + s * s);
                    c *= r;
                    s *= r;
                }
            }
        }
    }
}

// A burst of filtered noise: band-pass around `centre(t)`, shaped by `env(t)`.
template <class C, class E>
void NoiseBurst(Buffer& out, double start, double length, std::uint32_t seed, C centre, float q, E env,
                float gain = 1, bool lowpass = false) {
    const int from = Synth::Frames(start);
    const int n = Synth::Frames(length);
    if (out.size() < static_cast<std::size_t>(from + n)) out.resize(from + n, 0.0f);
    const int tail = std::min(n, Synth::Frames(0.004));
    // The generator and the filter live for one burst only, so a burst depends on its own
    // arguments and not on what was rendered before it.
    Synth::Noise noise(seed);
    Synth::Svf f;
    for (int i = 0; i < n; ++i) {
        const double t = Synth::TimeOf(i);
        const float fade = i >= n - tail ? static_cast<float>(n - i) / tail : 1.0f;
        // The centre is read again for every frame, which lets a burst sweep its filter. With
        // lowpass set, centre(t) acts as the cutoff instead.
        const auto o = f.Process(noise.White(), static_cast<float>(centre(t)), q);
        out[from + i] += gain * (lowpass ? o.low : o.band) * env(t) * fade;
    }
}

// Starts at from and closes 63 % of the gap to to in each tau. From 85 to 35 with tau 0.08, the
// value at 0.08 s is about 53.4.
double ExpGlide(double from, double to, double t, double tau) {
    return to + (from - to) * std::exp(-t / tau);
}

// Because the level is set here, gains inside a generator only matter relative to each other, and
// their sum may pass 1 on the way.
Buffer Finish(Buffer b, float peak, double fadeOut = 0.01, double fadeIn = 0.0008) {
    Synth::Normalize(b, peak);
    Synth::FadeIn(b, fadeIn);
    Synth::FadeOut(b, fadeOut);
    return b;
}

// ---------------------------------------------------------------- loops

// Loops are built from two layers: a tonal layer whose every frequency fits a whole number of
// cycles into the loop (periodic by construction), and a noise layer made seamless by a
// cross-fade. Filters start a little before the kept part so it is in their steady state.

Buffer EngineLoop() {
    // Two seconds hold 124 cycles of 62 Hz, 62 of 31 Hz and one of the 0.5 Hz drift. A new
    // frequency must also give a whole number when doubled, or the loop clicks.
    const int n = Synth::Frames(2.0);
    Buffer tonal(n);
    {
        Synth::Svf lp;
        double value = 0;
        // The input is periodic, so starting a little before 0 lets the filter settle.
        for (int i = -Synth::Frames(0.1); i < n; ++i) {
            const double t = Synth::TimeOf(i);
            // 62 Hz hum with a slow 0.5 Hz drift of a few hertz and a 31 Hz firing pulse.
            const double phase = kTwoPi * 62.0 * t + 4.0 * std::sin(kTwoPi * 0.5 * t);
            static constexpr float amps[] = {1.0f, 0.62f, 0.45f, 0.3f, 0.2f, 0.12f, 0.08f};
            const double x = std::fmod(phase, kTwoPi);
            const double twoCos = 2 * std::cos(x);
            double prev = 0, cur = std::sin(x);
            float s = 0;
            for (float a : amps) {
                s += a * static_cast<float>(cur);
                const double next = twoCos * cur - prev;
                prev = cur;
                cur = next;
            }
            const float pulse = 0.72f + 0.28f * static_cast<float>(std::sin(kTwoPi * 31.0 * t));
            // The filter also runs for negative i, where its output is dropped; starting it at
            // frame 0 would put its settling transient into the loop.
            value = lp.Process(s * pulse, 900.0f, 0.7f).low;
            if (i >= 0) tonal[i] = static_cast<float>(value);
        }
    }
    const int fade = Synth::Frames(0.25);
    const int warm = Synth::Frames(0.1);
    // Noise has no period, so a further 0.25 s is rendered past the loop end for CrossfadeLoop to
    // blend. The 31 Hz pulse fits the loop exactly, so both sides of the blend pulse in step.
    Buffer noise(n + fade);
    {
        Synth::Noise nz(0xE1A1);
        Synth::Svf lp;
        for (int i = -warm; i < n + fade; ++i) {
            const double t = Synth::TimeOf(i);
            const float pulse = 0.6f + 0.4f * static_cast<float>(std::sin(kTwoPi * 31.0 * t));
            const float v = lp.Process(nz.Pink(), 380.0f, 0.6f).low * pulse;
            if (i >= 0) noise[i] = v;
        }
    }
    noise = Synth::CrossfadeLoop(noise, n);
    // With both layers at the same peak, 0.8 and 0.3 below are true mixing ratios. Their sum can
    // reach 1.1, which the last Normalize brings to 0.6.
    Synth::Normalize(tonal, 1.0f);
    Synth::Normalize(noise, 1.0f);
    Buffer out(n);
    for (int i = 0; i < n; ++i) out[i] = 0.8f * tonal[i] + 0.3f * noise[i];
    Synth::Normalize(out, 0.6f);
    return out;
}

Buffer WheelsLoop() {
    const int n = Synth::Frames(2.0);
    // 15 chain ticks per loop (5880 frames apart), each a short band-passed click.
    Buffer ticks(n, 0.0f);
    // 15 * 5880 is exactly the 88200 frames of the loop, so the gap from the last tick to the
    // first one of the next pass equals the others.
    for (int k = 0; k < 15; ++k) {
        const double start = Synth::TimeOf(600 + 5880 * k);
        // Varies the ticks without randomness: the gains go 0.55, 0.675, 0.8, 0.6125, 0.7375 and
        // then repeat, three times per loop.
        const float gain = 0.55f + 0.25f * static_cast<float>((k * 7) % 5) / 4.0f;
        NoiseBurst(
            ticks, start, 0.02, 0x7100 + k, [](double) { return 1800.0; }, 2.5f,
            [](double t) { return Synth::AttackDecay(t, 0.0004, 0.0028); }, gain);
    }
    // Holds the layer to n frames for the mix below. The last tick starts at frame 82920 and lasts
    // 0.02 s, so it ends well before the wrap and is not cut.
    ticks.resize(n);
    const int fade = Synth::Frames(0.3);
    const int warm = Synth::Frames(0.1);
    Buffer roll(n + fade);
    {
        Synth::Noise nz(0x3EE1);
        Synth::Svf lp;
        Synth::Svf bp, smooth;
        for (int i = -warm; i < n + fade; ++i) {
            // One pink sample feeds both the low rumble and the grit, so the two move together as
            // one surface noise.
            const float w = nz.Pink();
            const float grit = smooth.Process(bp.Process(w, 900.0f, 2.0f).band, 1500.0f, 0.7f).low;
            const float v = lp.Process(w, 260.0f, 0.7f).low + 0.3f * grit;
            if (i >= 0) roll[i] = v;
        }
    }
    roll = Synth::CrossfadeLoop(roll, n);
    // A soft whirr of the wheels: 8 Hz and 16 Hz beats on a 120 Hz tone (all whole cycles).
    Buffer whirr(n);
    for (int i = 0; i < n; ++i) {
        const double t = Synth::TimeOf(i);
        whirr[i] =
            static_cast<float>(std::sin(kTwoPi * 120.0 * t) * (0.6 + 0.4 * std::sin(kTwoPi * 8.0 * t)));
    }
    // whirr needs no scaling: its amplitude factor runs from 0.2 to 1.0, so it cannot exceed 1.
    Synth::Normalize(ticks, 1.0f);
    Synth::Normalize(roll, 1.0f);
    Buffer out(n);
    for (int i = 0; i < n; ++i) out[i] = 0.75f * roll[i] + 0.15f * ticks[i] + 0.15f * whirr[i];
    Synth::Normalize(out, 0.55f);
    return out;
}

Buffer JetpackLoop() {
    const int n = Synth::Frames(2.0);
    const int fade = Synth::Frames(0.3);
    // The warm-up is twice that of the other loops, as the 7 Hz filters below take longer to
    // settle.
    const int warm = Synth::Frames(0.2);
    Buffer roar(n + fade);
    {
        Synth::Noise nz(0x7E7);
        // The flutter has its own noise source, so its slow movement does not follow the audible
        // hiss.
        Synth::Noise lfoNoise(0x1F0);
        Synth::Svf body, growl, rumble, top;
        Synth::OnePole lfo, lfo2;
        for (int i = -warm; i < n + fade; ++i) {
            const float w = nz.White();
            // A slowly wandering flutter of the flame.
            const float flutter = lfo2.Lowpass(lfo.Lowpass(lfoNoise.White(), 7.0f), 7.0f) * 9.0f;
            // Flutter acts twice: here it moves the cutoff around 1100 Hz, and below it scales the
            // loudness of the whole roar.
            const float b = body.Process(w, 1100.0f + 250.0f * flutter, 0.6f).low;
            const float g = growl.Process(w, 420.0f, 1.2f).band;
            const float r = rumble.Process(nz.Brown(), 150.0f, 0.8f).low;
            const float v =
                top.Process((0.55f * b + 0.5f * g + 0.9f * r) * (1.0f + 0.3f * flutter), 3000.0f, 0.7f).low;
            if (i >= 0) roar[i] = v;
        }
    }
    roar = Synth::CrossfadeLoop(roar, n);
    Buffer tonal(n);
    // 45 Hz and 90 Hz make 90 and 180 cycles in the loop. The 0.7 offset shifts the second tone
    // but leaves it periodic.
    for (int i = 0; i < n; ++i) {
        const double t = Synth::TimeOf(i);
        tonal[i] = static_cast<float>(std::sin(kTwoPi * 45.0 * t) + 0.4 * std::sin(kTwoPi * 90.0 * t + 0.7));
    }
    Synth::Normalize(roar, 1.0f);
    Synth::Normalize(tonal, 1.0f);
    Buffer out(n);
    for (int i = 0; i < n; ++i) out[i] = 0.85f * roar[i] + 0.2f * tonal[i];
    Synth::Normalize(out, 0.7f);
    return out;
}

// ---------------------------------------------------------------- one-shots

Buffer JetpackIgnite() {
    Buffer b;
    NoiseBurst(
        b, 0, 1.0, 0x1617,
        [](double t) {
            // The two pieces meet at 0.15 s: the rise ends at 250 + 2800 = 3050, where the glide
            // down to 900 starts. Changing one number without the other makes the filter jump.
            return t < 0.15 ? 250.0 + 2800.0 * (t / 0.15) : ExpGlide(3050.0, 900.0, t - 0.15, 0.25);
        },
        0.8f, [](double t) { return Synth::AttackDecay(t, 0.03, 0.35); }, 1.0f, true);
    Sweep(
        b, 0, 0.6, [](double t) { return ExpGlide(85.0, 35.0, t, 0.08); },
        [](double t) { return Synth::AttackDecay(t, 0.005, 0.12); }, 0.8f, 2);
    return Finish(std::move(b), 0.8f, 0.08);
}

// Two noise layers share one envelope that is zero at both ends: a band-pass sweep for the
// movement and a quieter low-pass body under it. The second uses seed + 1 so that the layers are
// not copies of each other.
Buffer Whoosh(double length, double low, double high, std::uint32_t seed) {
    Buffer b;
    auto shape = [length](double t) {
        const double x = std::clamp(t / length, 0.0, 1.0);
        return std::pow(x, 1.2) * std::pow(1.0 - x, 2.0) * 9.5;  // peak near 40 %
    };
    NoiseBurst(
        b, 0, length, seed,
        [=](double t) {
            // The squared half sine takes the centre from low up to high at mid-length and back.
            // For 350 and 2600, a quarter of the way in gives 1475 Hz.
            const double s = std::sin(0.5 * kTwoPi * std::clamp(t / length, 0.0, 1.0));
            return low + (high - low) * s * s;
        },
        1.4f, [=](double t) { return static_cast<float>(shape(t)); });
    NoiseBurst(
        b, 0, length, seed + 1, [](double) { return 500.0; }, 0.7f,
        [=](double t) { return static_cast<float>(shape(t) * 0.5); }, 1.0f, true);
    return Finish(std::move(b), 0.7f, 0.02, 0.002);
}

Buffer Pop(double high, double low, double decay, std::uint32_t seed) {
    Buffer b;
    Sweep(
        b, 0, 0.02 + decay * 6, [=](double t) { return ExpGlide(high, low, t, 0.012); },
        [=](double t) { return Synth::AttackDecay(t, 0.0015, decay); });
    NoiseBurst(
        b, 0, 0.03, seed, [](double) { return 3200.0; }, 1.0f,
        [](double t) { return Synth::AttackDecay(t, 0.0005, 0.004); }, 0.6f);
    return Finish(std::move(b), 0.8f);
}

// Three layers scale with freq, so 2000 gives tones at 2000 and 3000 Hz and noise around 5000 Hz.
// The higher a layer, the faster it decays. The fade-in is shorter than the default so it does not
// blunt the 0.6 ms attack.
Buffer Click(double freq, float peak) {
    Buffer b;
    Sweep(
        b, 0, 0.06, [=](double) { return freq; },
        [](double t) { return Synth::AttackDecay(t, 0.0006, 0.006); });
    Sweep(
        b, 0, 0.06, [=](double) { return freq * 1.5; },
        [](double t) { return Synth::AttackDecay(t, 0.0006, 0.004); }, 0.5f);
    NoiseBurst(
        b, 0, 0.02, 0xC11C, [=](double) { return freq * 2.5; }, 1.2f,
        [](double t) { return Synth::AttackDecay(t, 0.0003, 0.0015); }, 0.35f);
    return Finish(std::move(b), peak, 0.01, 0.0003);
}

// Strikes add up, so an earlier one rings on under the next. Each start in strikes must lie before
// length, since a strike gets only the time that is left: one at 0.11 in a 1.4 s clip rings for
// 1.29 s.
Buffer Bell(double f0, std::initializer_list<double> strikes, double length, std::uint32_t seed) {
    Buffer b;
    for (double s : strikes) {
        Strike(b, s, length - s, f0,
               {{1.0, 1.0f, 0.9},
                {1.48, 0.55f, 0.6},
                {2.11, 0.4f, 0.45},
                {2.63, 0.25f, 0.3},
                {3.41, 0.15f, 0.2}},
               1.0f, 0.001, 0.0035);
        NoiseBurst(
            b, s, 0.02, seed++, [=](double) { return f0 * 2.0; }, 2.0f,
            [](double t) { return Synth::AttackDecay(t, 0.0003, 0.002); }, 0.4f);
    }
    b.resize(Synth::Frames(length));
    // The lowest partial decays over 0.9 s and still has about 21 % of its level after 1.4 s, so a
    // long fade is needed to end it smoothly.
    return Finish(std::move(b), 0.7f, 0.2);
}

Buffer Chime(double f) {
    Buffer b(Synth::Frames(1.4), 0.0f);
    for (int i = 0; i < static_cast<int>(b.size()); ++i) {
        const double t = Synth::TimeOf(i);
        const double index = 2.2 * std::exp(-t / 0.35);
        const double fm =
            std::sin(kTwoPi * std::fmod(f * t, 1.0) + index * std::sin(kTwoPi * std::fmod(3.5 * f * t, 1.0)));
        b[i] = static_cast<float>(fm * Synth::AttackDecay(t, 0.002, 0.5) +
                                  0.3 * std::sin(kTwoPi * 2 * f * t) * Synth::AttackDecay(t, 0.002, 0.25));
    }
    return Finish(std::move(b), 0.65f, 0.2);
}

// Two notes a fifth apart. The first closes between 0.069 and 0.075 s while the second opens at
// 0.07 s, so they overlap for 5 ms and leave no gap.
Buffer Coin() {
    Buffer b;
    Sweep(
        b, 0, 0.075, [](double) { return 880.0; },
        [](double t) { return std::min(1.0, t / 0.002) * std::clamp((0.075 - t) / 0.006, 0.0, 1.0); }, 0.8f,
        3, 0.3f);
    Sweep(
        b, 0.07, 0.33, [](double) { return 1318.5; },
        [](double t) { return Synth::AttackDecay(t, 0.002, 0.11); }, 1.0f, 3, 0.3f);
    return Finish(std::move(b), 0.6f, 0.02, 0.001);
}

Buffer GemSparkle() {
    Buffer b;
    static constexpr double notes[] = {2093.0, 2349.3, 2637.0, 3136.0, 3520.0, 4186.0};
    static constexpr double times[] = {0.0, 0.05, 0.1, 0.15, 0.2, 0.27};
    // Rising notes get quieter, from gain 1.0 down to 0.6. The last one starts at 0.27 s and ends
    // at 0.87 s, so the resize to 0.9 s adds a little silence.
    for (int k = 0; k < 6; ++k)
        Strike(b, times[k], 0.6, notes[k], {{1.0, 1.0f, 0.12}, {2.76, 0.25f, 0.05}}, 1.0f - 0.08f * k, 0.001);
    NoiseBurst(
        b, 0, 0.6, 0x5BA4, [](double) { return 7000.0; }, 1.0f,
        [](double t) { return Synth::AttackDecay(t, 0.01, 0.25); }, 0.1f);
    b.resize(Synth::Frames(0.9));
    return Finish(std::move(b), 0.6f, 0.1);
}

// The tone rises by a constant ratio, 500 to 2500 Hz in 0.18 s with 1118 Hz halfway, then holds.
// The closing strike enters at 0.16 s, just before the rise is complete.
Buffer GemShot() {
    Buffer b;
    Sweep(
        b, 0, 0.3, [](double t) { return 500.0 * std::pow(5.0, std::min(t / 0.18, 1.0)); },
        [](double t) { return Synth::AttackDecay(t, 0.005, 0.12); }, 0.7f, 2);
    NoiseBurst(
        b, 0, 0.25, 0x6E5, [](double t) { return 800.0 + 6000.0 * std::min(t / 0.18, 1.0); }, 1.5f,
        [](double t) { return Synth::AttackDecay(t, 0.01, 0.08); }, 0.6f);
    Strike(b, 0.16, 0.44, 3136.0, {{1.0, 1.0f, 0.22}, {2.0, 0.3f, 0.1}}, 0.8f);
    b.resize(Synth::Frames(0.6));
    return Finish(std::move(b), 0.7f, 0.06);
}

// Brass-like note: harmonics falling off with the number, a soft attack.
void Brass(Buffer& b, double start, double length, double f, double decay, float gain) {
    Sweep(
        b, start, length, [f](double t) { return f * (1.0 + 0.003 * std::sin(kTwoPi * 5.0 * t)); },
        [=](double t) { return Synth::AttackDecay(t, 0.012, decay); }, gain, 8, 0.55f);
}

Buffer RecordFanfare() {
    Buffer b;
    static constexpr double notes[] = {523.25, 659.25, 783.99, 1046.5};
    // The run starts a note every 0.11 s, each lasting 0.3 s, so neighbours overlap. The last one
    // sounds until 0.63 s, into the chord that enters at 0.45 s.
    for (int k = 0; k < 4; ++k) Brass(b, 0.11 * k, 0.3, notes[k], 0.09, 0.8f);
    // All four notes return together as a chord, each with a lower gain because they add up.
    for (double f : notes) Brass(b, 0.45, 1.45, f, 0.6, 0.55f);
    Strike(b, 0.45, 0.8, 2093.0, {{1.0, 1.0f, 0.15}, {1.5, 0.6f, 0.12}, {2.0, 0.4f, 0.1}}, 0.3f);
    b.resize(Synth::Frames(1.9));
    return Finish(std::move(b), 0.75f, 0.25);
}

// A falling sine gives the weight and low-passed noise the impact. The noise decays in 45 % of the
// body's time, and its cutoff drops towards 35 % of noiseCut, for example from 600 to 210 Hz.
Buffer Thud(double high, double low, double length, double decay, double noiseCut, float crunch,
            std::uint32_t seed) {
    Buffer b;
    Sweep(
        b, 0, length, [=](double t) { return ExpGlide(high, low, t, 0.05); },
        [=](double t) { return Synth::AttackDecay(t, 0.003, decay); }, 1.0f, 2, 0.3f);
    NoiseBurst(
        b, 0, length, seed, [=](double t) { return ExpGlide(noiseCut, noiseCut * 0.35, t, 0.06); }, 0.7f,
        [=](double t) { return Synth::AttackDecay(t, 0.002, decay * 0.45); }, 0.8f, true);
    // A crunch of 0 skips this layer entirely, as landing_thump does.
    if (crunch > 0)
        NoiseBurst(
            b, 0, 0.2, seed + 1, [](double) { return 1500.0; }, 0.8f,
            [](double t) { return Synth::AttackDecay(t, 0.001, 0.03); }, crunch);
    b.resize(Synth::Frames(length));
    return Finish(std::move(b), 0.9f, 0.05);
}

Buffer ConfettiPop() {
    Buffer b = Pop(700.0, 200.0, 0.03, 0xC0F);
    // Pop returns a finished clip at peak 0.8. Raising it to 1 gives the gains of the layers below
    // a known reference.
    Synth::Normalize(b, 1.0f);
    NoiseBurst(
        b, 0, 0.06, 0xC10, [](double) { return 1200.0; }, 1.5f,
        [](double t) { return Synth::AttackDecay(t, 0.001, 0.02); }, 0.8f);
    Synth::Noise r(0xC11);
    for (int k = 0; k < 40; ++k) {
        // The power crowds the crackles towards the start: a draw of 0.5 lands at about 0.235 s,
        // not at 0.35 s. The draws for t, f and g share one generator, so reordering them changes
        // the sound.
        const double t = 0.05 + 0.6 * std::pow(r.Uniform(), 1.7);
        const double f = 4000.0 + 3000.0 * r.Uniform();
        const float g = 0.15f + 0.2f * r.Uniform();
        NoiseBurst(
            b, t, 0.012, 0xC20 + k, [=](double) { return f; }, 3.0f,
            [](double x) { return Synth::AttackDecay(x, 0.0003, 0.0015); }, g * 3.0f);
    }
    for (int k = 0; k < 3; ++k)
        Strike(b, 0.08 + 0.09 * k, 0.4, 2637.0 + 520.0 * k, {{1.0, 1.0f, 0.08}}, 0.15f, 0.001);
    b.resize(Synth::Frames(1.0));
    return Finish(std::move(b), 0.75f, 0.1);
}

Buffer Detach() {
    Buffer b;
    // The ratios are far from whole numbers, so the partials do not fuse into one pitch and the
    // hit sounds metallic.
    Strike(b, 0, 0.5, 380.0, {{1.0, 1.0f, 0.25}, {2.68, 0.7f, 0.15}, {4.39, 0.5f, 0.1}, {6.45, 0.3f, 0.07}});
    NoiseBurst(
        b, 0, 0.05, 0xDE7, [](double) { return 2500.0; }, 1.2f,
        [](double t) { return Synth::AttackDecay(t, 0.0005, 0.01); }, 0.5f);
    Sweep(
        b, 0, 0.2, [](double) { return 120.0; }, [](double t) { return Synth::AttackDecay(t, 0.002, 0.05); },
        0.6f);
    b.resize(Synth::Frames(0.5));
    return Finish(std::move(b), 0.75f, 0.05);
}

Buffer Boing() {
    Buffer b;
    Sweep(
        b, 0, 0.45,
        [](double t) {
            // The pitch climbs from 220 to 320 Hz while an 11 Hz wobble of up to 90 Hz dies out,
            // making about five swings in 0.45 s.
            return 220.0 + 100.0 * (t / 0.45) + 90.0 * std::sin(kTwoPi * 11.0 * t) * std::exp(-t / 0.18);
        },
        [](double t) { return Synth::AttackDecay(t, 0.004, 0.16); }, 1.0f, 2, 0.3f);
    return Finish(std::move(b), 0.7f, 0.03);
}

Buffer Pickup() {
    Buffer b;
    Sweep(
        b, 0, 0.18, [](double t) { return 600.0 * std::pow(1.85, std::min(t / 0.08, 1.0)); },
        [](double t) { return Synth::AttackDecay(t, 0.003, 0.05); }, 1.0f, 2, 0.2f);
    return Finish(std::move(b), 0.55f, 0.02);
}

Buffer Drop() {
    Buffer b;
    Sweep(
        b, 0, 0.16, [](double t) { return ExpGlide(500.0, 240.0, t, 0.03); },
        [](double t) { return Synth::AttackDecay(t, 0.002, 0.045); });
    NoiseBurst(
        b, 0, 0.08, 0xD70, [](double) { return 400.0; }, 0.7f,
        [](double t) { return Synth::AttackDecay(t, 0.001, 0.02); }, 0.5f, true);
    return Finish(std::move(b), 0.6f, 0.02);
}

// The tone triples from 300 to 900 Hz in 50 ms; the strike at 0.04 s lands as the rise ends and
// lasts to the clip's end at 0.3 s.
Buffer AddItem() {
    Buffer b;
    Sweep(
        b, 0, 0.2, [](double t) { return 300.0 * std::pow(3.0, std::min(t / 0.05, 1.0)); },
        [](double t) { return Synth::AttackDecay(t, 0.002, 0.07); });
    Strike(b, 0.04, 0.26, 1318.5, {{1.0, 1.0f, 0.09}, {2.0, 0.2f, 0.05}}, 0.5f);
    b.resize(Synth::Frames(0.3));
    return Finish(std::move(b), 0.6f, 0.03);
}

Buffer Merge() {
    Buffer b;
    Strike(b, 0, 0.8, 1318.5, {{1.0, 1.0f, 0.22}, {2.0, 0.25f, 0.12}, {3.0, 0.1f, 0.08}}, 0.8f);
    Strike(b, 0.09, 0.71, 1760.0, {{1.0, 1.0f, 0.3}, {2.0, 0.25f, 0.15}, {3.0, 0.1f, 0.08}}, 0.9f);
    NoiseBurst(
        b, 0.09, 0.5, 0x3E6, [](double) { return 7500.0; }, 1.0f,
        [](double t) { return Synth::AttackDecay(t, 0.01, 0.15); }, 0.12f);
    b.resize(Synth::Frames(0.8));
    return Finish(std::move(b), 0.65f, 0.1);
}

Buffer Confirm() {
    Buffer b;
    static constexpr double notes[] = {1046.5, 1318.5, 1568.0};
    // Each strike is shortened by its own delay, so all three notes end together at 0.8 s.
    for (int k = 0; k < 3; ++k)
        Strike(b, 0.08 * k, 0.8 - 0.08 * k, notes[k], {{1.0, 1.0f, 0.25}, {2.0, 0.2f, 0.12}}, 0.8f);
    b.resize(Synth::Frames(0.8));
    return Finish(std::move(b), 0.65f, 0.12);
}

using Generator = Buffer (*)();
// Built on first use and kept for the life of the program. A vector keeps the written order, which
// Names passes on. Generators that take arguments are wrapped in lambdas without captures, since
// only those convert to a plain function pointer.
const std::vector<std::pair<std::string, Generator>>& Table() {
    static const std::vector<std::pair<std::string, Generator>> table = {
        {"engine_loop", EngineLoop},
        {"wheels_loop", WheelsLoop},
        {"jetpack_loop", JetpackLoop},
        {"jetpack_ignite", JetpackIgnite},
        {"whoosh", [] { return Whoosh(0.6, 350.0, 2600.0, 0x5001); }},
        {"whoosh_short", [] { return Whoosh(0.3, 500.0, 3200.0, 0x5002); }},
        {"pop", [] { return Pop(900.0, 250.0, 0.025, 0x9001); }},
        {"pop_small", [] { return Pop(1500.0, 500.0, 0.015, 0x9002); }},
        {"click", [] { return Click(2000.0, 0.5f); }},
        {"click_soft", [] { return Click(1200.0, 0.4f); }},
        {"bell_ring1",
         [] {
             return Bell(2350.0, {0.0, 0.11}, 1.4, 0xBE11);
         }},
        {"bell_ring2",
         [] {
             return Bell(2150.0, {0.0, 0.09, 0.18}, 1.5, 0xBE12);
         }},
        {"chime", [] { return Chime(1046.5); }},
        {"chime_high", [] { return Chime(1568.0); }},
        {"coin", Coin},
        {"gem_sparkle", GemSparkle},
        {"gem_shot", GemShot},
        {"record_fanfare", RecordFanfare},
        {"crash_thud", [] { return Thud(100.0, 40.0, 0.8, 0.18, 600.0, 0.4f, 0xC4A5); }},
        {"landing_thump", [] { return Thud(100.0, 50.0, 0.5, 0.1, 350.0, 0.0f, 0x1A4D); }},
        {"confetti_pop", ConfettiPop},
        {"detach", Detach},
        {"boing", Boing},
        {"pickup", Pickup},
        {"drop", Drop},
        {"add_item", AddItem},
        {"merge", Merge},
        {"confirm", Confirm},
    };
    return table;
}
}  // namespace

const std::vector<std::string>& ProceduralSounds::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (auto& [name, gen] : Table()) v.push_back(name);
        return v;
    }();
    return names;
}

// Nothing is cached: each call synthesises the whole clip again, so a caller that plays a sound
// often should keep the pointer. The name must match exactly.
AudioClipPtr ProceduralSounds::Generate(std::string_view name) {
    for (auto& [n, gen] : Table())
        if (n == name) return std::make_shared<AudioClip>(n, gen());
    return nullptr;
}

}  // namespace engine
