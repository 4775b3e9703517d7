/*
 * Tests sound sources inside a scene that is stepped at 60 frames a second, with a null backend
 * recording what the mixer renders. Two views of the same sound are compared: what the source
 * reports through isPlaying and time, and what is found in the captured samples. The recording
 * starts with the scene's time, so a sample index divided by the rate can be set against the
 * simulated clock. The remaining tests cover cloning, activation, muting, running without an audio
 * system and the trace lines written for plays.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

namespace engine {
namespace {

constexpr int kRate = AudioMixer::kSampleRate;
constexpr float kFrame = 1.0f / 60.0f;

AudioClipPtr Tone(double seconds) {
    std::vector<float> s(static_cast<std::size_t>(std::lround(seconds * kRate)));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = 0.5f * static_cast<float>(std::sin(6.283185307179586 * 441.0 * i / kRate));
    return std::make_shared<AudioClip>("tone", std::move(s));
}

// A scene whose audio goes to a capturing null backend, with one sound object "beep".
struct AudioScene : ::testing::Test {
    Scene scene;
    // Not owned: the backend belongs to the audio system, so this pointer is good only while the
    // scene keeps that system.
    NullAudioBackend* backend = nullptr;
    AudioSystem* audio = nullptr;
    Template beepTemplate{"beep", [](Scene& s) {
                              GameObject* go = s.CreateGameObject("beep");
                              auto* src = go->AddComponent<SoundSource>();
                              // Turned off so that instantiating the template makes no sound and
                              // each test decides when playback starts.
                              src->playOnAwake(false);
                              src->clip(Tone(0.5));
                              return go;
                          }};
    GameObject* beep = nullptr;
    SoundSource* source = nullptr;

    void SetUp() override {
        auto b = std::make_unique<NullAudioBackend>(true);
        // Must be taken before the move below, which leaves the unique_ptr empty.
        backend = b.get();
        audio = scene.AddSystem<AudioSystem>(std::move(b));
        beep = scene.Instantiate(beepTemplate);
        source = beep->GetComponent<SoundSource>();
    }
    void Step(double seconds) {
        // Rounds to whole frames: 0.25 s is 15 frames, and 0.04 s is 2.4, which becomes 2.
        const int frames = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) scene.Frame(kFrame);
    }
    // Seconds of simulated time until the source stops playing (frame resolution).
    double SecondsUntilStopped(SoundSource& s, double limit = 10) {
        const double start = Time::unscaledTimeAsDouble;
        while (s.isPlaying() && Time::unscaledTimeAsDouble - start < limit) scene.Frame(kFrame);
        return Time::unscaledTimeAsDouble - start;
    }
    // Left channel of everything rendered so far.
    std::vector<float> Output() const {
        const auto& c = backend->captured();
        std::vector<float> left(c.size() / 2);
        for (std::size_t i = 0; i < left.size(); ++i) left[i] = c[2 * i];
        return left;
    }
    // Gives the buffer's size when nothing is heard from the starting index on.
    static std::size_t FirstSound(const std::vector<float>& s, std::size_t from = 0) {
        for (std::size_t i = from; i < s.size(); ++i)
            if (std::fabs(s[i]) > 1e-6f) return i;
        return s.size();
    }
    // Gives the index one past the last audible sample, or 0 when all is silent.
    static std::size_t LastSound(const std::vector<float>& s) {
        for (std::size_t i = s.size(); i > 0; --i)
            if (std::fabs(s[i - 1]) > 1e-6f) return i;
        return 0;
    }
};

struct TimingCase {
    float delay, pitch;
    // Delay plus the clip's 0.5 s divided by the pitch: for a delay of 0.1 and a pitch of 0.5, the
    // sound runs from 0.1 to 1.1 s.
    double expectedStart, expectedEnd;  // seconds after the play call
};
class SoundTiming : public AudioScene, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(SoundTiming, PlayingStateAndOutputFollowSimulatedTime) {
    const TimingCase c = GetParam();
    // Starting away from time zero shows that the output is placed by the moment of the call, not
    // by the start of the recording.
    Step(0.5);
    const double playedAt = Time::unscaledTimeAsDouble;
    source->pitch(c.pitch);
    source->PlayDelayed(c.delay);
    EXPECT_TRUE(source->isPlaying()) << "a scheduled sound counts as playing";
    // The margin of 0.02 s is a little more than a frame (0.0167 s), so the last frame run here
    // still ends before the sound does.
    while (Time::unscaledTimeAsDouble - playedAt < c.expectedEnd - 0.02) {
        scene.Frame(kFrame);
        ASSERT_TRUE(source->isPlaying()) << "stopped early at " << Time::unscaledTimeAsDouble - playedAt;
        const double into = Time::unscaledTimeAsDouble - playedAt - c.delay;
        // During the delay the elapsed value is negative and the reported time must stay at 0.
        // After that it counts position in the clip, so it advances at the rate of the pitch.
        EXPECT_NEAR(source->time(), std::max(0.0, into * c.pitch), 1e-3);
    }
    // Two frames, or 0.033 s, are enough to pass the end from at most 0.02 s before it.
    Step(0.04);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
    Step(0.2);
    const auto out = Output();
    EXPECT_NEAR(FirstSound(out) / double(kRate), playedAt + c.expectedStart, 2.0 / kRate);
    EXPECT_NEAR(LastSound(out) / double(kRate), playedAt + c.expectedEnd, 3.0 / kRate);
    EXPECT_EQ(audio->mixer().activeVoiceCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, SoundTiming,
                         ::testing::Values(TimingCase{0.0f, 1.0f, 0.0, 0.5},
                                           TimingCase{0.25f, 1.0f, 0.25, 0.75},
                                           TimingCase{0.0f, 2.0f, 0.0, 0.25},
                                           TimingCase{0.1f, 0.5f, 0.1, 1.1}));

TEST(SoundSourceAlone, TimeIsKeptEvenWithoutAnAudioSystem) {
    Scene bare;
    GameObject* go = bare.CreateGameObject("quiet");
    auto* s = go->AddComponent<SoundSource>();
    s->clip(Tone(0.5));
    s->PlayDelayed(0.5);
    int frames = 0;
    while (s->isPlaying() && frames < 600) {
        bare.Frame(kFrame);
        ++frames;
    }
    // 30 frames of delay and 30 of sound. With no mixer present, the source has to keep this time
    // by itself.
    EXPECT_EQ(frames, 60);
}

TEST_F(AudioScene, TimeRunsOnUnscaledTime) {
    // Scaled time stands still from here on, so a source that counted it would never finish.
    Time::timeScale = 0;
    source->Play();
    EXPECT_NEAR(SecondsUntilStopped(*source), 0.5, kFrame + 1e-6);
}

TEST_F(AudioScene, LoopKeepsPlayingAndWrapsItsTimeUntilStopped) {
    source->loop(true);
    source->Play();
    for (int i = 0; i < 200; ++i) {
        scene.Frame(kFrame);
        ASSERT_TRUE(source->isPlaying());
        ASSERT_GE(source->time(), 0.0f);
        ASSERT_LT(source->time(), 0.5f);
    }
    // Leaving the loop: the clip finishes the pass it is in (200 frames = 3.333 s, 0.333 s in).
    source->loop(false);
    // 0.167 s of the current pass is left, give or take a frame.
    EXPECT_NEAR(SecondsUntilStopped(*source), 0.5 - (200.0 / 60 - 3.0), kFrame + 1e-6);
    Step(0.1);
    // The last 0.1 s was stepped after the sound ended, so it is subtracted. The tolerance takes
    // in the frame by which the end can be noticed late.
    EXPECT_NEAR(LastSound(Output()) / double(kRate), Time::unscaledTimeAsDouble - 0.1, 0.04);
}

TEST_F(AudioScene, StopSilencesAtOnce) {
    source->loop(true);
    source->Play();
    Step(0.3);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    const double stoppedAt = Time::unscaledTimeAsDouble;
    Step(0.3);
    // The state changes at once, but the voice still fades for about 5 ms, which the tolerance of
    // 6 ms covers.
    EXPECT_NEAR(LastSound(Output()) / double(kRate), stoppedAt, 0.006);
}

TEST_F(AudioScene, ClonesPlayIndependently) {
    source->volume(0.4f);
    source->Play();
    Step(0.1);
    GameObject* copyObject = scene.Instantiate(*beep, nullptr);
    auto* copy = copyObject->GetComponent<SoundSource>();
    copy->CopySettingsFrom(*source);
    EXPECT_FLOAT_EQ(copy->volume(), 0.4f);
    EXPECT_FALSE(copy->isPlaying()) << "a copy takes the settings, not the playing state";
    copy->Play();
    Step(0.1);
    source->Stop();
    EXPECT_TRUE(copy->isPlaying());
    // The original has played for 0.2 s by now; the copy counts from its own start.
    EXPECT_NEAR(copy->time(), 0.1f, 1e-3f);
    Step(0.1);
    // The copy's voice is the one that remains, as the original has been stopped and its fade has
    // run out.
    EXPECT_EQ(audio->mixer().activeVoiceCount(), 1);
    // Destroying the copy stops its voice and leaves the original alone.
    source->Play();
    scene.Destroy(copyObject);
    Step(0.05);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(audio->mixer().activeVoiceCount(), 1);
    // The restarted original has used 0.05 s of its 0.5 s.
    EXPECT_NEAR(SecondsUntilStopped(*source), 0.45, kFrame + 1e-6);
}

TEST_F(AudioScene, SoundsFollowTheirObjectsActivation) {
    source->playOnAwake(true);
    source->loop(true);
    source->Play();
    Step(0.2);
    beep->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    // Gives the voice time to fade out before the mixer's count is read.
    Step(0.1);
    EXPECT_EQ(audio->mixer().activeVoiceCount(), 0);
    int warnings = 0;
    const int sink =
        Log::AddSink([&](Log::Level l, std::string_view) { warnings += l == Log::Level::Warning; });
    source->Play();  // an inactive object cannot play
    Log::RemoveSink(sink);
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(source->isPlaying());
    beep->SetActive(true);  // play-on-awake starts it again
    EXPECT_TRUE(source->isPlaying());
    // Activation starts the sound from the beginning; it does not resume where it was cut off.
    EXPECT_EQ(source->time(), 0.0f);
    Step(0.1);
    // Disabling just the component has to silence it as deactivating the whole object does.
    source->enabled(false);
    EXPECT_FALSE(source->isPlaying());
    Step(0.1);
    EXPECT_EQ(audio->mixer().activeVoiceCount(), 0);
}

TEST_F(AudioScene, MutedSourceIsSilentButKeepsTime) {
    source->mute(true);
    source->Play();
    Step(0.25);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.25f, 1e-3f);
    EXPECT_EQ(LastSound(Output()), 0u);
    source->mute(false);
    Step(0.1);
    // The source is unmuted 0.25 s into a 0.5 s clip, so there is still sound left to hear.
    EXPECT_GT(LastSound(Output()), 0u);
}

TEST_F(AudioScene, EveryPlayIsATraceLine) {
    const std::string path = ::testing::TempDir() + "/audio_trace.jsonl";
    ASSERT_TRUE(Trace::Open(path));
    source->volume(0.5f);
    source->pitch(1.2f);
    source->PlayDelayed(0.3f);
    GameObject* unnamed = scene.CreateGameObject("");
    auto* s = unnamed->AddComponent<SoundSource>();
    // Set before the clip is given, so that the explicit Play below is the one start that can
    // write a line.
    s->playOnAwake(false);
    s->clip(Tone(0.1));
    s->Play();
    s->Stop();  // no line
    // The file is closed before it is read back, so that no line is still waiting in a buffer.
    Trace::Close();
    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["ev"], "sound");
    EXPECT_EQ(lines[0]["name"], "beep");
    EXPECT_DOUBLE_EQ(lines[0]["volume"].get<double>(), 0.5);
    // The float 1.2f widened to double is about 1.20000005, which would fail this comparison. The
    // trace therefore has to write the short decimal form, and the same goes for the delay of 0.3.
    EXPECT_DOUBLE_EQ(lines[0]["pitch"].get<double>(), 1.2);
    EXPECT_DOUBLE_EQ(lines[0]["delay"].get<double>(), 0.3);
    EXPECT_EQ(lines[1]["name"], "tone") << "an unnamed object is traced by its clip";
    EXPECT_DOUBLE_EQ(lines[1]["delay"].get<double>(), 0.0);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace engine
