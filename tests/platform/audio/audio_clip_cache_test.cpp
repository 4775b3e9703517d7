/*
 * Exercises the on-disk cache of synthesised clips by storing real procedural sounds in temporary
 * directories and reading them back. A clip is found again only under the same name, sample rate
 * and build key; otherwise Load returns false and Length returns -1. Load checks the samples as
 * well, while Length relies on the header and the file size, so the two can disagree about a
 * damaged file. Store has to come first, and it creates the directory when needed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/AudioClipCache.h"
#include "platform/audio/ProceduralSounds.h"
#include "support/CountingAllocator.h"
#include "support/TempDir.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// Returns a copy, since the clip that owns the samples may be released when the expression ends.
// The name must be one the synthesiser knows, because a null clip is not handled.
std::vector<float> SoundOf(const char* name) {
    return ProceduralSounds::Generate(name)->samples();
}

TEST(AudioClipCache, KeepsAClipBitForBitForTheSameSynthesis) {
    testsupport::TempDir dir("clipcache");
    const AudioClipCache cache(dir / "sounds", AudioClipCache::BuildKey());
    const std::vector<float> made = SoundOf("coin");
    std::vector<float> read;
    EXPECT_FALSE(cache.Load("coin", 44100, read)) << "nothing kept yet";
    EXPECT_EQ(cache.Length("coin", 44100), -1);
    ASSERT_TRUE(cache.Store("coin", 44100, made));  // makes the directory
    ASSERT_TRUE(cache.Load("coin", 44100, read));
    EXPECT_EQ(read, made);
    {
        // Asked at a sound's first play, in the middle of a frame.
        testsupport::AllocationCount count;
        // The count starts when its object is constructed, so this block holds nothing but the
        // length query and its checks.
        EXPECT_EQ(cache.Length("coin", 44100), static_cast<int>(made.size()));
        if (AllocationCounter::available()) EXPECT_EQ(count.count(), 0) << "reading a length allocates";
    }
    // The file is a 32-byte header followed by the raw floats: 1000 samples would take 32 + 4000 =
    // 4032 bytes.
    EXPECT_EQ(fs::file_size(cache.PathOf("coin")), 32 + made.size() * sizeof(float));
    // Nothing is left of the temporary file it was written to.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "sounds"), fs::directory_iterator()), 1);

    // Another synthesis (a changed synthesiser or version) or another rate does not read it.
    EXPECT_FALSE(AudioClipCache(dir / "sounds", AudioClipCache::BuildKey() + 1).Load("coin", 44100, read));
    EXPECT_FALSE(cache.Load("coin", 22050, read));
    // Length must honour the key and the rate just as Load does; otherwise a voice could be timed
    // by a clip that is then synthesised with another length.
    EXPECT_EQ(AudioClipCache(dir / "sounds", AudioClipCache::BuildKey() + 1).Length("coin", 44100), -1);
    EXPECT_EQ(cache.Length("coin", 22050), -1);
}

TEST(AudioClipCache, ALongDirectoryGivesTheSameLength) {
    testsupport::TempDir dir("clipcache");
    // The three parts make a path of over 600 characters, while each part stays below the usual
    // 255-character limit for a single name. A path buffer of modest fixed size would cut it
    // short.
    const fs::path deep =
        fs::path(dir.path()) / std::string(200, 'a') / std::string(200, 'b') / std::string(200, 'c');
    const AudioClipCache cache(deep.string(), AudioClipCache::BuildKey());
    const std::vector<float> made = SoundOf("coin");
    EXPECT_EQ(cache.Length("coin", 44100), -1);
    ASSERT_TRUE(cache.Store("coin", 44100, made));
    EXPECT_EQ(cache.Length("coin", 44100), static_cast<int>(made.size()));
}

TEST(AudioClipCache, ADamagedOrForeignFileIsAMissAndIsReplaced) {
    testsupport::TempDir dir("clipcache");
    const AudioClipCache cache(dir.path(), AudioClipCache::BuildKey());
    const std::vector<float> made = SoundOf("click");
    ASSERT_TRUE(cache.Store("click", 44100, made));
    const std::string path = cache.PathOf("click");
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        // The inner scope closes the stream before the loop below starts to rewrite the same file.
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    struct Case {
        const char* what;
        std::string content;
        bool headerHolds;  // the length can still be read from the header and the file's size
    };
    std::string flipped = bytes;
    // Flips one bit in the middle of the file, far past the header. The size stays the same, so
    // the size check cannot catch it.
    flipped[bytes.size() / 2] ^= 0x40;
    const std::vector<Case> cases = {
        {"empty", "", false},
        {"cut in the header", bytes.substr(0, 20), false},
        {"cut in the samples", bytes.substr(0, bytes.size() - 8), false},
        {"longer than its header", bytes + "xxxx", false},
        {"a sample changed", flipped, true},
        {"another program's file", "RIFF....WAVEfmt " + std::string(64, '\0'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.content;
        // Starts with a marker value, so that a failed Load which cleared or partly filled the
        // buffer would show.
        std::vector<float> read = {1.0f};
        EXPECT_FALSE(cache.Load("click", 44100, read));
        EXPECT_EQ(read, std::vector<float>{1.0f}) << "a miss leaves the caller's buffer alone";
        // A changed sample is found only by reading them all; its synthesis makes the same length.
        EXPECT_EQ(cache.Length("click", 44100), c.headerHolds ? static_cast<int>(made.size()) : -1);
        // Storing over the damaged file must succeed without deleting it first, and the clip must
        // then read back whole.
        ASSERT_TRUE(cache.Store("click", 44100, made));
        ASSERT_TRUE(cache.Load("click", 44100, read));
        EXPECT_EQ(read, made);
    }
}

TEST(AudioClipCache, RefusesNamesThatAreNotPlainAndDirectoriesItCannotWrite) {
    testsupport::TempDir dir("clipcache");
    const AudioClipCache cache(dir / "sounds", AudioClipCache::BuildKey());
    std::vector<float> read;
    // These cover a way out of the directory, a separator, no name at all and a leading dot.
    for (const char* name : {"../escape", "a/b", "", ".hidden"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(cache.Store(name, 44100, {0.5f}));
        EXPECT_FALSE(cache.Load(name, 44100, read));
    }
    // From inside "sounds", the first name would have landed here, one level up.
    EXPECT_FALSE(fs::exists(dir / "escape.clip"));
    // A file where the directory should be: nothing can be kept, and no stray file is made.
    std::ofstream(dir / "blocked") << "x";
    const AudioClipCache blocked(dir / "blocked", AudioClipCache::BuildKey());
    EXPECT_FALSE(blocked.Store("coin", 44100, {0.5f}));
    EXPECT_FALSE(blocked.Load("coin", 44100, read));
    EXPECT_FALSE(AudioClipCache("", AudioClipCache::BuildKey()).Store("coin", 44100, {0.5f}));
}

}  // namespace
}  // namespace engine
