// The run display drawn by the real binary in a window under Xvfb: during a flight the
// distance counter (top) and the fuel bar (low, clear of the horizon) stand where the layout
// puts them.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/prefs/SqlitePreferenceStore.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The window is 540 x 960: half the 1080 x 1920 reference the layout is written for.
constexpr int kW = 540, kH = 960;

struct Box {
    int count = 0;
    int x0 = kW, y0 = kH, x1 = -1, y1 = -1;
    float cx() const { return 0.5f * static_cast<float>(x0 + x1); }
    float cy() const { return 0.5f * static_cast<float>(y0 + y1); }
};

class RunDisplayScreenshot : public ::testing::Test {
protected:
    void TearDown() override {
        if (px_) stbi_image_free(px_);
    }
    static bool Has(const char* tool) {
        return std::system((std::string("command -v ") + tool + " > /dev/null 2>&1").c_str()) == 0;
    }
    // Pixels of the screenshot that pass `keep`, inside the rows [top, bottom).
    Box Find(int top, int bottom, const std::function<bool(int, int, int)>& keep) const {
        Box b;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < kW; ++x) {
                const unsigned char* p = px_ + (static_cast<std::size_t>(y) * kW + x) * 4;
                if (!keep(p[0], p[1], p[2])) continue;
                ++b.count;
                b.x0 = std::min(b.x0, x);
                b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y);
                b.y1 = std::max(b.y1, y);
            }
        return b;
    }

    testsupport::TempDir dir_{"hud"};
    unsigned char* px_ = nullptr;
};

TEST_F(RunDisplayScreenshot, DistanceAndFuelBarAreDrawnWhereTheLayoutPutsThem) {
    std::string wrap;
    if (!std::getenv("DISPLAY")) {
        if (!Has("xvfb-run")) GTEST_SKIP() << "no display and no xvfb-run";
        wrap = "xvfb-run -a -s \"-screen 0 1280x1024x24\" ";
    }
    // A player past the tutorial: tap to ride once the loading window has gone, hold from the
    // perfect launch zone on; two seconds after the launch the rider is high up and far out.
    const std::string profile = dir_ / "profile";
    fs::create_directories(profile);
    {
        std::string error;
        auto store = engine::SqlitePreferenceStore::Open(profile + "/profile.db", error);
        ASSERT_TRUE(store) << error;
        store->SetInt("isTutorialPassed", 2);
    }
    const std::string script = dir_ / "flight.script";
    std::ofstream(script) << "1 tap\n4.1 down\n9 up\n";
    const std::string shot = dir_ / "flight.png";
    const std::string cmd = wrap + LIFTOFF_BINARY +
                            " --seed 11 --consent yes --width 540 --height 960 --screenshot " + shot +
                            " --after 6.1 --script " + script + " --profile-dir " + profile + " > " +
                            dir_.path() + "/out.txt 2>&1";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << cmd;
    int w = 0, h = 0, n = 0;
    px_ = stbi_load(shot.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px_, nullptr) << shot;
    ASSERT_EQ(w, kW);
    ASSERT_EQ(h, kH);

    // The distance counter: big white figures centred 270 units below the top edge (135 px),
    // with a dark outline around them.
    const Box white = Find(60, 185, [](int r, int g, int b) { return r > 235 && g > 235 && b > 235; });
    EXPECT_GT(white.count, 600);
    EXPECT_NEAR(white.cx(), kW / 2.0f, 30);
    EXPECT_NEAR(white.cy(), 135, 20);
    const Box outline = Find(60, 185, [](int r, int g, int b) { return r < 60 && g < 60 && b < 90; });
    EXPECT_GT(outline.count, 300);
    EXPECT_NEAR(outline.cx(), white.cx(), 10);

    // The fuel bar stands 250 units above the bottom edge at twice its 300 x 34 size, inside a
    // dark frame 5 units wider all round: 115 .. 425 px across, 796 .. 840 px down.
    const Box frame = Find(770, 870, [](int r, int g, int b) {
        return std::abs(r - 23) < 18 && std::abs(g - 20) < 18 && std::abs(b - 41) < 18;
    });
    EXPECT_GT(frame.count, 500);
    EXPECT_NEAR(frame.x0, 115, 6);
    EXPECT_NEAR(frame.x1, 425, 6);
    EXPECT_NEAR(frame.y0, 796, 5);
    EXPECT_NEAR(frame.y1, 840, 6);
    // Inside it, the grey-violet back of the part of the tank already burnt.
    const Box back = Find(frame.y0, frame.y1 + 1, [](int r, int g, int b) {
        return std::abs(r - 69) < 12 && std::abs(g - 64) < 12 && std::abs(b - 92) < 12;
    });
    EXPECT_GT(back.count, 300);
    EXPECT_NEAR(back.x1, 420, 8);
}

}  // namespace
