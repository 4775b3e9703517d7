// The demo scene (`--demo`): its widgets answer clicks by path, presses on the road reach the 3D
// scene, the binary's trace shows the sounds and haptic impulses they make, and under a display
// its window shows the user interface over the 3D scene and flashes its border for an impulse.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Run.h"
#include "app/DemoScene.h"
#include "app/DemoUi.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptHooks.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "support/Reset.h"

namespace {

using apptest::TempDir;

constexpr float kW = 540, kH = 960;
constexpr const char* kButton = "DemoCanvas/TapButton";

class Demo : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Input::screenSize({kW, kH});
        liftoff::BuildDemoScene(scene);
        ui = scene.FindObjectOfType<liftoff::DemoUi>();
        ASSERT_NE(ui, nullptr);
        Step(3);
    }
    void TearDown() override { scene.ApplicationQuit(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine::Input::Dispatch();
            scene.Frame(1.0f / 60.0f);
        }
    }
    engine::GameObject& At(const char* path) {
        engine::GameObject* go = scene.Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go ? *go : *scene.Find("DemoCanvas");
    }
    std::string TextAt(const char* path) { return At(path).GetComponent<engine::Text>()->text(); }
    float RiderHeight() { return At("Rig/Rider").transform().localPosition().y; }
    void Press(glm::vec2 screen) {
        engine::Input::PushPointer(true, screen);
        Step();
        engine::Input::PushPointer(false, screen);
        Step();
    }

    testsupport::ResetScope reset;
    engine::Scene scene;
    liftoff::DemoUi* ui = nullptr;
};

TEST_F(Demo, ButtonCountsClicksAndSwitchesTurnFogAndShadowsOff) {
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(engine::ScriptHooks::Click(kButton));
        Step();
        EXPECT_EQ(ui->clicks(), i);
        EXPECT_EQ(TextAt("DemoCanvas/TapButton/Badge/Count"), std::to_string(i));
    }
    // Every fifth click is worth a diamond.
    EXPECT_EQ(ui->gems(), 1);
    EXPECT_EQ(TextAt("DemoCanvas/Gems/Count"), "1");

    auto* sun = At("Sun").GetComponent<engine::Light>();
    const struct {
        const char* path;
        std::function<bool()> isOn;
    } switches[] = {
        {"DemoCanvas/Settings/Fog/Switch", [] { return engine::RenderSettings::fog; }},
        {"DemoCanvas/Settings/Shadows/Switch",
         [sun] { return sun->shadows() != engine::LightShadows::None; }},
    };
    for (const auto& sw : switches) {
        SCOPED_TRACE(sw.path);
        EXPECT_TRUE(sw.isOn()) << "the demo starts with it on";
        auto* knob = engine::RectTransform::Of(At((std::string(sw.path) + "/Knob").c_str()));
        for (bool on : {false, true}) {
            ASSERT_TRUE(engine::ScriptHooks::Click(sw.path));
            Step(30);
            EXPECT_EQ(sw.isOn(), on);
            // The knob has slid to the side that says so.
            EXPECT_EQ(knob->anchoredPosition().x > 0, on);
        }
    }
    EXPECT_EQ(ui->clicks(), 5) << "the switches are not the button";
}

TEST_F(Demo, ARoadPressHopsTheRiderAndFliesACoinIntoTheCounter) {
    const glm::vec2 road(kW / 2, kH / 2);
    ASSERT_EQ(engine::EventSystem::current()->RaycastObject(road), nullptr) << "mid-screen shows the road";
    const float ground = RiderHeight();
    Press(road);
    engine::GameObject& pops = At("DemoCanvas/Pops");
    EXPECT_EQ(pops.transform().childCount(), 1) << "a coin pops out of the press";
    Step(18);
    EXPECT_GT(RiderHeight(), ground + 1.0f);
    EXPECT_EQ(ui->coins(), 0) << "still on its way";
    Step(60);
    EXPECT_NEAR(RiderHeight(), ground, 0.15f) << "landed";
    EXPECT_EQ(ui->coins(), 1);
    EXPECT_EQ(TextAt("DemoCanvas/Coins/Count"), "1");
    EXPECT_EQ(pops.transform().childCount(), 0);

    // A press on a widget stays with the UI: no hop, no coin.
    const engine::UiRect card = engine::RectTransform::Of(At("DemoCanvas/Records"))->screenRect();
    Press({card.x + card.width * 0.5f, card.y + card.height * 0.5f});
    Step(20);
    EXPECT_NEAR(RiderHeight(), ground, 0.15f);
    Step(60);
    EXPECT_EQ(ui->coins(), 1);
    EXPECT_EQ(ui->clicks(), 0);
}

TEST_F(Demo, ListScrollsAndTheFillsAndHintKeepMoving) {
    auto* list = At("DemoCanvas/Records/List").GetComponent<engine::ScrollRect>();
    ASSERT_NE(list, nullptr);
    engine::GameObject& content = At("DemoCanvas/Records/List/Content");
    EXPECT_EQ(content.transform().childCount(), 15);
    EXPECT_NEAR(list->verticalNormalizedPosition(), 1.0f, 1e-4f) << "the top rows show first";
    const engine::UiRect view = engine::RectTransform::Of(list->gameObject())->screenRect();
    const auto shown = [&](const char* row) {
        return engine::EventSystem::current()->RaycastObject(glm::vec2(
                   view.x + view.width / 2, engine::RectTransform::Of(At(row))->screenRect().y + 10)) ==
               scene.Find(row);
    };
    EXPECT_FALSE(shown("DemoCanvas/Records/List/Content/Row15"));
    engine::Input::MovePointer({view.x + view.width / 2, view.y + view.height / 2});
    engine::Input::Scroll(-1);
    Step();
    EXPECT_LT(list->verticalNormalizedPosition(), 1.0f);
    list->verticalNormalizedPosition(0);
    Step();
    EXPECT_TRUE(shown("DemoCanvas/Records/List/Content/Row15"));

    // Over one hint cycle the hint fades fully in and out without ever taking the pointer, and
    // both fills sweep most of their range.
    auto* fuel = At("DemoCanvas/Energy/Fill").GetComponent<engine::Image>();
    auto* boost = At("DemoCanvas/Boost/Fill").GetComponent<engine::Image>();
    auto* hint = At("DemoCanvas/Hint").GetComponent<engine::CanvasGroup>();
    float lo[3] = {1, 1, 1}, hi[3] = {0, 0, 0};
    for (int i = 0; i < 300; ++i) {
        Step();
        const float v[3] = {fuel->fillAmount(), boost->fillAmount(), hint->alpha()};
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], v[k]), hi[k] = std::max(hi[k], v[k]);
    }
    for (int k = 0; k < 3; ++k) EXPECT_GT(hi[k] - lo[k], 0.6f) << "widget " << k;
    EXPECT_NEAR(lo[2], 0.0f, 1e-3f);
    EXPECT_NEAR(hi[2], 1.0f, 1e-3f);
    EXPECT_FALSE(hint->blocksRaycasts());
}

std::vector<nlohmann::json> Trace(const std::string& text) {
    std::vector<nlohmann::json> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) out.push_back(nlohmann::json::parse(l));
    return out;
}

TEST(DemoBinary, ScriptedClicksAndTapsPlaySoundsAndBuzz) {
    TempDir dir;
    const struct {
        const char* line;
        const char* sound;  // played on the same frame
        const char* vibro;
    } cases[] = {
        {"0.5 click DemoCanvas/TapButton", "click", "medium"},
        {"1.0 tap", "whoosh_short", "light"},
        {"1.5 click DemoCanvas/Settings/Fog/Switch", "click_soft", "light"},
        {"2.0 click DemoCanvas/Settings/Shadows/Switch", "click_soft", "light"},
    };
    std::string script;
    for (const auto& c : cases) script += std::string(c.line) + "\n";
    apptest::WriteFile(dir / "demo.script", script);
    apptest::Spawn s;
    s.args = {"--headless",    "--demo",
              "--seed",        "3",
              "--max-seconds", "3",
              "--script",      (dir / "demo.script").string(),
              "--trace",       (dir / "trace.jsonl").string()};
    s.env = apptest::IsolatedEnv(dir.path());
    s.workDir = dir.path();
    const apptest::Result r = apptest::Run(s);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("nothing to click"), std::string::npos) << r.err;

    const auto trace = Trace(apptest::ReadFile(dir / "trace.jsonl"));
    // The engine hum starts with the demo, quietly.
    const auto hum = std::find_if(trace.begin(), trace.end(), [](const nlohmann::json& j) {
        return j["ev"] == "sound" && j["name"] == "engine_loop";
    });
    ASSERT_NE(hum, trace.end());
    EXPECT_LT((*hum)["volume"].get<double>(), 0.3);

    std::size_t i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        while (i < trace.size() && trace[i]["ev"] != "input") ++i;
        ASSERT_LT(i, trace.size());
        const double t = trace[i]["t"].get<double>();
        bool sound = false, vibro = false;
        for (++i; i < trace.size() && trace[i]["ev"] != "input"; ++i) {
            if (trace[i]["t"].get<double>() != t) continue;
            sound = sound || (trace[i]["ev"] == "sound" && trace[i]["name"] == c.sound);
            vibro = vibro || (trace[i]["ev"] == "vibro" && trace[i]["kind"] == c.vibro);
        }
        EXPECT_TRUE(sound) << c.sound;
        EXPECT_TRUE(vibro) << c.vibro;
    }
    // The coin from the tap lands in the counter with its own sound, after its flight.
    const auto coin = std::find_if(trace.begin(), trace.end(), [](const nlohmann::json& j) {
        return j["ev"] == "sound" && j["name"] == "coin";
    });
    ASSERT_NE(coin, trace.end());
    EXPECT_GT((*coin)["t"].get<double>(), 1.3);
}

// Screenshots of the demo window under Xvfb (or the display there is).
class DemoScreenshot : public ::testing::Test {
protected:
    struct Picture {
        std::vector<unsigned char> px;
        const unsigned char* at(int x, int y) const {
            return px.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(kW) + x) * 4;
        }
    };
    struct Box {
        int count = 0, x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
        float cx() const { return 0.5f * static_cast<float>(x0 + x1); }
        float cy() const { return 0.5f * static_cast<float>(y0 + y1); }
    };

    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
                GTEST_SKIP() << "no display and no xvfb-run";
            wrap_ = "xvfb-run -a -s \"-screen 0 1280x1024x24\" ";
        }
    }
    // Runs the demo for three simulated seconds with the script and reads the picture.
    Picture Shoot(const std::string& name, const std::string& script) {
        const std::string base = (dir_ / name).string();
        apptest::WriteFile(base + ".script", script);
        const std::string env = "HOME=" + (dir_ / "home").string() +
                                " XDG_DATA_HOME=" + (dir_ / "data").string() +
                                " XDG_STATE_HOME=" + (dir_ / "state").string() +
                                " XDG_CONFIG_HOME=" + (dir_ / "config").string() + " SDL_AUDIODRIVER=dummy ";
        const std::string cmd = env + wrap_ + LIFTOFF_BINARY +
                                " --demo --seed 5 --width 540 --height 960 --screenshot " + base +
                                ".png --after 3 --script " + base + ".script > " + base + ".out 2>&1";
        const int rc = std::system(cmd.c_str());
        Picture pic;
        EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << cmd << "\n" << apptest::ReadFile(base + ".out");
        int w = 0, h = 0, n = 0;
        unsigned char* data = stbi_load((base + ".png").c_str(), &w, &h, &n, 4);
        EXPECT_NE(data, nullptr) << base << ".png";
        if (!data) return pic;
        EXPECT_EQ(w, static_cast<int>(kW));
        EXPECT_EQ(h, static_cast<int>(kH));
        if (w == static_cast<int>(kW) && h == static_cast<int>(kH))
            pic.px.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        stbi_image_free(data);
        return pic;
    }
    static Box Find(const Picture& p, int x0, int y0, int x1, int y1,
                    const std::function<bool(int, int, int)>& keep) {
        Box b;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* c = p.at(x, y);
                if (!keep(c[0], c[1], c[2])) continue;
                ++b.count;
                b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
            }
        return b;
    }
    static std::function<bool(int, int, int)> Near(int r, int g, int b, int tolerance) {
        return [=](int pr, int pg, int pb) {
            return std::abs(pr - r) <= tolerance && std::abs(pg - g) <= tolerance &&
                   std::abs(pb - b) <= tolerance;
        };
    }

    TempDir dir_;
    std::string wrap_;
};

// Five clicks on the button; `last` is the time of the fifth (the one worth a diamond, with a
// heavy impulse).
std::string Clicks(const char* last) {
    std::string s;
    for (const char* t : {"2.0", "2.2", "2.4", "2.6", last})
        s += std::string(t) + " click DemoCanvas/TapButton\n";
    return s;
}

TEST_F(DemoScreenshot, UiIsDrawnOverTheSceneAndTheBorderFlashesForAnImpulse) {
    const Picture calm = Shoot("calm", Clicks("2.7"));
    const Picture pulse = Shoot("pulse", Clicks("2.95"));
    ASSERT_FALSE(calm.px.empty());
    ASSERT_FALSE(pulse.px.empty());

    // The title: large white letters on the dark title bar across the top, centred.
    const Box title =
        Find(calm, 60, 10, 480, 75, [](int r, int g, int b) { return r > 235 && g > 235 && b > 235; });
    EXPECT_GT(title.count, 1500);
    EXPECT_NEAR(title.cx(), kW / 2, 12);
    EXPECT_NEAR(title.cy(), 42, 12);
    // Below it the Cyrillic line in yellow.
    EXPECT_GT(
        Find(calm, 30, 80, 510, 115, [](int r, int g, int b) { return r > 220 && g > 170 && b < 110; }).count,
        800);

    // The energy bar fills from its left end (x = 75) part of the way to its right end (465),
    // in green, rows 743 .. 775.
    const Box fuel = Find(calm, 60, 730, 480, 790, Near(77, 209, 89, 20));
    EXPECT_GT(fuel.count, 2000);
    EXPECT_NEAR(fuel.x0, 75, 4);
    EXPECT_GT(fuel.x1, 75 + 100);
    EXPECT_LT(fuel.x1, 468);
    EXPECT_NEAR(fuel.cy(), 759, 4);
    // The orange button 290 px wide above the bottom edge, centred.
    const Box button = Find(calm, 0, 780, static_cast<int>(kW), static_cast<int>(kH),
                            [](int r, int g, int b) { return r > 200 && g > 100 && g < 160 && b < 70; });
    EXPECT_GT(button.count, 15000);
    EXPECT_NEAR(button.cx(), kW / 2, 8);
    EXPECT_NEAR(button.x1 - button.x0, 290, 12);

    // And the 3D scene under it all: the road between the hint and the energy bar.
    EXPECT_GT(Find(calm, 260, 640, 500, 730, Near(94, 102, 142, 14)).count, 5000);

    // The border: a frame a few pixels wide turned towards orange where the impulse was fresh;
    // inside it, and everywhere without a fresh impulse, the picture is the same.
    const struct {
        const char* side;
        int x0, y0, x1, y1;      // the strip at the edge
        int ix0, iy0, ix1, iy1;  // a strip just inside it
    } sides[] = {
        {"top", 20, 0, 520, 4, 20, 9, 520, 13},
        {"bottom", 20, 956, 520, 960, 20, 946, 520, 950},
        {"left", 0, 20, 4, 940, 9, 250, 13, 940},
        {"right", 536, 20, 540, 940, 526, 250, 530, 940},
    };
    for (const auto& s : sides) {
        SCOPED_TRACE(s.side);
        double redGain = 0, blueGain = 0, insideDiff = 0;
        int n = 0, m = 0;
        for (int y = s.y0; y < s.y1; ++y)
            for (int x = s.x0; x < s.x1; ++x, ++n) {
                redGain += pulse.at(x, y)[0] - calm.at(x, y)[0];
                blueGain += pulse.at(x, y)[2] - calm.at(x, y)[2];
            }
        for (int y = s.iy0; y < s.iy1; ++y)
            for (int x = s.ix0; x < s.ix1; ++x, ++m)
                for (int k = 0; k < 3; ++k) insideDiff += std::abs(pulse.at(x, y)[k] - calm.at(x, y)[k]);
        EXPECT_GT(redGain / n, 25) << "the edge turns orange";
        EXPECT_LT(blueGain / n, -10);
        EXPECT_LT(insideDiff / m, 1.0) << "the frame stays at the edge";
    }
}

}  // namespace
