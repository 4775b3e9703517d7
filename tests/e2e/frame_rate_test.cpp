// A run's outcome does not depend on the frame rate: the same touches at 30, 40, 60 and 144
// simulated frames per second give the same launch, the same landing and the same distance
// within a few per cent (touches land on frame boundaries, so they move by up to one frame).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Outcome {
    bool ran = false;
    bool crashed = false;
    double distance = 0;
    float factor = 0;  // the launch zone's jump factor at the end
    std::string output;
};

Outcome Play(const fs::path& dir, const std::string& script, int fps) {
    const fs::path profile = dir / ("p" + std::to_string(fps));
    const fs::path scriptFile = dir / "script.txt", trace = dir / ("t" + std::to_string(fps) + ".jsonl");
    std::ofstream(scriptFile) << script;
    const std::string cmd = std::string(LIFTOFF_BINARY) +
                            " --headless --seed 11 --device-time 2026-01-01T12:00:00 --uptime 1000"
                            " --max-seconds 60 --runs 1 --fps " +
                            std::to_string(fps) + " --script " + scriptFile.string() + " --trace " +
                            trace.string() + " --profile-dir " + profile.string() + " > " +
                            (dir / "out.txt").string() + " 2>&1";
    Outcome o;
    const int rc = std::system(cmd.c_str());
    std::ifstream out(dir / "out.txt");
    std::stringstream ss;
    ss << out.rdbuf();
    o.output = ss.str();
    if (!WIFEXITED(rc) || WEXITSTATUS(rc) != 0) return o;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const json j = json::parse(line, nullptr, false);
        if (j.is_discarded()) continue;
        if (j.value("ev", "") == "step") o.factor = j["factor"].get<float>();
        if (j.value("ev", "") == "run") {
            o.ran = true;
            o.crashed = j["crashed"].get<bool>();
            o.distance = j["distance"].get<double>();
            break;
        }
    }
    return o;
}

TEST(FrameRate, TheSameTouchesGiveTheSameRunAtEveryFrameRate) {
    char tmpl[] = "/tmp/liftoff-fps-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    struct Case {
        const char* name;
        const char* script;
    };
    // A start tap in the menu, then a launch in the perfect zone held for the jetpack, or a
    // bare launch in the early zone.
    const Case cases[] = {
        {"perfect launch, jetpack held", "0.8 tap\n3.9 down\n6.5 up\n"},
        {"early launch", "0.8 tap\n3.6 down\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome reference = Play(dir, c.script, 60);
        ASSERT_TRUE(reference.ran) << reference.output;
        ASSERT_FALSE(reference.crashed);
        for (int fps : {30, 40, 144}) {
            SCOPED_TRACE(std::to_string(fps) + " fps");
            const Outcome o = Play(dir, c.script, fps);
            ASSERT_TRUE(o.ran) << o.output;
            EXPECT_EQ(o.crashed, reference.crashed);
            EXPECT_EQ(o.factor, reference.factor) << "the same launch zone";
            EXPECT_NEAR(o.distance, reference.distance, 0.05 * reference.distance)
                << "distance at 60 fps " << reference.distance;
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
