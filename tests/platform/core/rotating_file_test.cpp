// Bounded files: the rotating log and event file, and the bounded reader of input files.
#include "platform/core/RotatingFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/TextFile.h"

namespace {
namespace fs = std::filesystem;

// Goes through the stream buffers in binary mode, so sizes and line ends are exactly those on
// disk. A file that cannot be opened reads as an empty string.
std::string Read(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

struct TempDir {
    // The process id keeps test processes that run side by side apart. Two instances in one
    // process would share the directory, so a test makes only one at a time.
    fs::path path = fs::temp_directory_path() / ("liftoff-rotate-" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    // Runs on an early return from a failed ASSERT too, so no files are left for a later run.
    ~TempDir() { fs::remove_all(path); }
};
}  // namespace

TEST(RotatingFile, KeepsTheNewestLinesInAtMostTwoFilesOfTheLimit) {
    TempDir dir;
    const fs::path log = dir.path / "liftoff.log";
    {
        // The temporary stream closes at the end of this statement, so its 22 bytes are on disk
        // before Open looks at the file.
        std::ofstream(log) << "from an earlier start\n";  // appended to, counted in the size
    }
    engine::RotatingFile f;
    std::string error;
    ASSERT_TRUE(f.Open(log.string(), 100, error)) << error;
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(f.Write("line " + std::to_string(i) + " of the log\n"));
    const std::string current = Read(log), older = Read(log.string() + ".1");
    EXPECT_LE(current.size(), 100u);
    EXPECT_LE(older.size(), 100u);
    EXPECT_NE(current.find("line 49 of the log\n"), std::string::npos) << "the newest line is kept";
    EXPECT_EQ(current.back(), '\n') << "a line is never split between files";
    EXPECT_EQ(older.back(), '\n');
    EXPECT_FALSE(fs::exists(log.string() + ".2")) << "one older file only";
    struct stat st {};
    stat(log.c_str(), &st);
    // The mask drops the file type bits; what remains must be read and write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A single line longer than the limit still lands whole.
    const std::string big(300, 'x');
    ASSERT_TRUE(f.Write(big + "\n"));
    EXPECT_EQ(Read(log), big + "\n");
}

TEST(TextFile, ReadsUpToTheLimitAndRefusesDevicesDirectoriesAndMissingFiles) {
    TempDir dir;
    std::ofstream(dir.path / "small.txt") << "0.5 tap\n";
    // Exactly as long as the limit passed below, which shows that the limit itself is still
    // allowed.
    std::ofstream(dir.path / "exact.txt") << std::string(64, 'a');
    struct Case {
        std::string path;
        bool ok;
        const char* message;
    };
    const Case cases[] = {
        {(dir.path / "small.txt").string(), true, ""},
        {(dir.path / "exact.txt").string(), true, ""},
        {"/dev/zero", false, "/dev/zero is larger than the limit of 64 bytes"},
        {dir.path.string(), false, "is a directory"},
        {(dir.path / "none.txt").string(), false, "cannot read"},
    };
    for (const Case& c : cases) {
        std::string text, error;
        EXPECT_EQ(engine::TextFile::Read(c.path, 64, text, error), c.ok) << c.path;
        // Finding an empty message succeeds at position 0, so for the readable files this line
        // holds whatever error contains.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.path << ": " << error;
        if (!c.ok) EXPECT_TRUE(text.empty());
    }
    // 16u << 20 is a whole number of MiB and is printed as such; 1536 is not, so it stays in
    // bytes.
    EXPECT_EQ(engine::TextFile::SizeText(16u << 20), "16 MiB");
    EXPECT_EQ(engine::TextFile::SizeText(1536), "1536 bytes");
}
