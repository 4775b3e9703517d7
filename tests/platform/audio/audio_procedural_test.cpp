#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioClipCache.h"
#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/ProceduralSounds.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

namespace engine {
namespace {

bool IsLoop(const std::string& name) {
    return name.size() > 5 && name.ends_with("_loop");
}

double Rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / s.size());
}

class EverySound : public ::testing::TestWithParam<std::string> {};

TEST_P(EverySound, IsAudibleFiniteAndInRange) {
    const AudioClipPtr clip = ProceduralSounds::Generate(GetParam());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), GetParam());
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_GT(clip->length(), 0.04f);
    EXPECT_LT(clip->length(), 3.0f);
    float peak = 0;
    for (float s : clip->samples()) {
        ASSERT_TRUE(std::isfinite(s));
        peak = std::max(peak, std::fabs(s));
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.3f);
    EXPECT_GT(Rms(clip->samples()), 0.01);
}

TEST_P(EverySound, HasNoClickAtItsEdges) {
    const AudioClipPtr clip = ProceduralSounds::Generate(GetParam());
    const std::vector<float>& s = clip->samples();
    ASSERT_GT(s.size(), 2u);
    // Typical size of one sample-to-sample step inside the clip.
    double sum = 0;
    for (std::size_t i = 1; i < s.size(); ++i) sum += std::pow(s[i] - s[i - 1], 2);
    const double stepRms = std::sqrt(sum / (s.size() - 1));
    if (IsLoop(GetParam())) {
        // The wrap from the last sample to the first is an ordinary step.
        EXPECT_LE(std::fabs(s.front() - s.back()), 4 * stepRms + 1e-4);
        // And the neighbourhood of the seam is as loud as the rest: no dip or bump.
        const std::size_t w = 2205;
        std::vector<float> seam(s.end() - w, s.end());
        seam.insert(seam.end(), s.begin(), s.begin() + w);
        EXPECT_NEAR(Rms(seam) / Rms(s), 1.0, 0.35);
    } else {
        EXPECT_LT(std::fabs(s.front()), 0.01f);
        EXPECT_LT(std::fabs(s.back()), 0.01f);
    }
}

TEST_P(EverySound, IsTheSameEveryTime) {
    EXPECT_EQ(ProceduralSounds::Generate(GetParam())->samples(),
              ProceduralSounds::Generate(GetParam())->samples());
}

INSTANTIATE_TEST_SUITE_P(Names, EverySound, ::testing::ValuesIn(ProceduralSounds::Names()),
                         [](const auto& info) { return info.param; });

TEST(ProceduralSounds, LoopsTheGameNeedsExist) {
    const auto& names = ProceduralSounds::Names();
    for (const char* loop : {"engine_loop", "jetpack_loop"})
        EXPECT_NE(std::find(names.begin(), names.end(), loop), names.end()) << loop;
    EXPECT_EQ(ProceduralSounds::Generate("no_such_sound"), nullptr);
}

TEST(AudioClipLibrary, CachesKnownClipsRegistersCustomOnesAndWarnsOnUnknown) {
    const AudioClipPtr a = AudioClipLibrary::Get("coin");
    ASSERT_TRUE(a);
    EXPECT_EQ(AudioClipLibrary::Get("coin"), a) << "one shared clip per name";

    AudioClipLibrary::Register(std::make_shared<AudioClip>("custom_beep", std::vector<float>(100, 0.1f)));
    ASSERT_TRUE(AudioClipLibrary::Get("custom_beep"));
    EXPECT_EQ(AudioClipLibrary::Get("custom_beep")->sampleCount(), 100);
    const auto names = AudioClipLibrary::Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "custom_beep"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "coin"), 1);

    std::vector<std::string> warnings;
    const int sink = Log::AddSink([&](Log::Level l, std::string_view line) {
        if (l == Log::Level::Warning) warnings.emplace_back(line);
    });
    EXPECT_EQ(AudioClipLibrary::Get("missing_clip"), nullptr);
    Log::RemoveSink(sink);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("missing_clip"), std::string::npos);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A lazy clip is made on its first read, once, even when the game thread and the audio
// thread (or the background preloader) read it at the same moment.
TEST(AudioClipLazy, IsMadeOnceOnItsFirstReadFromAnyThread) {
    std::atomic<int> calls{0};
    const AudioClip clip("beep", [&] {
        ++calls;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return std::vector<float>(441, 0.2f);
    });
    EXPECT_FALSE(clip.made());
    EXPECT_EQ(calls, 0) << "nothing is synthesised before it is needed";
    std::vector<std::thread> readers;
    std::vector<const float*> seen(4);
    for (int i = 0; i < 4; ++i) readers.emplace_back([&, i] { seen[i] = clip.samples().data(); });
    for (auto& t : readers) t.join();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(clip.made());
    for (const float* p : seen) EXPECT_EQ(p, seen[0]);
    EXPECT_EQ(clip.sampleCount(), 441);
    EXPECT_FLOAT_EQ(clip.length(), 0.01f);
}

// A kept clip's length is read from its file's header: a headless run, which only advances its
// voices, never reads or makes the samples. A clip with no kept file is made when its length is
// first asked.
TEST(AudioClipLazy, AKeptClipsLengthIsKnownWithoutMakingIt) {
    testsupport::TempDir dir("cliplength");
    const std::vector<float> pickup = ProceduralSounds::Generate("pickup")->samples();
    ASSERT_TRUE(AudioClipCache(dir / "sounds", AudioClipCache::BuildKey()).Store("pickup", 44100, pickup));
    AudioClipLibrary::UseCache(dir / "sounds");
    const AudioClipPtr kept = AudioClipLibrary::Get("pickup");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->sampleCount(), static_cast<int>(pickup.size()));
    EXPECT_FLOAT_EQ(kept->length(), static_cast<float>(pickup.size()) / 44100.0f);
    EXPECT_FALSE(kept->made());
    EXPECT_EQ(kept->samples(), pickup);

    const AudioClipPtr unkept = AudioClipLibrary::Get("add_item");
    ASSERT_TRUE(unkept);
    EXPECT_EQ(unkept->sampleCount(),
              static_cast<int>(ProceduralSounds::Generate("add_item")->samples().size()));
    EXPECT_TRUE(unkept->made());
    AudioClipLibrary::UseCache("");
}

// The library's procedural clips sound exactly like the synthesiser's, however they were made.
TEST(AudioClipLazy, LibraryClipsMatchTheSynthesiserAfterABackgroundPreload) {
    AudioClipLibrary::PreloadInBackground();
    for (const std::string& name :
         {std::string("whoosh"), std::string("engine_loop"), std::string("click")}) {
        SCOPED_TRACE(name);
        const AudioClipPtr fromLibrary = AudioClipLibrary::Get(name);
        ASSERT_TRUE(fromLibrary);
        EXPECT_EQ(fromLibrary->samples(), ProceduralSounds::Generate(name)->samples());
    }
}

}  // namespace
}  // namespace engine
