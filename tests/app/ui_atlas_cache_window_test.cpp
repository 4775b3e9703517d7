#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Run.h"

namespace {
using namespace apptest;

std::vector<fs::path> FieldFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    if (!fs::exists(dir)) return out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".sdf") out.push_back(e.path());
    return out;
}

// A windowed start keeps the UI's glyph and sprite fields in the cache and a later start reads
// them back; either way, and after every kept file was damaged, the picture is the same to the
// byte. Headless runs leave the folder alone.
TEST(UiAtlasCacheWindow, ThePictureIsTheSameMadeReadBackOrMadeAgain) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    TempDir dir;
    const fs::path ui = dir / "xdg-cache" / "liftoff" / "ui";
    const auto shot = [&](const std::string& name) {
        const Result r = RunIn(dir, {"--screenshot", (dir / name).string(), "--after", "1", "--seed", "5",
                                     "--consent", "yes", "--profile-dir", (dir / ("p-" + name)).string()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return ReadFile(dir / name);
    };

    const Result headless = RunIn(dir, {"--headless", "--seed", "1", "--max-seconds", "2", "--profile-dir",
                                        (dir / "p-headless").string()});
    ASSERT_EQ(headless.exitCode, 0) << headless.err;
    EXPECT_FALSE(fs::exists(ui)) << "a headless run draws no UI";

    const std::string made = shot("made.png");
    ASSERT_GT(made.size(), 1000u);
    const std::vector<fs::path> kept = FieldFiles(ui);
    ASSERT_GT(kept.size(), 20u) << "glyphs and sprites of the first screen";
    bool glyph = false, sprite = false;
    for (const fs::path& f : kept) {
        glyph = glyph || f.filename().string().rfind("glyph-", 0) == 0;
        sprite = sprite || f.filename().string().rfind("sprite-", 0) == 0;
    }
    EXPECT_TRUE(glyph && sprite);

    EXPECT_EQ(shot("read.png"), made) << "read back from the cache";

    for (const fs::path& f : kept) WriteFile(f, "LFUISDF1 damaged");
    EXPECT_EQ(shot("again.png"), made) << "damaged files are made again";
    for (const fs::path& f : kept) EXPECT_GT(fs::file_size(f), 40u) << f << " was replaced";
}

}  // namespace
